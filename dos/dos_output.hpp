// Writing to a DOS handle: text output turns each newline into CR LF, and a failed or short write
// is named in the words the other platforms use for the same cause.
#pragma once

#include <cstdint>
#include <string_view>

namespace neocap::dos {

// What one write call (INT 21h function 40h) did: the bytes written, or the DOS error code.
struct WriteResult {
  bool failed;
  std::uint16_t count_or_error;
};

using WriteFunction = WriteResult (*)(std::uint16_t handle, const char* data, std::uint16_t count);

// The reason for a DOS error code, as the C library words it elsewhere.
std::string_view reason_for_error(std::uint16_t code);

// Writes text to handle with each "\n" as "\r\n", through write; returns why it failed (a write
// of fewer bytes than asked means a full disk), or nothing when every byte was written.
std::string_view write_text(std::string_view text, std::uint16_t handle, WriteFunction write);

}  // namespace neocap::dos
