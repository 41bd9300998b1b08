// The reader against strtod and the printer against printf, on millions of generated values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bits.hpp"
#include "print_fixed.hpp"
#include "printed.hpp"
#include "read_number.hpp"

namespace neocap {
namespace {

using testing::bits_of;
using testing::make_float;
using testing::printed;

// Under an emulator every Nth generated case is taken (NEOCAP_DIFFERENTIAL_STRIDE, set by
// cmake/run-target.sh): the full sets run natively in the other builds, the same i386 program on a
// real x87 included.
int differential_stride() {
  const char* setting = std::getenv("NEOCAP_DIFFERENTIAL_STRIDE");
  const long stride = setting == nullptr ? 1 : std::strtol(setting, nullptr, 10);
  return stride > 0 && stride < 1000000 ? static_cast<int>(stride) : 1;
}
const int kStride = differential_stride();

std::string printf_fixed(double value, int decimals) {
  std::vector<char> buffer(fixed_capacity(decimals) + 1);
  const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
  return length < 0 ? std::string() : std::string(buffer.data(), static_cast<std::size_t>(length));
}

// The precisions the report uses, and a spread of others: past the float's 64-bit shortcut (which
// a weaker bound on 10^decimals would stretch too far), deep into the exact fraction, and beyond
// its 149 decimals, where only zeros follow.
constexpr std::array kReportDecimals = {3, 8, 2};
constexpr std::array kOtherDecimals = {13, 20, 45, 150};

// Checks each precision through the float printer and the double one; returns false (once
// reported) on the first mismatch.
bool prints_like_printf(float value, std::span<const int> precisions = kReportDecimals) {
  for (const int decimals : precisions) {
    const std::string want = printf_fixed(value, decimals);
    if (printed(value, decimals) != want || printed(static_cast<double>(value), decimals) != want) {
      ADD_FAILURE() << std::hexfloat << value << " %." << decimals << "f: want " << want;
      return false;
    }
  }
  return true;
}

TEST(Differential, PrintsEveryFloatExponentLikePrintf) {
  std::mt19937 random(1995);
  std::uniform_int_distribution<std::uint32_t> fraction(0, (1U << 23) - 1);
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (int i = 0; i < 4000 / kStride; ++i) {
      const bool negative = (i & 1) != 0;
      const float value = make_float(negative, exponent, fraction(random));
      ASSERT_TRUE(prints_like_printf(value));
      if (i % 32 < 2) {  // both signs, a sixteenth of the values
        ASSERT_TRUE(prints_like_printf(value, kOtherDecimals));
      }
    }
  }
}

// Ties at d decimals are exactly the odd multiples of 2^-(d+1): every positive one a float can
// hold is checked, and every 64th negative one.
class EveryTie : public ::testing::TestWithParam<int> {};

TEST_P(EveryTie, PrintsLikePrintf) {
  const int decimals = GetParam();
  std::array<char, fixed_capacity(8)> got{};
  std::array<char, fixed_capacity(8) + 1> want{};
  for (std::uint32_t odd = 1; odd < (1U << 24); odd += 2U * static_cast<std::uint32_t>(kStride)) {
    const float tie = std::ldexp(static_cast<float>(odd), -(decimals + 1));
    for (const float value : {tie, -tie}) {
      const int length =
          std::snprintf(want.data(), want.size(), "%.*f", decimals, static_cast<double>(value));
      const std::string_view expected(want.data(), static_cast<std::size_t>(length));
      if (print_fixed(value, decimals, got) != expected) {
        FAIL() << std::hexfloat << value << " %." << decimals << "f: want " << expected;
      }
      if (odd % 128 != 1) break;  // the negative twin only now and then
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Differential, EveryTie, ::testing::Values(3, 8, 2, 1, 0));

// Where carries and the last kept digit change: every exponent's smallest and largest fractions,
// and the floats around each power of ten less half a unit of each precision.
TEST(Differential, PrintsBoundariesLikePrintf) {
  constexpr std::uint32_t kLargestFraction = (1U << 23) - 1;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    for (const std::uint32_t fraction : {0U, 1U, 2U, kLargestFraction - 1, kLargestFraction}) {
      for (const bool negative : {false, true}) {
        const float value = make_float(negative, exponent, fraction);
        ASSERT_TRUE(prints_like_printf(value));
        ASSERT_TRUE(prints_like_printf(value, kOtherDecimals));
      }
    }
  }
  for (int power = -12; power <= 38; ++power) {
    for (const int decimals : {3, 8, 2}) {
      float value = static_cast<float>(std::pow(10.0, power) - 0.5 * std::pow(10.0, -decimals));
      for (int i = 0; i < 4; ++i) value = std::nextafter(value, 0.0F);
      for (int i = 0; i < 9; ++i, value = std::nextafter(value, HUGE_VALF)) {
        ASSERT_TRUE(prints_like_printf(value));
      }
    }
  }
}

std::string digits(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + digit(random));
  if (text[0] == '0') text[0] = '1';
  return text;
}

void expect_reads_like_strtod(const std::string& text) {
  const double want = std::strtod(text.c_str(), nullptr);
  ASSERT_EQ(bits_of(read_number(text).value), bits_of(want)) << text;
}

TEST(Differential, ReadsPlainFormsAcrossTheDoubleRangeLikeStrtod) {
  std::mt19937 random(60);
  std::uniform_int_distribution<int> length(1, 18);
  std::uniform_int_distribution<int> exponent(-345, 310);
  for (int i = 0; i < 1000000 / kStride; ++i) {
    std::string text = digits(random, length(random));
    const int point = std::uniform_int_distribution<int>(0, static_cast<int>(text.size()))(random);
    if (point < static_cast<int>(text.size())) text.insert(text.begin() + point, '.');
    if ((i & 3) == 0) text.insert(text.begin(), '-');
    text += (i & 4) != 0 ? "e" : "E";
    text += std::to_string(exponent(random));
    expect_reads_like_strtod(text);
  }
}

// Between 2^51 and 10^18 the midpoints between neighbouring doubles have at most 18 digits, so
// reading one exercises ties to even in the conversion.
TEST(Differential, ReadsMidpointsBetweenDoublesLikeStrtod) {
  std::mt19937_64 random(120);
  for (int binary_exponent = 51; binary_exponent <= 59; ++binary_exponent) {
    for (int i = 0; i < 20000 / kStride; ++i) {
      // midpoint = (2 * mantissa + 1) * 2^(binary_exponent - 53), mantissa of 53 bits
      const std::uint64_t odd = ((1ULL << 53) | (random() & ((1ULL << 53) - 1))) | 1U;
      const int shift = binary_exponent - 53;
      std::string text;
      std::size_t integer_digits = 0;
      if (shift >= 0) {
        const std::uint64_t midpoint = odd << shift;
        if (midpoint >= 1'000'000'000'000'000'000ULL) continue;
        text = std::to_string(midpoint);
        integer_digits = text.size();
      } else {  // two fraction bits at most: .25, .5 or .75
        const std::uint64_t fraction = (odd & ((1U << -shift) - 1)) * 100 >> -shift;
        text = std::to_string(odd >> -shift);
        integer_digits = text.size();
        if (fraction < 10) text += '0';
        text += std::to_string(fraction);
      }
      const std::string with_point =
          text.substr(0, integer_digits) + "." + text.substr(integer_digits);
      expect_reads_like_strtod(with_point);
      expect_reads_like_strtod("0.000" + text + "e" + std::to_string(integer_digits + 3));
    }
  }
}

}  // namespace
}  // namespace neocap
