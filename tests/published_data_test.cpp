// The reader and the printer over published corpora of correctly rounded conversions.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bits.hpp"
#include "print_fixed.hpp"
#include "printed.hpp"
#include "read_number.hpp"
#include "reference_reader.hpp"

namespace neocap {
namespace {

using testing::bits_of;
using testing::double_from_bits;
using testing::float_from_bits;
using testing::printed;

const std::filesystem::path kDataDir = NEOCAP_TESTDATA_DIR;

// Where the corpora are required (CI), a missing one fails instead of skipping.
#define REQUIRE_DATA(relative)                                                                    \
  if (const std::filesystem::path path = kDataDir / (relative); !std::filesystem::exists(path)) { \
    if (NEOCAP_REQUIRE_TESTDATA) FAIL() << "public test data required at " << path.string();      \
    GTEST_SKIP() << "public test data not found at " << path.string()                             \
                 << "; these checks are skipped";                                                 \
  }

std::vector<std::string> lines_of(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
  return fields;
}

std::uint64_t hex(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 16); }

// Significant digits of a plain decimal text, ignoring its exponent.
std::size_t significant_digits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find_first_of("eE"));
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  std::size_t count = 0;
  for (std::size_t i = first; i < mantissa.size(); ++i) {
    if (testing::is_decimal_digit(mantissa[i])) ++count;
  }
  return count;
}

// Whether text is exactly a signed decimal with optional point and exponent, nothing more.
bool is_plain_decimal(const std::string& text) {
  std::size_t blanks = 0;
  const std::string accepted = testing::normalise(text, blanks);
  return blanks == 0 && accepted.size() == text.size() &&
         text.find_first_of("IN") == std::string::npos;
}

// Counts checks and reports only the first few mismatches of a corpus.
class Tally {
 public:
  void expect(bool ok, const std::string& what) {
    ++checked_;
    if (!ok && ++failed_ <= 20) ADD_FAILURE() << what;
  }
  ~Tally() {
    std::cout << "  " << checked_ << " checks, " << failed_ << " mismatches\n";
    EXPECT_GT(checked_, 0) << "no applicable rows";
  }

 private:
  int checked_ = 0;
  int failed_ = 0;
};

// Reads text and checks it against the correctly rounded double (when the text has at most 18
// significant digits) or against the reference reader (when it has more).
ReadResult check_reading(Tally& tally, const std::string& text, std::uint64_t f64) {
  const ReadResult got = read_number(text);
  tally.expect(got.consumed == text.size(), text + ": stopped early");
  if (significant_digits(text) <= kSignificantDigits) {
    const double want = double_from_bits(f64);
    tally.expect(bits_of(got.value) == f64, text + ": double differs");
    tally.expect(bits_of(static_cast<float>(got.value)) == bits_of(static_cast<float>(want)),
                 text + ": stored float differs");
  } else {
    tally.expect(bits_of(got.value) == bits_of(testing::reference_read(text)),
                 text + ": differs from the reference reader");
  }
  return got;
}

// "HHHH HHHHHHHH HHHHHHHHHHHHHHHH text": float16, float32 and float64 bits, then the text.
bool is_fxx_case(const std::string& line) {
  if (line.size() < 32) return false;
  for (std::size_t i = 0; i < 31; ++i) {
    const bool blank_due = i == 4 || i == 13 || i == 30;
    if (blank_due != (line[i] == ' ') ||
        (!blank_due && std::isxdigit(static_cast<unsigned char>(line[i])) == 0))
      return false;
  }
  return true;
}

TEST(PublishedData, ParseNumberFxxCorpora) {
  REQUIRE_DATA("parse-number-fxx");
  Tally tally;
  for (const auto& entry : std::filesystem::directory_iterator(kDataDir / "parse-number-fxx")) {
    if (entry.path().extension() != ".txt") continue;
    for (const std::string& line : lines_of(entry.path())) {
      if (!is_fxx_case(line)) continue;  // SOURCE.txt and the like
      check_reading(tally, line.substr(31), hex(line.substr(14, 16)));
    }
  }
}

