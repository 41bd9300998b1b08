// Printing a number in fixed-point form.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace neocap {

// Room print_fixed needs for any double with this many decimals: sign, integer digits, point.
constexpr std::size_t fixed_capacity(int decimals) {
  return 1 + (std::numeric_limits<double>::max_exponent10 + 1) + 1 +
         static_cast<std::size_t>(decimals);
}

// Room print_fixed needs for any float with this many decimals.
constexpr std::size_t float_fixed_capacity(int decimals) {
  return 1 + (std::numeric_limits<float>::max_exponent10 + 1) + 1 +
         static_cast<std::size_t>(decimals);
}

// Writes value with exactly `decimals` (>= 0) digits after the point, rounded to nearest from the
// exact binary value with ties to even, '-' on every negative value (-0 too), +INF/-INF and
// +NAN/-NAN for the special values. Returns the text in buffer; empty if buffer is too small.
std::string_view print_fixed(float value, int decimals, std::span<char> buffer);
std::string_view print_fixed(double value, int decimals, std::span<char> buffer);

}  // namespace neocap
