// The integer double arithmetic against the hardware's, bit for bit: a table of edge cases, then
// at least 10^8 random operands per operation across the whole exponent range.
#include "integer_double.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bits.hpp"

namespace neocap {
namespace {

using testing::bits_of;
using testing::double_from_bits;
using testing::float_from_bits;

// The hardware's results, on operands it cannot see at compile time (the compiler's own folding
// of NaNs need not match the hardware's).
double hardware_multiply(double left, double right) {
  volatile double a = left;
  volatile double b = right;
  return a * b;
}
double hardware_divide(double left, double right) {
  volatile double a = left;
  volatile double b = right;
  return a / b;
}
float hardware_narrow(double value) {
  volatile double a = value;
  return static_cast<float>(a);
}
double hardware_widen(float value) {
  volatile float a = value;
  return a;
}

// NaN payloads follow x86's rules; elsewhere only NaN-ness is compared.
#if defined(__x86_64__) || defined(__SSE2_MATH__)
constexpr bool kExactNans = true;
#else
constexpr bool kExactNans = false;
#endif

template <typename Bits>
bool same(Bits got, Bits want, bool both_nan) {
  return got == want || (!kExactNans && both_nan);
}

enum class Operation { kMultiply, kDivide, kNarrow, kWiden };

// One operation on the integer type and on the hardware; empty when they agree, else both results.
std::string mismatch(Operation operation, std::uint64_t left, std::uint64_t right) {
  const double a = double_from_bits(left);
  const double b = double_from_bits(right);
  char text[160];
  switch (operation) {
    case Operation::kMultiply:
    case Operation::kDivide: {
      const bool multiply = operation == Operation::kMultiply;
      const double want = multiply ? hardware_multiply(a, b) : hardware_divide(a, b);
      const IntegerDouble got =
          multiply ? IntegerDouble(a) * IntegerDouble(b) : IntegerDouble(a) / IntegerDouble(b);
      if (same(got.bits(), bits_of(want), want != want && got.to_double() != got.to_double())) {
        return {};
      }
      (void)std::snprintf(text, sizeof text, "%a %c %a: got %016llx, want %016llx", a,
                          multiply ? '*' : '/', b, static_cast<unsigned long long>(got.bits()),
                          static_cast<unsigned long long>(bits_of(want)));
      return text;
    }
    case Operation::kNarrow: {
      const float want = hardware_narrow(a);
      const float got = IntegerDouble(a).to_float();
      if (same(bits_of(got), bits_of(want), want != want && got != got)) return {};
      (void)std::snprintf(text, sizeof text, "(float)%a: got %08x, want %08x", a, bits_of(got),
                          bits_of(want));
      return text;
    }
    case Operation::kWiden: {
      const float value = float_from_bits(static_cast<std::uint32_t>(left));
      const double want = hardware_widen(value);
      const IntegerDouble got(value);
      if (same(got.bits(), bits_of(want), want != want && got.to_double() != got.to_double())) {
        return {};
      }
      (void)std::snprintf(text, sizeof text, "(double)%a: got %016llx, want %016llx",
                          static_cast<double>(value), static_cast<unsigned long long>(got.bits()),
                          static_cast<unsigned long long>(bits_of(want)));
      return text;
    }
  }
  return "unknown operation";
}

// Doubles by bit pattern.
constexpr std::uint64_t kMinSubnormal = 0x0000000000000001;
constexpr std::uint64_t kMaxSubnormal = 0x000FFFFFFFFFFFFF;
constexpr std::uint64_t kMinNormal = 0x0010000000000000;
constexpr std::uint64_t kMax = 0x7FEFFFFFFFFFFFFF;
constexpr std::uint64_t kInf = 0x7FF0000000000000;
constexpr std::uint64_t kQuietNan = 0x7FF8000000000000;
constexpr std::uint64_t kSignalingNan = 0x7FF0000000000001;
constexpr std::uint64_t kNegative = 0x8000000000000000;
constexpr std::uint64_t kOne = 0x3FF0000000000000;
constexpr std::uint64_t kOneUlp = 0x3FF0000000000001;  // 1 + 2^-52
constexpr std::uint64_t kOneAndHalf = 0x3FF8000000000000;
constexpr std::uint64_t kThree = 0x4008000000000000;
constexpr std::uint64_t kHalf = 0x3FE0000000000000;
constexpr std::uint64_t kTwo = 0x4000000000000000;
constexpr std::uint64_t kTen = 0x4024000000000000;

std::uint64_t of(double value) { return bits_of(value); }

struct Case {
  const char* what;
  Operation operation;
  std::uint64_t left;
  std::uint64_t right;  // unused by the conversions
};

// Each row is computed both ways; the hardware's result is the expectation.
const Case kCases[] = {
    // Multiplication.
    {"tie, to even upward: (1 + 2^-52) 1.5", Operation::kMultiply, kOneUlp, kOneAndHalf},
    {"tie, to even downward: (1 + 3 2^-52) 1.5", Operation::kMultiply, kOne + 3, kOneAndHalf},
    {"just above a tie", Operation::kMultiply, kOneUlp, kOneAndHalf + 1},
    {"just below a tie", Operation::kMultiply, kOneUlp, kOneAndHalf - 1},
    {"(1 + 2^-52)(1 - 2^-53)", Operation::kMultiply, kOneUlp, 0x3FEFFFFFFFFFFFFF},
    {"carry into the exponent", Operation::kMultiply, 0x3FFFFFFFFFFFFFFF, 0x3FF0000000000002},
    {"exact", Operation::kMultiply, kThree, kTen},
    {"largest finite", Operation::kMultiply, kMax, kOne},
    {"overflow by rounding", Operation::kMultiply, kMax, kOneUlp},
    {"overflow", Operation::kMultiply, kMax, kTwo},
    {"overflow, negative", Operation::kMultiply, kMax, kNegative | kTen},
    {"smallest normal from above", Operation::kMultiply, kMinNormal, kOne},
    {"just below the smallest normal", Operation::kMultiply, kMinNormal, 0x3FEFFFFFFFFFFFFF},
    {"just above the smallest normal", Operation::kMultiply, kMinNormal, kOneUlp},
    {"rounds up to the smallest normal", Operation::kMultiply, kMaxSubnormal, kOneUlp},
    {"subnormal result", Operation::kMultiply, kMinNormal, kHalf},
    {"subnormal, tie to even", Operation::kMultiply, kMinNormal | 1, kHalf},
    {"subnormal, tie to even upward", Operation::kMultiply, kMinNormal | 3, kHalf},
    {"subnormal times normal", Operation::kMultiply, kMaxSubnormal, kTen},
    {"subnormal times subnormal underflows", Operation::kMultiply, kMaxSubnormal, kMaxSubnormal},
    {"smallest subnormal", Operation::kMultiply, kMinSubnormal, kOne},
    {"half the smallest subnormal: tie to zero", Operation::kMultiply, kMinSubnormal, kHalf},
    {"above half the smallest subnormal", Operation::kMultiply, kMinSubnormal, 0x3FE0000000000001},
    {"1.5 smallest subnormals: tie to 2", Operation::kMultiply, 3, kHalf},
    {"underflow to zero", Operation::kMultiply, kMinNormal, kMinNormal},
    {"underflow to -0", Operation::kMultiply, kNegative | kMinNormal, kMinNormal},
    {"+0 * +0", Operation::kMultiply, 0, 0},
    {"-0 * +1", Operation::kMultiply, kNegative, kOne},
    {"-0 * -1", Operation::kMultiply, kNegative, kNegative | kOne},
    {"inf * 2", Operation::kMultiply, kInf, kTwo},
    {"-inf * inf", Operation::kMultiply, kNegative | kInf, kInf},
    {"inf * 0: invalid", Operation::kMultiply, kInf, 0},
    {"-0 * inf: invalid", Operation::kMultiply, kNegative, kInf},
    {"NaN * 1", Operation::kMultiply, kQuietNan | 5, kOne},
    {"1 * -NaN", Operation::kMultiply, kOne, kNegative | kQuietNan | 7},
    {"signaling NaN is quieted", Operation::kMultiply, kSignalingNan, kOne},
    {"NaN * NaN: the left one", Operation::kMultiply, kQuietNan | 1, kNegative | kQuietNan | 2},
    {"signaling NaN * NaN", Operation::kMultiply, kSignalingNan, kQuietNan | 2},
    {"NaN * inf", Operation::kMultiply, kQuietNan | 9, kInf},
    // Division.
    {"1 / 3", Operation::kDivide, kOne, kThree},
    {"exact", Operation::kDivide, of(30.0), kTen},
    {"1 / (1 + 2^-52)", Operation::kDivide, kOne, kOneUlp},
    {"(2 - 2^-52) / (1 + 2^-52)", Operation::kDivide, 0x3FFFFFFFFFFFFFFF, kOneUlp},
    {"smallest numerator significand", Operation::kDivide, kOne, 0x3FFFFFFFFFFFFFFF},
    {"overflow", Operation::kDivide, kMax, kHalf},
    {"just no overflow", Operation::kDivide, kMax, kOneUlp},
    {"largest / smallest subnormal", Operation::kDivide, kMax, kMinSubnormal},
    {"smallest normal", Operation::kDivide, kMinNormal, kOne},
    {"just below the smallest normal", Operation::kDivide, kMinNormal, kOneUlp},
    {"subnormal result", Operation::kDivide, kMinNormal, kThree},
    {"subnormal, tie to even", Operation::kDivide, kMinNormal | 1, kTwo},
    {"subnormal numerator", Operation::kDivide, kMaxSubnormal, kThree},
    {"half the smallest subnormal", Operation::kDivide, kMinSubnormal, kTwo},
    {"above half the smallest subnormal", Operation::kDivide, kMinSubnormal, 0x3FFFFFFFFFFFFFFF},
    {"underflow to zero", Operation::kDivide, kMinNormal, kMax},
    {"underflow to -0", Operation::kDivide, kMinNormal, kNegative | kMax},
    {"1 / 0", Operation::kDivide, kOne, 0},
    {"1 / -0", Operation::kDivide, kOne, kNegative},
    {"0 / 0: invalid", Operation::kDivide, 0, 0},
    {"-0 / 1", Operation::kDivide, kNegative, kOne},
    {"1 / inf", Operation::kDivide, kOne, kInf},
    {"-1 / inf", Operation::kDivide, kNegative | kOne, kInf},
    {"inf / 3", Operation::kDivide, kInf, kThree},
    {"inf / -0", Operation::kDivide, kInf, kNegative},
    {"inf / inf: invalid", Operation::kDivide, kInf, kNegative | kInf},
    {"NaN / 0", Operation::kDivide, kQuietNan | 3, 0},
    {"0 / NaN", Operation::kDivide, 0, kNegative | kSignalingNan},
    {"NaN / NaN: the left one", Operation::kDivide, kSignalingNan, kQuietNan | 8},
    // Narrowing to single precision.
    {"exact", Operation::kNarrow, kTen, 0},
    {"0.1", Operation::kNarrow, of(0.1), 0},
    {"tie, to even (down)", Operation::kNarrow, of(1.0 + 0x1p-24), 0},
    {"tie, to even (up)", Operation::kNarrow, of(1.0 + 0x3p-24), 0},
    {"just above a tie", Operation::kNarrow, of(1.0 + 0x1p-24) + 1, 0},
    {"just below a tie", Operation::kNarrow, of(1.0 + 0x1p-24) - 1, 0},
    {"largest float", Operation::kNarrow, of(0x1.fffffep127), 0},
    {"rounds to the largest float", Operation::kNarrow, of(0x1.fffffefffffffp127), 0},
    {"tie at the largest float: overflow", Operation::kNarrow, of(0x1.ffffffp127), 0},
    {"overflow", Operation::kNarrow, of(0x1p128), 0},
    {"overflow, negative", Operation::kNarrow, of(-1e300), 0},
    {"largest double", Operation::kNarrow, kMax, 0},
    {"smallest normal float", Operation::kNarrow, of(0x1p-126), 0},
    {"just below the smallest normal float", Operation::kNarrow, of(0x1p-126) - 1, 0},
    {"rounds up to the smallest normal float", Operation::kNarrow, of(0x1.fffffep-127), 0},
    {"subnormal float", Operation::kNarrow, of(0x1.8p-140), 0},
    {"subnormal float, tie to even", Operation::kNarrow, of(0x1.8p-148), 0},
    {"smallest subnormal float", Operation::kNarrow, of(0x1p-149), 0},
    {"half the smallest subnormal: tie to zero", Operation::kNarrow, of(0x1p-150), 0},
    {"above half the smallest subnormal", Operation::kNarrow, of(0x1p-150) + 1, 0},
    {"underflow to zero", Operation::kNarrow, of(0x1p-151), 0},
    {"underflow to -0", Operation::kNarrow, of(-1e-300), 0},
    {"double subnormal", Operation::kNarrow, kMaxSubnormal, 0},
    {"+0", Operation::kNarrow, 0, 0},
    {"-0", Operation::kNarrow, kNegative, 0},
    {"inf", Operation::kNarrow, kInf, 0},
    {"-inf", Operation::kNarrow, kNegative | kInf, 0},
    {"NaN keeps its top payload", Operation::kNarrow, kQuietNan | (std::uint64_t{0x12345} << 29),
     0},
    {"NaN loses its low payload", Operation::kNarrow, kQuietNan | 1, 0},
    {"signaling NaN", Operation::kNarrow, kNegative | kSignalingNan | (std::uint64_t{1} << 40), 0},
    // Widening from single precision (operands are float bit patterns).
    {"1", Operation::kWiden, 0x3F800000, 0},
    {"largest float", Operation::kWiden, 0x7F7FFFFF, 0},
    {"smallest normal float", Operation::kWiden, 0x00800000, 0},
    {"largest subnormal float", Operation::kWiden, 0x007FFFFF, 0},
    {"smallest subnormal float", Operation::kWiden, 0x00000001, 0},
    {"negative subnormal", Operation::kWiden, 0x80000003, 0},
    {"+0", Operation::kWiden, 0x00000000, 0},
    {"-0", Operation::kWiden, 0x80000000, 0},
    {"inf", Operation::kWiden, 0x7F800000, 0},
    {"-inf", Operation::kWiden, 0xFF800000, 0},
    {"NaN", Operation::kWiden, 0x7FC12345, 0},
    {"signaling NaN", Operation::kWiden, 0xFF800001, 0},
};

TEST(IntegerDouble, EdgeCasesMatchTheHardware) {
  for (const Case& row : kCases) {
    const std::string failure = mismatch(row.operation, row.left, row.right);
    EXPECT_TRUE(failure.empty()) << row.what << ": " << failure;
  }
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
    if ((bits >> 61) == 0) return bits;  // an eighth anywhere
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
