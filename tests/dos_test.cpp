// The DOS front end's plain C++: splitting the command tail, and writing text through DOS.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.hpp"
#include "dos_output.hpp"
#include "write_error.hpp"

namespace neocap::dos {
namespace {

std::vector<std::string> split(std::string_view tail) {
  CommandLine line;
  split_command_tail({tail.data(), tail.size()}, line);
  EXPECT_EQ(line.argv[static_cast<std::size_t>(line.argc)], nullptr);
  EXPECT_STREQ(line.argv[0], "neocap");
  return {line.argv.begin() + 1, line.argv.begin() + line.argc};
}

TEST(CommandTail, SplitsAtSpacesAndTabsAndDropsQuotes) {
  struct Case {
    std::string_view tail;
    std::vector<std::string> parameters;
  };
  const std::vector<Case> cases = {
      {" 12000 120 60\r", {"12000", "120", "60"}},
      {"\t12000\t 120  \r", {"12000", "120"}},
      {"", {}},
      {"   \r", {}},
      {" \"1 2\" 3\r", {"1 2", "3"}},
      {" a\"b c\"d\r", {"ab cd"}},
      {" \"\" 120\r", {"", "120"}},
      {" \"\"\"\"\r", {""}},
      {" \"open to the end\r", {"open to the end"}},
      {" 1\r 2", {"1"}},  // the CR ends the tail
  };
  for (const Case& c : cases) EXPECT_EQ(split(c.tail), c.parameters) << c.tail;
}

TEST(CommandTail, StopsAt126BytesAndHoldsTheMostParameters) {
  std::string tail;
  for (int i = 0; i < 70; ++i) tail += " x";  // 140 bytes, no CR
  const std::vector<std::string> parameters = split(tail);
  EXPECT_EQ(parameters.size(), 63U);  // 126 bytes: " x" 63 times

  std::string empties;
  for (int i = 0; i < 42; ++i) empties += "\"\" ";
  EXPECT_EQ(split(empties).size(), 42U);

  EXPECT_EQ(split(std::string(126, 'y') + "zz"), std::vector<std::string>{std::string(126, 'y')});
}

// A DOS write that records what it was given and answers as told.
struct FakeDos {
  static inline std::string written;
  static inline bool fail = false;
  static inline std::uint16_t error = 0;
  static inline std::uint16_t room = 0xFFFF;  // bytes the disk still takes

  static WriteResult write(std::uint16_t /*handle*/, const char* data, std::uint16_t count) {
    if (fail) return {true, error};
    const std::uint16_t taken = count < room ? count : room;
    written.append(data, taken);
    room = static_cast<std::uint16_t>(room - taken);
    return {false, taken};
  }

  static void reset(std::uint16_t room_left = 0xFFFF) {
    written.clear();
    fail = false;
    error = 0;
    room = room_left;
  }
};

TEST(DosOutput, WritesEachNewlineAsCrLf) {
  FakeDos::reset();
  std::string text = "\nTransformer impedence  : 100000.000 ohm(s)\n";
  for (int i = 0; i < 40; ++i) text += "line\n";  // more than one chunk
  EXPECT_EQ(write_text(text, 1, FakeDos::write), "");
  std::string want;
  for (const char c : text) want += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(FakeDos::written, want);
}

TEST(DosOutput, NamesWhyAWriteFailed) {
  FakeDos::reset(10);  // a disk that fills up
  EXPECT_EQ(write_text("\nCurrent must be greater than 0!", 1, FakeDos::write),
            "No space left on device");

  for (const auto& [code, reason] : std::vector<std::pair<std::uint16_t, std::string_view>>{
           {5, "Permission denied"}, {6, "Bad file descriptor"}, {29, "Input/output error"}}) {
    FakeDos::reset();
    FakeDos::fail = true;
    FakeDos::error = code;
    EXPECT_EQ(write_text("x", 1, FakeDos::write), reason) << code;
  }
}

TEST(WriteError, MessageNamesTheReason) {
  std::array<char, kWriteErrorCapacity> buffer{};
  EXPECT_EQ(write_error_message("No space left on device", buffer),
            "neocap: write error: No space left on device\n");
  EXPECT_EQ(write_error_message("", buffer), "neocap: write error\n");
  std::array<char, 24> small{};
  EXPECT_EQ(write_error_message("No space left on device", small), "neocap: write error: No\n");
}

}  // namespace
}  // namespace neocap::dos
