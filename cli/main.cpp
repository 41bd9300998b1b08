// neocap: prints a neon-sign transformer's impedance, matched capacitance and wattage.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "calculator.hpp"
#include "write_error.hpp"

namespace {

// Writes text to standard output and flushes it; on failure returns the errno (or -1 if the C
// library gave none), otherwise 0.
int write_out(std::string_view text) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                       std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  if (written) return 0;
  return errno != 0 ? errno : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Standard output gets fixed storage too, so that nothing allocates its buffer on first write.
  static std::array<char, neocap::kOutputCapacity> stdout_buffer;
  (void)std::setvbuf(stdout, stdout_buffer.data(), _IOFBF, stdout_buffer.size());

  neocap::OutputBuffer buffer;
  const neocap::Outcome outcome = neocap::run(argc, argv, buffer);

  // A report that never reached its reader must not end as a success.
  const int error = write_out(outcome.text);
  if (error != 0) {
    // Nothing is left to tell if writing to standard error fails too.
    std::array<char, neocap::kWriteErrorCapacity> message_buffer{};
    const std::string_view message =
        neocap::write_error_message(error > 0 ? std::strerror(error) : "", message_buffer);
    (void)std::fwrite(message.data(), 1, message.size(), stderr);
    return 1;
  }
  return outcome.status;
}
