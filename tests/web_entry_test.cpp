// The page's entry: the argument vector it reads from fixed storage, and its refusals.
#include "web_entry.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes the arguments as the page does; returns the status neocap_run gives.
int run_with(const std::vector<std::string>& args) {
  char* target = neocap_arguments();
  for (const std::string& arg : args) {
    std::memcpy(target, arg.c_str(), arg.size() + 1);
    target += arg.size() + 1;
  }
  return neocap_run(static_cast<int>(args.size()));
}

std::string_view output() { return {neocap_output(), neocap_output_size()}; }

TEST(WebEntry, RunsTheCalculatorOnTheWrittenArguments) {
  ASSERT_EQ(run_with({"neocap", "12000", "120", "60"}), 0);
  EXPECT_EQ(output(),
            "\nTransformer impedence  : 100000.000 ohm(s)\n"
            "Matched capacitance    : 0.02652583 uF\n"
            "Wattage                : 1440.00 watts\n");
  ASSERT_EQ(run_with({"neocap", "15000", "0"}), 1);
  EXPECT_EQ(output(), "\nCurrent must be greater than 0!");
  ASSERT_EQ(run_with({"neocap", "", ""}), 1);  // empty parameters are parameters
  EXPECT_EQ(output(), "\nCurrent must be greater than 0!");
}

// What the reader took of each parameter of the last run, for the page's remarks on slips.
TEST(WebEntry, TellsHowMuchOfEachParameterWasRead) {
  run_with({"neocap", "15,000", "30mA", "50 Hz"});
  EXPECT_EQ(neocap_consumed(1), 2);
  EXPECT_EQ(neocap_consumed(2), 2);
  EXPECT_EQ(neocap_consumed(3), 2);
  run_with({"neocap", "15000", "abc", " 1e3"});
  EXPECT_EQ(neocap_consumed(1), 5);
  EXPECT_EQ(neocap_consumed(2), 0);
  EXPECT_EQ(neocap_consumed(3), 4);
  // Only the last run's parameters exist: not the program name, nor one past the end.
  EXPECT_EQ(neocap_consumed(0), -1);
  EXPECT_EQ(neocap_consumed(4), -1);
  run_with({"neocap", "15000", "30"});
  EXPECT_EQ(neocap_consumed(3), -1);
  EXPECT_EQ(neocap_run(0), -1);
  EXPECT_EQ(neocap_consumed(1), -1);
}

TEST(WebEntry, RefusesArgumentsThatDoNotFit) {
  EXPECT_EQ(neocap_run(0), -1);
  EXPECT_EQ(neocap_run(1 << 20), -1);
  // A last argument without its terminating NUL runs off the storage.
  std::memset(neocap_arguments(), 'x', neocap_arguments_size());
  EXPECT_EQ(neocap_run(1), -1);
}

}  // namespace
