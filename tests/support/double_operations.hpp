// The four operations the calculator needs, on the integer double arithmetic and on the
// hardware, with operands and results as bit patterns (a float's in the low 32 bits), so that
// the two can be compared with each other and with tabled results.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "bits.hpp"
#include "integer_double.hpp"

namespace neocap::testing {

enum class Operation { kMultiply, kDivide, kNarrow, kWiden };

// NaN payloads follow x86's SSE rules in the integer code everywhere, and on the hardware only
// there; elsewhere the hardware's results are compared by NaN-ness alone.
#if defined(__x86_64__) || defined(__SSE2_MATH__)
inline constexpr bool kHardwareNansAreX86s = true;
#else
inline constexpr bool kHardwareNansAreX86s = false;
#endif

// The hardware's results, on operands it cannot see at compile time (the compiler's own folding
// of NaNs need not match the hardware's).
inline std::uint64_t hardware_result(Operation operation, std::uint64_t left, std::uint64_t right) {
  volatile double a = double_from_bits(left);
  volatile double b = double_from_bits(right);
  switch (operation) {
    case Operation::kMultiply:
      return bits_of(static_cast<double>(a * b));
    case Operation::kDivide:
      return bits_of(static_cast<double>(a / b));
    case Operation::kNarrow:
      return bits_of(static_cast<float>(a));
    case Operation::kWiden: {
      volatile float value = float_from_bits(static_cast<std::uint32_t>(left));
      return bits_of(static_cast<double>(value));
    }
  }
  return 0;
}

inline std::uint64_t integer_result(Operation operation, std::uint64_t left, std::uint64_t right) {
  const auto a = IntegerDouble::from_bits(left);
  const auto b = IntegerDouble::from_bits(right);
  switch (operation) {
    case Operation::kMultiply:
      return (a * b).bits();
    case Operation::kDivide:
      return (a / b).bits();
    case Operation::kNarrow:
      return bits_of(a.to_float());
    case Operation::kWiden:
      return IntegerDouble(float_from_bits(static_cast<std::uint32_t>(left))).bits();
  }
  return 0;
}

inline bool is_nan_result(Operation operation, std::uint64_t bits) {
  if (operation == Operation::kNarrow) {
    const float value = float_from_bits(static_cast<std::uint32_t>(bits));
    return value != value;
  }
  const double value = double_from_bits(bits);
  return value != value;
}

// Whether the hardware gave want for left and right: the same bits, or on hardware with other
// NaN rules, a NaN for a NaN. Multiplying two NaNs, x86 gives the first operand it is handed,
// and the compiler may hand it either: the right one quieted is the hardware's answer too, where
// want is the left one quieted.
inline bool hardware_gives(Operation operation, std::uint64_t left, std::uint64_t right,
                           std::uint64_t got, std::uint64_t want) {
  constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 51;
  const bool both_nan = operation == Operation::kMultiply && is_nan_result(operation, left) &&
                        is_nan_result(operation, right);
  return got == want || (both_nan && got == (right | kQuietBit) && want == (left | kQuietBit)) ||
         (!kHardwareNansAreX86s && is_nan_result(operation, got) && is_nan_result(operation, want));
}

inline std::string hex(std::uint64_t bits) {
  char text[24];
  (void)std::snprintf(text, sizeof text, "%#llx", static_cast<unsigned long long>(bits));
  return text;
}

// The operation written out, as "%a * %a" or "(float)%a".
inline std::string describe(Operation operation, std::uint64_t left, std::uint64_t right) {
  const double a = double_from_bits(left);
  char text[96];
  switch (operation) {
    case Operation::kMultiply:
    case Operation::kDivide:
      (void)std::snprintf(text, sizeof text, "%a %c %a", a,
                          operation == Operation::kMultiply ? '*' : '/', double_from_bits(right));
      break;
    case Operation::kNarrow:
      (void)std::snprintf(text, sizeof text, "(float)%a", a);
      break;
    case Operation::kWiden:
      (void)std::snprintf(text, sizeof text, "(double)%a",
                          static_cast<double>(float_from_bits(static_cast<std::uint32_t>(left))));
      break;
  }
  return text;
}

}  // namespace neocap::testing
