// The DOS command line: the program segment prefix holds the text typed after the program's name
// (the command tail), at most 126 bytes ended by CR; the program splits it into parameters itself.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace neocap::dos {

inline constexpr std::size_t kLongestTail = 126;

// The parameters of one command tail: argv[0] is the program's name, argv[argc] is null.
struct CommandLine {
  std::array<char, kLongestTail + 1> text{};  // each parameter, NUL-ended
  std::array<const char*, kLongestTail / 2 + 2> argv{};
  int argc = 0;
};

// Splits tail (its first CR, or its 126th byte, ends it): spaces and tabs separate parameters;
// double quotes group what they enclose, separators included, and are dropped; "" alone is an
// empty parameter.
void split_command_tail(std::span<const char> tail, CommandLine& line);

}  // namespace neocap::dos
