// neocap for MS-DOS: the command tail in, the report out through DOS, the status to DOS. The
// start-up (start.S) has checked for a 386, set up the stack and zeroed the BSS.
#include <array>
#include <cstdint>
#include <span>

#include "calculator.hpp"
#include "command_line.hpp"
#include "dos_output.hpp"
#include "write_error.hpp"

// The program segment prefix, at offset 0 of the program's segment (dos/com.ld).
extern "C" const unsigned char neocap_psp[256];

namespace {

constexpr std::uint16_t kStandardOutput = 1;
constexpr std::uint16_t kStandardError = 2;
constexpr std::size_t kTailLength = 0x80;
constexpr std::size_t kTail = 0x81;

// INT 21h function 40h: write count bytes from data to handle.
neocap::dos::WriteResult dos_write(std::uint16_t handle, const char* data, std::uint16_t count) {
  std::uint16_t result;  // both set by the interrupt: AX, and the carry flag on failure
  bool failed;
  __asm__ volatile("int $0x21"
                   : "=a"(result), "=@ccc"(failed)
                   : "a"(std::uint16_t{0x4000}), "b"(handle), "c"(count), "d"(data)
                   : "memory");
  return {failed, result};
}

}  // namespace

extern "C" int neocap_dos_main() {
  static neocap::dos::CommandLine line;
  const std::span<const unsigned char> tail(&neocap_psp[kTail], neocap_psp[kTailLength]);
  neocap::dos::split_command_tail({reinterpret_cast<const char*>(tail.data()), tail.size()}, line);

  static neocap::OutputBuffer buffer;
  const neocap::Outcome outcome = neocap::run(line.argc, line.argv.data(), buffer);

  const std::string_view reason = neocap::dos::write_text(outcome.text, kStandardOutput, dos_write);
  if (!reason.empty()) {
    std::array<char, neocap::kWriteErrorCapacity> message_buffer{};
    (void)neocap::dos::write_text(neocap::write_error_message(reason, message_buffer),
                                  kStandardError, dos_write);
    return 1;
  }
  return outcome.status;
}
