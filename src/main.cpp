// neocap: prints a neon-sign transformer's impedance, matched capacitance and wattage.
#include <cstdio>
#include <string>

#include "neocap.hpp"

int main(int argc, char* argv[]) {
  std::string out;
  const int status = neocap::run(argc, argv, out);

  // A report that never reached its reader must not end as a success.
  const bool written = std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    (void)std::fputs("neocap: write error\n", stderr);  // nothing is left to tell if this fails
    return 1;
  }
  return status;
}
