// The correctly rounded double of a decimal, by exact integer arithmetic.
#pragma once

#include <cstdint>

namespace neocap {

// digits × 10^exponent rounded to the nearest double, ties to even; digits < 10^19. Exponents
// that put every value beyond double's range give infinity or zero without computing.
double decimal_to_double(std::uint64_t digits, int exponent);

}  // namespace neocap
