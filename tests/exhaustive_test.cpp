// Every finite float (all 2^32 bit patterns) printed at each precision of the report and compared
// with the C library's printf of the same widened double. Opt-in: it takes minutes on every core.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "bits.hpp"
#include "print_fixed.hpp"

namespace {

constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
constexpr std::array kPrecisions = {3, 8, 2};

std::atomic<std::uint64_t> next_chunk{0};
std::atomic<std::uint64_t> checked{0};
std::atomic<std::uint64_t> failed{0};  // floats that some precision prints wrong

bool matches_printf(float value, int decimals) {
  std::array<char, neocap::fixed_capacity<float>(8) + 1> want{};
  std::array<char, neocap::fixed_capacity<float>(8)> got{};
  const int length =
      std::snprintf(want.data(), want.size(), "%.*f", decimals, static_cast<double>(value));
  return length >= 0 && neocap::print_fixed(value, decimals, got) ==
                            std::string_view(want.data(), static_cast<std::size_t>(length));
}

void show_mismatches(std::uint64_t bits, float value) {
  for (const int decimals : kPrecisions) {
    if (!matches_printf(value, decimals)) {
      std::printf("mismatch: %08llx at %d decimals\n", static_cast<unsigned long long>(bits),
                  decimals);
    }
  }
}

// Takes chunks of bit patterns until none are left.
void check_chunks() {
  for (;;) {
    const std::uint64_t first = next_chunk.fetch_add(kChunk);
    if (first >= kPatterns) return;
    std::uint64_t local_checked = 0;
    for (std::uint64_t bits = first; bits < first + kChunk; ++bits) {
      const float value = neocap::testing::float_from_bits(static_cast<std::uint32_t>(bits));
      if (!std::isfinite(value)) continue;
      ++local_checked;
      const bool matches =
          std::all_of(kPrecisions.begin(), kPrecisions.end(),
                      [value](int decimals) { return matches_printf(value, decimals); });
      if (!matches && failed.fetch_add(1) < 10) show_mismatches(bits, value);
    }
    checked += local_checked;
  }
}

}  // namespace

int main() {
  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) workers.emplace_back(check_chunks);
  for (auto& worker : workers) worker.join();
  std::printf(
      "exhaustive: %llu finite floats at 3, 8 and 2 decimals on %u threads: %llu passed, "
      "%llu failed\n",
      static_cast<unsigned long long>(checked.load()), threads,
      static_cast<unsigned long long>(checked.load() - failed.load()),
      static_cast<unsigned long long>(failed.load()));
  return failed.load() == 0 ? 0 : 1;
}
