#include "write_error.hpp"

namespace neocap {

std::string_view write_error_message(std::string_view reason, std::span<char> buffer) {
  std::size_t length = 0;
  const auto append = [&](std::string_view text) {
    for (const char c : text) {
      if (length + 1 < buffer.size()) buffer[length++] = c;  // room kept for the newline
    }
  };
  append("neocap: write error");
  if (!reason.empty()) {
    append(": ");
    append(reason);
  }
  if (length < buffer.size()) buffer[length++] = '\n';
  return {buffer.data(), length};
}

}  // namespace neocap
