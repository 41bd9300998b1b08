// The printer's text for a value, with room for any double or float.
#pragma once

#include <string>
#include <vector>

#include "print_fixed.hpp"

namespace neocap::testing {

inline std::string printed(double value, int decimals) {
  std::vector<char> buffer(fixed_capacity(decimals));
  return std::string(print_fixed(value, decimals, buffer));
}

inline std::string printed(float value, int decimals) {
  std::vector<char> buffer(fixed_capacity<float>(decimals));
  return std::string(print_fixed(value, decimals, buffer));
}

}  // namespace neocap::testing
