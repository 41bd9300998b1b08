// Matches a neon-sign transformer's impedance to a capacitor.
#include "neocap.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "print_fixed.hpp"
#include "read_number.hpp"

// The figures depend on every store rounding to single precision while the arithmetic between
// stores runs in double; excess precision (x87) would change the printed digits.
#if !defined(FLT_EVAL_METHOD) || (FLT_EVAL_METHOD != 0 && FLT_EVAL_METHOD != 1)
#error "neocap needs double arithmetic evaluated in double (FLT_EVAL_METHOD 0 or 1)"
#endif

namespace neocap {
namespace {

constexpr float kMilliampsPerAmp = 1000.0F;
constexpr float kHertzPerMegahertz = 1000000.0F;
constexpr float kDefaultCycleRate = 0.00006F;  // 60 Hz in MHz
constexpr double kTwoPi = 6.283185308;

constexpr std::string_view kCurrentMessage = "\nCurrent must be greater than 0!";
constexpr std::string_view kCycleRateMessage = "\nCurrent cycle rate must be greater than 0!";
constexpr std::string_view kZeroVoltageMessage = "\nVoltage must not be 0!";
constexpr std::string_view kRangeMessage = "\nValue out of range!";

void usage(std::string& out) {
  out += "[neocap v1.0, by the neocap authors, Jun95]\n";
  out += "Match transformer impedence to capacitor\n\n";
  out += "usage: neocap [parm1] [parm2] {parm3}\n";
  out += "  where: parm1 - neon sign transformer output voltage\n";
  out += "         parm2 - neon sign transformer current in milliamps\n";
  out += "         parm3 - current cycle rate - defaults to 60 Hz for US\n";
  out += "\nExamples: neocap 15000 30 \n";
  out += "            neocap 12000 120 60\n";
  out += "            neocap 15000 60 120";
}

bool asks_for_help(int argc, const char* const argv[]) {
  return argc < 3 || (argv[1][0] != '\0' && argv[1][1] == '?');
}

double read_parameter(const char* text) { return read_number(text).value; }

// Zero and subnormal stores have lost the value; infinity and NaN never had one.
bool out_of_range(float value) { return !std::isnormal(value); }

bool is_subnormal(float value) { return std::fpclassify(value) == FP_SUBNORMAL; }

// Writes one report line: label, value with decimals, unit.
void report_line(std::string& out, std::string_view label, float value, int decimals,
                 std::string_view unit) {
  char digits[fixed_capacity(8)];
  out += label;
  out += print_fixed(value, decimals, digits);
  out += unit;
}

int reject(std::string& out, std::string_view message) {
  out += message;
  return 1;
}

}  // namespace

int run(int argc, const char* const argv[], std::string& out) {
  if (asks_for_help(argc, argv)) {
    usage(out);
    return 0;
  }

  const float volts = static_cast<float>(read_parameter(argv[1]));
  const float current = static_cast<float>(read_parameter(argv[2]) / kMilliampsPerAmp);
  if (!(current > 0)) return reject(out, kCurrentMessage);  // NaN fails too

  float cyc_rate = kDefaultCycleRate;
  if (argc == 4) {
    cyc_rate = static_cast<float>(read_parameter(argv[3]) / kHertzPerMegahertz);
    if (!(cyc_rate > 0)) return reject(out, kCycleRateMessage);
  }

  if (volts == 0) return reject(out, kZeroVoltageMessage);
  if (std::isnan(volts) || is_subnormal(volts) || out_of_range(current) || out_of_range(cyc_rate)) {
    return reject(out, kRangeMessage);
  }

  const float imped = static_cast<float>(static_cast<double>(volts) / current);
  const float cap = static_cast<float>(1.0 / ((imped * kTwoPi) * cyc_rate));
  const float watts = static_cast<float>(static_cast<double>(volts) * current);
  if (std::isfinite(volts) && (out_of_range(imped) || out_of_range(cap) || out_of_range(watts))) {
    return reject(out, kRangeMessage);
  }

  report_line(out, "\nTransformer impedence  : ", imped, 3, " ohm(s)\n");
  report_line(out, "Matched capacitance    : ", cap, 8, " uF\n");
  report_line(out, "Wattage                : ", watts, 2, " watts\n");
  return 0;
}

}  // namespace neocap
