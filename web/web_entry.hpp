// The calculator's C entry for the web page (a WASI reactor): the page writes argc arguments,
// each NUL-terminated and the program name first, at neocap_arguments(), calls neocap_run and
// reads neocap_output_size() bytes at neocap_output(). neocap_consumed(i) then tells how much of
// parameter i the number reader took, so that the page can say what it read without parsing.
#pragma once

#include <cstddef>

extern "C" {
char* neocap_arguments();
std::size_t neocap_arguments_size();
int neocap_run(int argc);  // exit status, or -1 when the arguments do not fit
const char* neocap_output();
std::size_t neocap_output_size();
int neocap_consumed(int index);  // characters read as the number, or -1: no such parameter
}
