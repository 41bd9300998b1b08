// Any 32-bit pattern as a float, printed with each precision the report uses by the float printer
// and by the double printer: finite values must match the C library's printf of the widened
// double, infinities and NaNs must be signed words.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "print_fixed.hpp"

namespace {

std::string_view expected(double value, int decimals, std::span<char> buffer) {
  if (std::isinf(value)) return std::signbit(value) ? "-INF" : "+INF";
  if (std::isnan(value)) return std::signbit(value) ? "-NAN" : "+NAN";
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  return {buffer.data(), static_cast<std::size_t>(length)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
  const float narrow = std::bit_cast<float>(bits);
  const double value = narrow;
  for (const int decimals : {3, 8, 2}) {
    std::array<char, neocap::fixed_capacity<float>(8)> float_buffer{};
    std::array<char, neocap::fixed_capacity(8)> got_buffer{};
    std::array<char, neocap::fixed_capacity(8)> want_buffer{};
    const std::string_view got = neocap::print_fixed(value, decimals, got_buffer);
    const std::string_view want = expected(value, decimals, want_buffer);
    if (got != want || neocap::print_fixed(narrow, decimals, float_buffer) != want) {
      (void)std::fprintf(stderr, "%08x %%.%df: got \"%.*s\", want \"%.*s\"\n", bits, decimals,
                         static_cast<int>(got.size()), got.data(), static_cast<int>(want.size()),
                         want.data());
      std::abort();
    }
  }
  return 0;
}
