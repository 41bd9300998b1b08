// Sets the x87 unit to round every operation to a 53-bit significand before main, in every
// program of a build that computes on the x87 (compiled into each one: see src/CMakeLists.txt).
namespace {

// Precision control 10 (53 bits), rounding control 00 (nearest), every exception masked.
constexpr unsigned short kDoublePrecision = 0x027F;

[[gnu::constructor]] void set_double_precision() {
  __asm__ volatile("fldcw %0" : : "m"(kDoublePrecision));
}

}  // namespace
