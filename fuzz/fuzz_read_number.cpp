// Any bytes as one parameter: the reader must never read past the text and must agree bit for bit
// with the C library's strtod on an independently normalised copy of it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "read_number.hpp"

namespace {

bool is_blank(char c) { return std::strchr(" \t\n\v\f\r", c) != nullptr && c != '\0'; }
bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of text (after leading blanks) that the reading rules accept, with every
// significant digit after the 18th replaced by '0'. Returns "" when no number starts the text.
std::string normalise(std::string_view text, std::size_t& blanks) {
  std::size_t i = 0;
  while (i < text.size() && is_blank(text[i])) ++i;
  blanks = i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out += text[i++];
    for (const char* word : {"INF", "NAN"}) {
      if (text.substr(i, 3) == word) return out + word;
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

bool same_value(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A command-line parameter ends at its first NUL; give the reader exactly that many bytes so
  // the address sanitizer sees any read beyond them.
  const std::size_t length = std::find(data, data + size, '\0') - data;
  auto text = std::make_unique<char[]>(length);
  std::memcpy(text.get(), data, length);
  const std::string_view view(text.get(), length);

  const neocap::ReadResult got = neocap::read_number(view);
  std::size_t blanks = 0;
  const std::string normalised = normalise(view, blanks);
  const double want = normalised.empty() ? 0.0 : std::strtod(normalised.c_str(), nullptr);
  const std::size_t want_consumed = normalised.empty() ? 0 : blanks + normalised.size();
  if (!same_value(got.value, want) || got.consumed != want_consumed) {
    std::fprintf(stderr, "read_number(\"%s\") = %a after %zu, strtod(\"%s\") = %a after %zu\n",
                 std::string(view).c_str(), got.value, got.consumed, normalised.c_str(), want,
                 want_consumed);
    std::abort();
  }
  return 0;
}
