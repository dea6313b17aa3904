// The real window, offscreen: from a click on encrypt or decrypt to the result set and painted,
// for 1 MiB and 16 MiB of text (median of five runs); start-up to the window shown; working with a
// 16 MiB hex line; resident memory after 1, 2 and 6 encrypt clicks on a 50 MB text.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/StartUp.h"
#include "app/TMemo.h"

namespace {

constexpr std::int64_t MiB = 1 << 20;

// Lines of Chinese and ASCII, CR LF between, about the given size in bytes of code page 936.
QString Text(std::int64_t ansiBytes) {
    const QString line =
        QStringLiteral("Quorvel 字符串加密解密器 encrypts this line of text, 第二段 0123456789.\r\n");
    const qsizetype lineBytes = line.size() + 14;  // its 14 Chinese characters take two bytes each
    QString text;
    text.reserve(ansiBytes / lineBytes * line.size() + line.size());
    for (std::int64_t bytes = 0; bytes < ansiBytes; bytes += lineBytes) text += line;
    return text;
}

struct Window {
    std::unique_ptr<TForm1> form = StartUp(*static_cast<TApplication*>(qApp));
    TMemo* Memo1 = form->findChild<TMemo*>("Memo1");
    TMemo* Memo2 = form->findChild<TMemo*>("Memo2");
    Window() { (void)QTest::qWaitForWindowExposed(form.get()); }
    void Click(const char* button) {
        form->findChild<QPushButton*>(button)->click();
        QCoreApplication::processEvents();  // the result box laid out and painted
    }
};

void EncryptClick(benchmark::State& state) {
    Window window;
    window.Memo1->SetText(Text(state.range(0)));
    for (auto _ : state) window.Click("Button1");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void DecryptClick(benchmark::State& state) {
    Window window;
    const QString text = Text(state.range(0));
    window.Memo1->SetText(text);
    window.Click("Button1");
    for (auto _ : state) window.Click("Button2");
    if (window.Memo1->Text() != text) state.SkipWithError("decrypted text differs");
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void StartUpToShown(benchmark::State& state) {
    for (auto _ : state) {
        Window window;
        benchmark::DoNotOptimize(window.form.get());
        state.PauseTiming();
        window.form.reset();
        state.ResumeTiming();
    }
}

// Scrolling through and selecting all of a 16 MiB text's hex line (32 million digits).
void HugeHexLine(benchmark::State& state) {
    Window window;
    window.Memo1->SetText(Text(16 * MiB));
    window.Click("Button1");
    QScrollBar* bar = window.Memo2->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->maximum() * (++step % 7) / 7);
        window.Memo2->selectAll();
        window.Memo2->repaint();
    }
}

// The process's resident memory in MB, from /proc (Linux).
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Clicking encrypt again and again on a big text: what each box keeps for undo must level off.
void RepeatedEncryptMemory(benchmark::State& state) {
    for (auto _ : state) {
        Window window;
        window.Memo1->SetText(Text(state.range(0)));
        state.counters["MB_before"] = ResidentMegabytes();
        for (int click = 1; click <= 6; ++click) {
            window.Click("Button1");
            if (click == 1 || click == 2 || click == 6)
                state.counters["MB_after_" + std::to_string(click)] = ResidentMegabytes();
        }
    }
}

BENCHMARK(EncryptClick)
    ->Arg(MiB)
    ->Arg(16 * MiB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(DecryptClick)
    ->Arg(MiB)
    ->Arg(16 * MiB)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly();
BENCHMARK(StartUpToShown)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HugeHexLine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RepeatedEncryptMemory)->Arg(50'000'000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "zh_CN.UTF-8");  // code page 936, so the Chinese text survives the round trip
    TApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
