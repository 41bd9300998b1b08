// The calculator as a WASI reactor for the web page: the page writes the argument vector into
// fixed storage, calls neocap_run, and reads the output back. Nothing is allocated.
#include "web_entry.hpp"

#include <array>
#include <cstddef>

#include "calculator.hpp"
#include "read_number.hpp"

namespace {

// Room for the longest parameters a command line carries, and the argument count that fits.
constexpr std::size_t kArgumentBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxArguments = 4096;

std::array<char, kArgumentBytes> arguments;
std::array<const char*, kMaxArguments + 1> argv;
neocap::OutputBuffer output;
std::size_t output_size = 0;
int argument_count = 0;

}  // namespace

// Exported from the WebAssembly module under these names; plain C functions elsewhere (tests).
#if defined(__wasm__)
#define NEOCAP_EXPORT(name) [[clang::export_name(name)]]
#else
#define NEOCAP_EXPORT(name)
#endif

extern "C" {

// Where the page writes argc NUL-terminated arguments (the program name first), and its size.
NEOCAP_EXPORT("neocap_arguments") char* neocap_arguments() { return arguments.data(); }
NEOCAP_EXPORT("neocap_arguments_size") std::size_t neocap_arguments_size() {
  return arguments.size();
}

// Runs the calculator on the arguments written; returns its exit status, or -1 if they do not
// fit (more than kMaxArguments, or the last one not terminated).
NEOCAP_EXPORT("neocap_run") int neocap_run(int argc) {
  argument_count = 0;
  if (argc < 1 || static_cast<std::size_t>(argc) > kMaxArguments) return -1;
  std::size_t offset = 0;
  for (int i = 0; i < argc; ++i) {
    if (offset >= arguments.size()) return -1;
    argv[static_cast<std::size_t>(i)] = arguments.data() + offset;
    while (offset < arguments.size() && arguments[offset] != '\0') ++offset;
    if (offset == arguments.size()) return -1;
    ++offset;
  }
  argv[static_cast<std::size_t>(argc)] = nullptr;
  argument_count = argc;
  const neocap::Outcome outcome = neocap::run(argc, argv.data(), output);
  output_size = outcome.text.size();
  return outcome.status;
}

// What the last run printed.
NEOCAP_EXPORT("neocap_output") const char* neocap_output() { return output.data(); }
NEOCAP_EXPORT("neocap_output_size") std::size_t neocap_output_size() { return output_size; }

// How many characters of parameter index (1 is the voltage) of the last run the calculator's
// reader takes as the number; the rest of the text was ignored. -1 when the last run had no
// such parameter or was refused.
NEOCAP_EXPORT("neocap_consumed") int neocap_consumed(int index) {
  if (index < 1 || index >= argument_count) return -1;
  const auto consumed = neocap::read_number(argv[static_cast<std::size_t>(index)]).consumed;
  return static_cast<int>(consumed);
}
}
