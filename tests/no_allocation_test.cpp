// The calculator allocates nothing: every allocation through operator new is counted while run
// works on each kind of command line.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#include "calculator.hpp"

namespace {

std::size_t allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t /*size*/) noexcept { std::free(memory); }

namespace neocap {
namespace {

TEST(Run, AllocatesNothingOnAnyPath) {
  const std::vector<std::vector<const char*>> command_lines = {
      {"neocap"},                                 // usage
      {"neocap", "-?", "30"},                     // help request
      {"neocap", "15000", "30"},                  // report
      {"neocap", "12000", "120", "60"},           // report with a frequency
      {"neocap", "-1e39", "30"},                  // report of infinities
      {"neocap", "3.4e38", "1e-3"},               // range message
      {"neocap", "15000", "0"},                   // current message
      {"neocap", "15000", "30", "0"},             // cycle-rate message
      {"neocap", "0", "30"},                      // zero voltage
      {"neocap", "1234567890123456789012", "30"}  // more digits than are kept
  };
  for (const auto& argv : command_lines) {
    OutputBuffer buffer;
    const std::size_t before = allocations;
    const Outcome outcome = run(static_cast<int>(argv.size()), argv.data(), buffer);
    EXPECT_EQ(allocations, before) << argv[1 % argv.size()];
    EXPECT_FALSE(outcome.text.empty());
  }
}

}  // namespace
}  // namespace neocap
