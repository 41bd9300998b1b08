#include "command_line.hpp"

namespace neocap::dos {
namespace {

constexpr bool is_separator(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void split_command_tail(std::span<const char> tail, CommandLine& line) {
  static constexpr char kName[] = "neocap";
  line.argc = 0;
  line.argv[line.argc++] = kName;

  std::size_t length = 0;
  while (length < tail.size() && length < kLongestTail && tail[length] != '\r') ++length;

  // A parameter's text with its NUL never outgrows the tail bytes it came from plus the separator
  // after them, so text (127 bytes) and argv (63 parameters at most) always have room.
  std::size_t out = 0;
  std::size_t i = 0;
  while (i < length) {
    while (i < length && is_separator(tail[i])) ++i;
    if (i == length) break;
    line.argv[line.argc++] = &line.text[out];
    bool quoted = false;
    for (; i < length && (quoted || !is_separator(tail[i])); ++i) {
      if (tail[i] == '"') {
        quoted = !quoted;
      } else {
        line.text[out++] = tail[i];
      }
    }
    line.text[out++] = '\0';
  }
  line.argv[line.argc] = nullptr;
}

}  // namespace neocap::dos
