#include "big_unsigned.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace neocap {
namespace {

constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// The storage sizes rest on this bound: never below the exact bit length of 10^power, and at most
// one above it, over every power the printer and the reader size for.
TEST(BigUnsigned, BoundsThePowersOfTen) {
  BigUnsigned<120> power(1);
  for (int exponent = 0; exponent <= 1100; ++exponent, power.multiply_add(10)) {
    EXPECT_GE(power_of_ten_bits(exponent), power.bit_length()) << "10^" << exponent;
    EXPECT_LE(power_of_ten_bits(exponent), power.bit_length() + 1) << "10^" << exponent;
  }
}

// Results that exactly fill the storage stop nothing.
TEST(BigUnsigned, FillsItsStorage) {
  BigUnsigned<2> shifted(1);
  shifted.shift_left(63);
  EXPECT_EQ(shifted.bit_length(), 64);
  BigUnsigned<2> multiplied(kAllOnes / 5);
  multiplied.multiply_add(5);
  EXPECT_EQ(compare(multiplied, BigUnsigned<2>(kAllOnes)), 0);
  BigUnsigned<2> power(1);
  power.multiply_power_of_ten(19);  // 10^19 < 2^64
  EXPECT_EQ(compare(power, BigUnsigned<2>(10'000'000'000'000'000'000ULL)), 0);
}

// One result too large for the storage stops a checking build instead of losing its top digits.
TEST(BigUnsignedDeathTest, OverflowStops) {
  if (!kChecksStorage) GTEST_SKIP() << "storage checks are compiled out of this build";
  EXPECT_DEATH(BigUnsigned<1>(std::uint64_t{1} << 32), "");
  EXPECT_DEATH(
      {
        BigUnsigned<2> number(kAllOnes);
        number.multiply_add(1, 1);
      },
      "");
  EXPECT_DEATH(
      {
        BigUnsigned<2> number(1);
        number.multiply_power_of_ten(20);
      },
      "");
  EXPECT_DEATH(
      {
        BigUnsigned<2> number(1);
        number.shift_left(64);
      },
      "");
  EXPECT_DEATH(
      {
        BigUnsigned<2> number(1);
        number.subtract(BigUnsigned<2>(2));
      },
      "");
  EXPECT_DEATH(
      {
        BigUnsigned<2> number(1);
        number.divide_small(65537);
      },
      "");
}

}  // namespace
}  // namespace neocap
