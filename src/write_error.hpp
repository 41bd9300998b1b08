// The one line every front end prints on standard error when standard output could not be written.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace neocap {

inline constexpr std::size_t kWriteErrorCapacity = 128;

// "neocap: write error: <reason>" and a newline, or without ": <reason>" when there is none; the
// reason is cut to fit buffer.
std::string_view write_error_message(std::string_view reason, std::span<char> buffer);

}  // namespace neocap
