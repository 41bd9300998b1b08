// Any bytes as one parameter: the reader must never read past the text and must agree bit for bit
// with the reference reader (strtod on an independently normalised copy).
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
#include "reference_reader.hpp"

namespace {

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
  const std::string normalised = neocap::testing::normalise(view, blanks);
  const double want = normalised.empty() ? 0.0 : std::strtod(normalised.c_str(), nullptr);
  const std::size_t want_consumed = normalised.empty() ? 0 : blanks + normalised.size();
  if (!same_value(got.value, want) || got.consumed != want_consumed) {
    (void)std::fprintf(stderr,
                       "read_number(\"%s\") = %a after %zu, strtod(\"%s\") = %a after %zu\n",
                       std::string(view).c_str(), got.value, got.consumed, normalised.c_str(), want,
                       want_consumed);
    std::abort();
  }
  return 0;
}
