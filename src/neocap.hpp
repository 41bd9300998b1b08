// The calculator: command line in, text and exit status out.
#pragma once

#include <string>

namespace neocap {

// Runs the calculator on argv[0..argc) and appends everything it prints to out; returns the exit
// status (0 after a report or the usage text, 1 after a rejected input).
int run(int argc, const char* const argv[], std::string& out);

}  // namespace neocap
