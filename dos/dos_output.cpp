#include "dos_output.hpp"

#include <array>
#include <cstddef>

namespace neocap::dos {

std::string_view reason_for_error(std::uint16_t code) {
  switch (code) {
    case 5:  // access denied
      return "Permission denied";
    case 6:  // invalid handle
      return "Bad file descriptor";
    default:
      return "Input/output error";
  }
}

std::string_view write_text(std::string_view text, std::uint16_t handle, WriteFunction write) {
  std::array<char, 128> chunk{};
  std::size_t next = 0;
  while (next < text.size()) {
    std::uint16_t count = 0;
    while (next < text.size() && std::size_t{count} + 2 <= chunk.size()) {
      if (text[next] == '\n') chunk[count++] = '\r';
      chunk[count++] = text[next++];
    }
    const WriteResult result = write(handle, chunk.data(), count);
    if (result.failed) return reason_for_error(result.count_or_error);
    if (result.count_or_error < count) return "No space left on device";
  }
  return {};
}

}  // namespace neocap::dos
