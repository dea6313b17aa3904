// Code-page conversions of a big text: 16 MiB (as code page 936 bytes) of Chinese and ASCII lines,
// to code page 936 and back, as the window converts a text box's content.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "codepage/CodePage.h"

namespace {

constexpr std::size_t TextBytes = 16 << 20;

// Lines of GB2312 Chinese characters (two bytes each) and ASCII words, with CR LF line breaks.
const std::u16string& MixedText() {
    static const std::u16string text = [] {
        std::mt19937 random(936);
        std::string bytes;
        while (bytes.size() < TextBytes) {
            for (int word = 0; word < 8; ++word) {
                if (random() % 2 == 0) {
                    for (int k = 0; k < 4; ++k) {
                        bytes += static_cast<char>(0xB0 + random() % 0x28);  // GB2312 levels 1 and 2
                        bytes += static_cast<char>(0xA1 + random() % 0x5E);
                    }
                } else {
                    bytes += "word";
                    bytes += static_cast<char>('0' + random() % 10);
                }
                bytes += ' ';
            }
            bytes += "\r\n";
        }
        return CodePage::FromAnsi(bytes, 936);
    }();
    return text;
}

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
