// Reading a command-line parameter as a number.
#pragma once

#include <cstddef>
#include <string_view>

namespace neocap {

// At most this many significant digits take part in a value; later ones only scale it.
inline constexpr std::size_t kSignificantDigits = 18;

struct ReadResult {
  double value;          // the number, correctly rounded to double; 0 when there is none
  std::size_t consumed;  // characters of the text that form the number; 0 when there is none
};

// Reads the number at the start of text: blanks, sign, decimal digits with one point, exponent,
// or a signed upper-case INF or NAN. Never reads past text's end; linear in its length.
ReadResult read_number(std::string_view text);

}  // namespace neocap
