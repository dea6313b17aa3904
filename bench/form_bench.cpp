// The window's commands in the form layer beside the bare path that they wrap (the code-page
// conversions and the cipher alone), on 16 MiB of Chinese and ASCII lines in code page 936: what
// the checks cost that make them lossless or loud. Encrypt checks that the text comes back (when
// it does, and when a character in every line doesn't); decrypt reads hex with line breaks, which
// the bare path can't read, so it gets the same hex as one line. The streamed commands read the
// same text in pieces of 1 Mi units and give their result to a sink that only counts it; beside the
// time, `heap_MiB` is the most heap (glibc's mallinfo2) that a command held beyond what it started
// with: for the whole-view ones when they return, result included; for the streamed ones at each
// result piece, the sink keeping nothing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <string>

#include "MixedText.h"
#include "cipher/Unit_Quorvel.h"
#include "codepage/CodePage.h"
#include "form/FormCommands.h"

namespace {

constexpr char16_t Key[] = u"密钥 key";

// The text with a character that code page 936 lacks at the start of every line.
const std::u16string& LossyText() {
    static const std::u16string text = [] {
        std::u16string lossy;
        for (const char16_t unit : MixedText()) {
            lossy += unit;
            if (unit == u'\n') lossy += u'ש';
        }
        return lossy;
    }();
    return text;
}

// The text's hex in lines of 64 digits, as from an e-mail.
const std::u16string& HexLines() {
    static const std::u16string lines = [] {
        const std::string hex = FormCommands::Encrypt(MixedText(), Key, 936).text;
        std::u16string wrapped;
        for (std::size_t at = 0; at < hex.size(); at += 64) {
            const std::string_view line = std::string_view(hex).substr(at, 64);
            wrapped.append(line.begin(), line.end());
            wrapped += u"\r\n";
        }
        return wrapped;
    }();
    return lines;
}

// Heap in use, in small blocks and in mapped ones.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// The most heap that the commands of a benchmark held beyond their start, as a counter in MiB.
class HeapPeak {
public:
    void Start() { start_ = HeapInUse(); }
    void Sample() { peak_ = std::max(peak_, HeapInUse() - start_); }
    void Report(benchmark::State& state) const { state.counters["heap_MiB"] = peak_ / (1 << 20); }

private:
    double start_ = 0, peak_ = 0;
};

// A box read in pieces of 1 Mi units, as a window reads its document.
FormCommands::TextPieces PiecesOf(std::u16string_view text) {
    return FormCommands::PiecesOf(text, std::size_t{1} << 20);
}

void BareEncrypt(benchmark::State& state) {
    const std::u16string& text = MixedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            Unit_Quorvel::EncryptToHex(CodePage::ToAnsi(text, 936), CodePage::ToAnsi(Key, 936)));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

void FormEncrypt(benchmark::State& state) {
    const std::u16string& text = state.range(0) == 0 ? MixedText() : LossyText();
    HeapPeak heap;
    for (auto _ : state) {
        heap.Start();
        const FormCommands::HexOutcome outcome = FormCommands::Encrypt(text, Key, 936);
        heap.Sample();
        benchmark::DoNotOptimize(outcome);
    }
    heap.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

void StreamedEncrypt(benchmark::State& state) {
    const std::u16string& text = MixedText();
    HeapPeak heap;
    for (auto _ : state) {
        std::size_t digits = 0;
        heap.Start();
        benchmark::DoNotOptimize(FormCommands::Encrypt(PiecesOf(text), text.size(), Key, 936,
                                                       FormTexts::Language::English, {},
                                                       [&](std::string_view hex) {
                                                           digits += hex.size();
                                                           heap.Sample();
                                                       }));
        benchmark::DoNotOptimize(digits);
    }
    heap.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

// The hex as one line, which is all that the bare path reads.
void BareDecrypt(benchmark::State& state) {
    const std::string digits = FormCommands::Encrypt(MixedText(), Key, 936).text;
    const std::u16string hex(digits.begin(), digits.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(CodePage::FromAnsi(
            Unit_Quorvel::DecryptFromHex(CodePage::ToAnsi(hex, 936), CodePage::ToAnsi(Key, 936)), 936));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

void FormDecrypt(benchmark::State& state) {
    const std::u16string& hex = HexLines();
    HeapPeak heap;
    for (auto _ : state) {
        heap.Start();
        const FormCommands::TextOutcome outcome = FormCommands::Decrypt(hex, Key, 936);
        heap.Sample();
        benchmark::DoNotOptimize(outcome);
    }
    heap.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

void StreamedDecrypt(benchmark::State& state) {
    const std::u16string& hex = HexLines();
    HeapPeak heap;
    for (auto _ : state) {
        std::size_t units = 0;
        heap.Start();
        benchmark::DoNotOptimize(FormCommands::Decrypt(PiecesOf(hex), hex.size(), Key, 936,
                                                       FormTexts::Language::English, {},
                                                       [&](std::u16string_view text) {
                                                           units += text.size();
                                                           heap.Sample();
                                                       }));
        if (units != MixedText().size()) state.SkipWithError("the text didn't come back whole");
    }
    heap.Report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TextBytes));
}

BENCHMARK(BareEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(FormEncrypt)->ArgName("lossy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BareDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(FormDecrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(StreamedDecrypt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
