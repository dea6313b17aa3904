// Code-page conversions of a big text: 16 MiB (as code page 936 bytes) of Chinese and ASCII lines,
// to code page 936 and back, as the window converts a text box's content.
#include <benchmark/benchmark.h>

#include <string>

#include "MixedText.h"
#include "codepage/CodePage.h"

namespace {

void ToAnsi936(benchmark::State& state) {
    const std::u16string& text = MixedText();
    std::size_t bytes = 0;
    for (auto _ : state) bytes += CodePage::ToAnsi(text, 936).size();
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void FromAnsi936(benchmark::State& state) {
    const std::string bytes = CodePage::ToAnsi(MixedText(), 936);
    for (auto _ : state) benchmark::DoNotOptimize(CodePage::FromAnsi(bytes, 936));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK(ToAnsi936)->Unit(benchmark::kMillisecond);
BENCHMARK(FromAnsi936)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
