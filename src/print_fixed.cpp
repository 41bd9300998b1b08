#include "print_fixed.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace neocap {
namespace {

std::string_view copy_word(std::string_view word, std::span<char> buffer) {
  if (buffer.size() < word.size()) return {};
  std::copy(word.begin(), word.end(), buffer.data());
  return {buffer.data(), word.size()};
}

}  // namespace

std::string_view print_fixed(double value, int decimals, std::span<char> buffer) {
  if (decimals < 0) return {};
  if (std::isinf(value)) return copy_word(std::signbit(value) ? "-INF" : "+INF", buffer);
  if (std::isnan(value)) return copy_word(std::signbit(value) ? "-NAN" : "+NAN", buffer);

  // to_chars gives the exact digits of the binary value, rounded ties-to-even, and keeps the sign
  // of negative values that round to zero and of -0.
  char* const first = buffer.data();
  const auto [last, error] =
      std::to_chars(first, first + buffer.size(), value, std::chars_format::fixed, decimals);
  if (error != std::errc{}) return {};
  return {first, static_cast<std::size_t>(last - first)};
}

}  // namespace neocap
