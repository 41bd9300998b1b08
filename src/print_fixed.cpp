#include "print_fixed.hpp"

#include <array>
#include <cstdint>

#include "big_unsigned.hpp"
#include "float_bits.hpp"

namespace neocap {
namespace {

// Storage for one format: its exact value times 10^decimals needs at most the significand's
// bits, plus 2^exponent or 10^decimals (decimals beyond the binary fraction's length add only
// zeros), and the digits of that number.
template <typename Float>
struct Limits;

template <>
struct Limits<float> {
  static constexpr int kMaxFractionDigits = 149;  // 2^-149 has 149 decimals
  using Big = BigUnsigned<18>;                    // 2^24 × 10^149 < 2^520
  static constexpr std::size_t kMaxDigits = 39 + kMaxFractionDigits;
};

template <>
struct Limits<double> {
  static constexpr int kMaxFractionDigits = 1074;
  using Big = BigUnsigned<114>;  // 2^53 × 10^1074 < 2^3621
  static constexpr std::size_t kMaxDigits = 309 + kMaxFractionDigits;
};

// Writes text into buffer at `length` unless it would overflow; false then.
class Output {
 public:
  explicit Output(std::span<char> buffer) : buffer_(buffer) {}

  bool put(char c, std::size_t count = 1) {
    if (buffer_.size() - length_ < count) return false;
    for (; count > 0; --count) buffer_[length_++] = c;
    return true;
  }

  bool put(std::string_view text) {
    if (buffer_.size() - length_ < text.size()) return false;
    for (const char c : text) buffer_[length_++] = c;
    return true;
  }

  [[nodiscard]] std::string_view text() const { return {buffer_.data(), length_}; }

 private:
  std::span<char> buffer_;
  std::size_t length_ = 0;
};

// The decimal digits of number, most significant first, into digits; returns their count.
template <typename Big, std::size_t Size>
std::size_t decimal_digits(Big number, std::array<char, Size>& digits) {
  std::size_t count = 0;
  while (!number.is_zero()) {
    std::uint32_t group = number.divide_small(10000);
    for (int i = 0; i < 4; ++i, group /= 10) digits[count++] = static_cast<char>('0' + group % 10);
  }
  while (count > 0 && digits[count - 1] == '0') --count;
  for (std::size_t i = 0; i < count / 2; ++i) {
    const char swapped = digits[i];
    digits[i] = digits[count - 1 - i];
    digits[count - 1 - i] = swapped;
  }
  return count;
}

// significand × 2^exponent × 10^decimals, rounded to an integer, ties to even.
template <typename Float>
typename Limits<Float>::Big scaled_and_rounded(std::uint64_t significand, int exponent,
                                               int decimals) {
  typename Limits<Float>::Big number(significand);
  number.multiply_power_of_ten(decimals);
  if (exponent >= 0) {
    number.shift_left(exponent);
    return number;
  }
  const int dropped = -exponent;
  const bool half_bit = number.bit(dropped - 1);
  typename Limits<Float>::Big below_half = number;
  below_half.keep_low_bits(dropped - 1);
  number.shift_right(dropped);
  if (half_bit && (!below_half.is_zero() || number.bit(0))) number.multiply_add(1, 1);
  return number;
}

template <typename Float>
std::string_view print(Float value, int decimals, std::span<char> buffer) {
  const auto fields = FloatFields<Float>::of(value);
  Output out(buffer);
  if (decimals < 0) return {};
  if (fields.is_infinite() || fields.is_nan()) {
    const bool ok =
        out.put(fields.negative ? '-' : '+') && out.put(fields.is_nan() ? "NAN" : "INF");
    return ok ? out.text() : std::string_view{};
  }

  // Decimals beyond the binary fraction's length are zeros whatever the value.
  const int exponent = fields.exponent();
  int exact_decimals = exponent >= 0 ? 0 : -exponent;
  if (exact_decimals > decimals) exact_decimals = decimals;
  const auto number = scaled_and_rounded<Float>(static_cast<std::uint64_t>(fields.significand()),
                                                exponent, exact_decimals);

  std::array<char, Limits<Float>::kMaxDigits> digits{};
  const std::size_t count = decimal_digits(number, digits);
  const auto fraction = static_cast<std::size_t>(exact_decimals);
  const std::size_t integer = count > fraction ? count - fraction : 0;
  const std::string_view all(digits.data(), count);

  bool ok = (!fields.negative || out.put('-'));
  ok = ok && (integer > 0 ? out.put(all.substr(0, integer)) : out.put('0'));
  if (decimals > 0) {
    ok = ok && out.put('.') && out.put('0', fraction - (count - integer)) &&
         out.put(all.substr(integer)) &&
         out.put('0', static_cast<std::size_t>(decimals) - fraction);
  }
  return ok ? out.text() : std::string_view{};
}

}  // namespace

std::string_view print_fixed(float value, int decimals, std::span<char> buffer) {
  return print(value, decimals, buffer);
}

std::string_view print_fixed(double value, int decimals, std::span<char> buffer) {
  return print(value, decimals, buffer);
}

}  // namespace neocap