TEST(PublishedData, GlibcStrtodRoundingData) {
  REQUIRE_DATA("reading/glibc-strtod-round.tsv");
  Tally tally;
  for (const std::string& line : lines_of(kDataDir / "reading/glibc-strtod-round.tsv")) {
    const auto fields = fields_of(line);
    const std::string& text = fields.at(0);
    if (!is_plain_decimal(text) || significant_digits(text) > kSignificantDigits) continue;
    check_reading(tally, text, hex(fields.at(9)));  // round-to-nearest double
  }
}

// Tables that give only a float, with a column saying whether glibc's strtof agrees. Every row's
// float is checked against strtof, the correctly rounded float, where the table says it agrees.
// The reader, which rounds to double and then stores a float, must give the table's float
// wherever the correctly rounded double, stored, does too; the rows where rounding twice differs
// are counted and not read. One: 1.000000059604644775390626 lies just above the halfway point
// between 1 and the next float, its nearest double is that halfway point, and storing it rounds
// to even, down to 1.
void check_float_table(const std::filesystem::path& file, std::size_t bits_column) {
  Tally tally;
  int double_rounding_rows = 0;
  for (const std::string& line : lines_of(file)) {
    const auto fields = fields_of(line);
    const std::string& text = fields.at(0);
    const auto want = static_cast<std::uint32_t>(hex(fields.at(bits_column)));
    const bool strtof_agrees = fields.at(bits_column + 1) == "1";
    tally.expect((bits_of(std::strtof(text.c_str(), nullptr)) == want) == strtof_agrees,
                 text + ": the table's float and strtof disagree unannounced");
    if (!is_plain_decimal(text)) continue;
    const double correct = std::strtod(text.c_str(), nullptr);
    if (bits_of(static_cast<float>(correct)) != want) {
      ++double_rounding_rows;
      continue;
    }
    const ReadResult got = check_reading(tally, text, bits_of(correct));
    if (significant_digits(text) <= kSignificantDigits) {
      tally.expect(bits_of(static_cast<float>(got.value)) == want,
                   text + ": float differs from the table");
    }
  }
  std::cout << "  " << double_rounding_rows << " rows not read: double, then float, rounds twice\n";
}

TEST(PublishedData, DoubleConversionStrtofCases) {
  REQUIRE_DATA("reading/dc-strtof.tsv");
  check_float_table(kDataDir / "reading/dc-strtof.tsv", 2);
}

TEST(PublishedData, GoAtof32Cases) {
  REQUIRE_DATA("reading/go-atof32tests.tsv");
  check_float_table(kDataDir / "reading/go-atof32tests.tsv", 3);
}

TEST(PublishedData, RyuFixedTables) {
  REQUIRE_DATA("printing/ryu-d2fixed.tsv");
  Tally tally;
  for (const std::string& line : lines_of(kDataDir / "printing/ryu-d2fixed.tsv")) {
    const auto fields = fields_of(line);
    if (fields.at(4) != "fixed") continue;
    const double value = double_from_bits(hex(fields.at(2)));
    const int decimals = std::stoi(fields.at(5));
    tally.expect(printed(value, decimals) == fields.at(6),
                 fields.at(1) + " %." + fields.at(5) + "f");
  }
}

// The precision of a "%f" or "%.Nf" format; nothing for any other format.
std::optional<int> fixed_precision(const std::string& format) {
  if (format == "%f") return 6;
  if (format.size() < 4 || format.substr(0, 2) != "%." || format.back() != 'f') return {};
  const std::string digits = format.substr(2, format.size() - 3);
  if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
  return std::stoi(digits);
}

TEST(PublishedData, SmallPrintfTables) {
  REQUIRE_DATA("printing/printf-small-tables.tsv");
  Tally tally;
  for (const std::string& line : lines_of(kDataDir / "printing/printf-small-tables.tsv")) {
    const auto fields = fields_of(line);
    const std::optional<int> decimals = fixed_precision(fields.at(4));
    if (!decimals || fields.at(6) != "1") continue;
    const double value = double_from_bits(hex(fields.at(2)));
    tally.expect(printed(value, *decimals) == fields.at(5), fields.at(1) + " " + fields.at(4));
  }
}

}  // namespace
}  // namespace neocap
