// Reading time against text length: it must grow linearly, whatever the text is made of.
#include <benchmark/benchmark.h>

#include <string>

#include "read_number.hpp"

namespace {

std::string digits_text(std::size_t length) { return std::string(length, '7'); }
std::string zeros_text(std::size_t length) { return std::string(length - 1, '0') + "5"; }
std::string exponent_text(std::size_t length) { return "1e" + std::string(length - 2, '3'); }

template <std::string (*make_text)(std::size_t)>
void read_text(benchmark::State& state) {
  const std::string text = make_text(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(neocap::read_number(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

BENCHMARK(read_text<digits_text>)->Name("digits")->RangeMultiplier(10)->Range(100'000, 10'000'000);
BENCHMARK(read_text<zeros_text>)->Name("zeros")->RangeMultiplier(10)->Range(100'000, 10'000'000);
BENCHMARK(read_text<exponent_text>)
    ->Name("exponent")
    ->RangeMultiplier(10)
    ->Range(100'000, 10'000'000);

}  // namespace

BENCHMARK_MAIN();
