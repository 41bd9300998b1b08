// The calculator as a WASI reactor for the web page: the page writes the argument vector into
// fixed storage, calls neocap_run, and reads the output back. Nothing is allocated.
#include "web_entry.hpp"

#include <array>
#include <cstddef>

#include "calculator.hpp"

namespace {

// Room for the longest parameters a command line carries, and the argument count that fits.
constexpr std::size_t kArgumentBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxArguments = 4096;

std::array<char, kArgumentBytes> arguments;
std::array<const char*, kMaxArguments + 1> argv;
neocap::OutputBuffer output;
std::size_t output_size = 0;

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
  const neocap::Outcome outcome = neocap::run(argc, argv.data(), output);
  output_size = outcome.text.size();
  return outcome.status;
}

// What the last run printed.
NEOCAP_EXPORT("neocap_output") const char* neocap_output() { return output.data(); }
NEOCAP_EXPORT("neocap_output_size") std::size_t neocap_output_size() { return output_size; }
}
