// Building and naming values by their IEEE bit patterns, so -0 and NaN compare exactly.
#pragma once

#include <bit>
#include <cstdint>

namespace neocap::testing {

inline std::uint64_t bits_of(double value) { return std::bit_cast<std::uint64_t>(value); }
inline std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }
inline double double_from_bits(std::uint64_t bits) { return std::bit_cast<double>(bits); }
inline float float_from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// A float from its fields: sign, biased exponent (0 for subnormals) and 23-bit fraction.
inline float make_float(bool negative, std::uint32_t exponent, std::uint32_t fraction) {
  return float_from_bits((negative ? 0x80000000U : 0U) | (exponent << 23) | fraction);
}

}  // namespace neocap::testing
