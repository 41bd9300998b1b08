#include "read_number.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bits.hpp"

namespace neocap {
namespace {

using testing::bits_of;

struct ReadCase {
  std::string text;
  std::uint64_t bits;    // expected double, bit for bit
  std::size_t consumed;  // where reading stopped
};

void expect_reads(const std::vector<ReadCase>& cases) {
  for (const auto& c : cases) {
    const ReadResult result = read_number(c.text);
    EXPECT_EQ(bits_of(result.value), c.bits) << '"' << c.text << '"';
    EXPECT_EQ(result.consumed, c.consumed) << '"' << c.text << '"';
  }
}

constexpr std::uint64_t kZero = 0;
constexpr std::uint64_t kMinusZero = 0x8000000000000000;
constexpr std::uint64_t kOne = 0x3FF0000000000000;
constexpr std::uint64_t kFive = 0x4014000000000000;
constexpr std::uint64_t kInf = 0x7FF0000000000000;
constexpr std::uint64_t kMinusInf = 0xFFF0000000000000;
constexpr std::uint64_t kNan = 0x7FF8000000000000;
constexpr std::uint64_t kMinusNan = 0xFFF8000000000000;

TEST(ReadNumber, SkipsExactlyTheCWhiteSpaceSet) {
  expect_reads({
      {" \t\n\v\f\r5", kFive, 7},
      {"\x1c"
       "5",
       kZero, 0},  // file separator is not white space here
      {"\xa0"
       "5",
       kZero, 0},
      {"5 ", kFive, 1},
      {"- 5", kZero, 0},  // no blank inside a number
      {"", kZero, 0},
      {"   ", kZero, 0},
  });
}

TEST(ReadNumber, Signs) {
  expect_reads({
      {"+5", kFive, 2},
      {"-5", 0xC014000000000000, 2},
      {"-0", kMinusZero, 2},
      {"-0.000e5", kMinusZero, 8},
      {"+-5", kZero, 0},
      {"--5", kZero, 0},
      {"-", kZero, 0},
  });
}

TEST(ReadNumber, SpecialWordsOnlyAfterASignAndInCapitals) {
  expect_reads({
      {"+INF", kInf, 4},
      {"-INF", kMinusInf, 4},
      {" -INF", kMinusInf, 5},
      {"+INFINITY", kInf, 4},
      {"+NAN", kNan, 4},
      {"-NAN", kMinusNan, 4},
      {"+NAN(1)", kNan, 4},
      {"INF", kZero, 0},
      {"NAN", kZero, 0},
      {"+inf", kZero, 0},
      {"-nan", kZero, 0},
      {"+Inf", kZero, 0},
      {"+IN", kZero, 0},
      {"+ INF", kZero, 0},
      {"infinity", kZero, 0},
  });
}

TEST(ReadNumber, StopsWhereTheNumberEnds) {
  expect_reads({
      {"15000V", 0x40CD4C0000000000, 5},
      {"30mA", 0x403E000000000000, 2},
      {"1.2.3", 0x3FF3333333333333, 3},
      {"0x10", kZero, 1},  // no hexadecimal: the 0 is read, the x ends it
      {"0X1p3", kZero, 1},
      {"5.", kFive, 2},
      {".5", 0x3FE0000000000000, 2},
      {".", kZero, 0},
      {"-.e1", kZero, 0},
      {"abc", kZero, 0},
      {"?", kZero, 0},
  });
}

TEST(ReadNumber, Exponents) {
  expect_reads({
      {"1e5", 0x40F86A0000000000, 3},
      {"1E+5", 0x40F86A0000000000, 4},
      {"2.5e-3x", 0x3F647AE147AE147B, 6},
      {"1e", kOne, 1},  // an exponent without digits is not part of the number
      {"1e+", kOne, 1},
      {"1E-x", kOne, 1},
      {"1e5.5", 0x40F86A0000000000, 3},
      {"5e0000000000000000000000000", kFive, 27},
      {"0e999999999999999999999", kZero, 23},
      {"-0e-999999999999999999999", kMinusZero, 25},
  });
}

TEST(ReadNumber, KeepsEighteenSignificantDigitsWithoutRounding) {
  expect_reads({
      // The double nearest 18 digits is the midpoint between two floats: storing picks 1.0f.
      {"1.00000005960464478", 0x3FF0000010000000, 19},
      // Rounding all 22 digits would cross the midpoint 2^60 + 128; truncating them does not.
      {"1.152921504606847104999e18", 0x43B0000000000000, 26},
      {"1152921504606847104.999", 0x43B0000000000000, 23},
      {"1152921504606847105", 0x43B0000000000000, 19},
      {"1152921504606847104.999e0", 0x43B0000000000000, 25},
      // Dropped integer digits still count for the magnitude; dropped decimals do not.
      {"1234567890123456789012", 0x4450BB448EC2F608, 22},
      {"0.1234567890123456789999", 0x3FBF9ADD3746F65F, 24},
      // Leading zeros are not significant, before or after the point.
      {"000000000000000000000000000001", kOne, 30},
      {"0.000000000000000000000000000000000000000001e42", kOne, 47},
  });
}

TEST(ReadNumber, StoreRoundsTheMidpointToEven) {
  EXPECT_EQ(bits_of(static_cast<float>(read_number("1.00000005960464478").value)), 0x3F800000U);
}

TEST(ReadNumber, OverflowAndUnderflow) {
  expect_reads({
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF, 22},
      {"1.7976931348623158e308", 0x7FEFFFFFFFFFFFFF, 22},  // below the midpoint to infinity
      {"1.7976931348623159e308", kInf, 22},
      {"1e309", kInf, 5},
      {"-1e400", kMinusInf, 6},
      {"1e999999999999999999999999", kInf, 26},
      {"4.9e-324", 0x0000000000000001, 8},
      {"2.4703282292062328e-324", 0x0000000000000001, 23},  // just above half the least subnormal
      {"2.4703282292062327e-324", kZero, 23},               // just below it
      {"1e-400", kZero, 6},
      {"-1e-400", kMinusZero, 7},
      {"1e-999999999999999999999999", kZero, 27},
      {"2.2250738585072014e-308", 0x0010000000000000, 23},
  });
}

TEST(ReadNumber, HugeTextsStayExact) {
  const std::string million_zeros(1'000'000, '0');
  expect_reads({
      {"1" + million_zeros, kInf, 1'000'001},
      {million_zeros + "5", kFive, 1'000'001},
      {"0." + million_zeros + "1", kZero, 1'000'003},
      {"0." + million_zeros + "1e1000002", 0x4024000000000000, 1'000'011},
      {"1" + million_zeros + "e-1000000", kOne, 1'000'010},
      {"1e" + std::string(100'000, '0') + "5", 0x40F86A0000000000, 100'003},
      {"1e" + std::string(100'000, '9'), kInf, 100'002},
      {"1e-" + std::string(100'000, '9'), kZero, 100'003},
  });
}

}  // namespace
}  // namespace neocap
