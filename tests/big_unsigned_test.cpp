#include "big_unsigned.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace neocap {
namespace {

// The storage sizes rest on this bound: never below the exact bit length of 10^power, and at most
// one above it, over every power the printer and the reader size for.
TEST(BigUnsigned, BoundsThePowersOfTen) {
  BigUnsigned<120> power(1);
  for (int exponent = 0; exponent <= 1100; ++exponent, power.multiply_add(10)) {
    EXPECT_GE(power_of_ten_bits(exponent), power.bit_length()) << "10^" << exponent;
    EXPECT_LE(power_of_ten_bits(exponent), power.bit_length() + 1) << "10^" << exponent;
  }
}

}  // namespace
}  // namespace neocap
