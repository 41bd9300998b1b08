// The integer double arithmetic against the hardware's, bit for bit, on at least 10^8 random
// operands per operation across the whole exponent range.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "double_operations.hpp"

namespace neocap {
namespace {

using testing::Operation;

// Empty when the integer code and the hardware agree, else the operation and both results.
std::string mismatch(Operation operation, std::uint64_t left, std::uint64_t right) {
  const std::uint64_t hardware = testing::hardware_result(operation, left, right);
  const std::uint64_t integer = testing::integer_result(operation, left, right);
  if (testing::hardware_gives(operation, left, right, hardware, integer)) return {};
  return testing::describe(operation, left, right) + ": got " + testing::hex(integer) + ", want " +
         testing::hex(hardware);
}

// Random operands: every bit pattern, and a quarter of them with short significands, which
// make exact results and ties common.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t any_double() {
    std::uint64_t bits = random_();
    if ((bits & 3) == 0) bits &= ~std::uint64_t{0} << (random_() % 53);
    return bits;
  }

  // Mostly within and around single precision's exponents, where the rounding is decided.
  std::uint64_t double_near_float_range() {
    const std::uint64_t bits = any_double();
    if (random_() % 8 == 0) return bits;  // an eighth anywhere
    const std::uint64_t biased = 1023 - 160 + random_() % 300;
    return (bits & 0x800FFFFFFFFFFFFF) | (biased << 52);
  }

  std::uint64_t any_float() { return random_() & 0xFFFFFFFF; }

 private:
  std::mt19937_64 random_;
};

struct Tally {
  std::uint64_t failures = 0;
  std::vector<std::string> first;
};

void check_random(Operation operation, std::uint64_t seed, std::uint64_t count, Tally& tally) {
  Operands operands(seed);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t left = 0;
    std::uint64_t right = 0;
    switch (operation) {
      case Operation::kMultiply:
      case Operation::kDivide:
        left = operands.any_double();
        right = operands.any_double();
        break;
      case Operation::kNarrow:
        left = operands.double_near_float_range();
        break;
      case Operation::kWiden:
        left = operands.any_float();
        break;
    }
    std::string failure = mismatch(operation, left, right);
    if (!failure.empty() && ++tally.failures <= 5) tally.first.push_back(std::move(failure));
  }
}

constexpr std::uint64_t kRandomPerOperation = 100'000'000;
constexpr unsigned kThreads = 4;

void check_random_in_threads(Operation operation) {
  std::vector<Tally> tallies(kThreads);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < kThreads; ++t) {
    const std::uint64_t seed =
        std::uint64_t{1995} * 16 + static_cast<std::uint64_t>(operation) * kThreads + t;
    threads.emplace_back(check_random, operation, seed, kRandomPerOperation / kThreads,
                         std::ref(tallies[t]));
  }
  for (std::thread& thread : threads) thread.join();
  for (const Tally& tally : tallies) {
    EXPECT_EQ(tally.failures, 0U);
    for (const std::string& failure : tally.first) ADD_FAILURE() << failure;
  }
}

TEST(IntegerDouble, RandomProductsMatchTheHardware) {
  check_random_in_threads(Operation::kMultiply);
}
TEST(IntegerDouble, RandomQuotientsMatchTheHardware) {
  check_random_in_threads(Operation::kDivide);
}
TEST(IntegerDouble, RandomNarrowingsMatchTheHardware) {
  check_random_in_threads(Operation::kNarrow);
}
TEST(IntegerDouble, RandomWideningsMatchTheHardware) { check_random_in_threads(Operation::kWiden); }

}  // namespace
}  // namespace neocap
