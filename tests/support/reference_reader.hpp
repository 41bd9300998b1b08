// A reference for the number reader, written independently of it: the text cut to the longest
// prefix the reading rules accept, with digits past the 18th significant one zeroed, then read by
// the C library's strtod.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace neocap::testing {

inline bool is_reader_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The accepted prefix of text after its leading blanks (counted in blanks), digits past the 18th
// significant one replaced by '0'; "" when no number starts the text.
inline std::string normalise(std::string_view text, std::size_t& blanks) {
  std::size_t i = 0;
  while (i < text.size() && is_reader_blank(text[i])) ++i;
  blanks = i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out += text[i++];
    for (const std::string_view word : {"INF", "NAN"}) {
      if (text.substr(i, 3) == word) return out.append(word);
    }
  }
  int significant = 0;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      out += c;
    } else if (is_decimal_digit(c)) {
      digits = true;
      if (c != '0' || significant > 0) ++significant;
      out += significant > 18 ? '0' : c;
    } else {
      break;
    }
  }
  if (!digits) return "";
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && is_decimal_digit(text[j])) {
      while (j < text.size() && is_decimal_digit(text[j])) ++j;
      out.append(text.substr(i, j - i));
    }
  }
  return out;
}

// What the reader should give for text, by way of strtod.
inline double reference_read(std::string_view text) {
  std::size_t blanks = 0;
  const std::string normalised = normalise(text, blanks);
  return normalised.empty() ? 0.0 : std::strtod(normalised.c_str(), nullptr);
}

}  // namespace neocap::testing
