// The real window, offscreen: from a click on encrypt or decrypt to the result set and painted,
// for 1 MiB and 16 MiB of text (median of five runs); start-up to the window shown; working with a
// 16 MiB hex line; resident memory after 1, 2 and 6 encrypt clicks on a 50 MB text; paste, encrypt,
// decrypt and copy of one long line and of many short lines, of Chinese and ASCII or of ASCII alone,
// each step's time and peak memory.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/StartUp.h"
#include "app/TMemo.h"
#include "app/Unit1.h"
#include "tests/app/ErrorBoxAnswer.h"

namespace {

constexpr std::int64_t MiB = 1 << 20;
constexpr int CommandTimeout = 10 * 60 * 1000;  // milliseconds; far beyond the slowest command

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
    // A click, waited for to its end: a big text's command runs on a thread of its own.
    void Click(const char* button) {
        QSignalSpy ended(form.get(), &TForm1::CommandEnded);
        form->findChild<QPushButton*>(button)->click();
        if (ended.isEmpty() && !ended.wait(CommandTimeout)) std::abort();
        QCoreApplication::processEvents();  // the result box laid out and painted
    }
    // A paste into the content box, waited for to its end: a big one goes in on a thread of its own.
    void Paste() {
        Memo1->paste();
        WaitWhileBusy(Memo1);
    }
    // Copying the whole result box, as a user sends the hex on; a big copy is joined on a thread of its own.
    void Copy() {
        Memo2->selectAll();
        Memo2->copy();
        WaitWhileBusy(Memo2);
    }
    static void WaitWhileBusy(TMemo* box) {
        QSignalSpy changed(box, &TMemo::BusyChanged);
        while (box->Busy())
            if (!changed.wait(CommandTimeout)) std::abort();
        QCoreApplication::processEvents();  // the box laid out and painted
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

// One of the process's figures from /proc/self/status (Linux), in MB.
double StatusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string name; status >> name;) {
        long kilobytes = 0;
        if (name == field + ":" && status >> kilobytes) return double(kilobytes) * 1024 / 1e6;
        status.ignore(1 << 10, '\n');
    }
    return 0;
}

// The longest time the window's thread went without handling an event: a timer that ought to fire
// every few milliseconds, and the longest gap between its ticks.
class LongestPause {
public:
    LongestPause() {
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const auto now = std::chrono::steady_clock::now();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
        });
        tick_.start(TickEvery);
    }
    // Up to now, in seconds.
    double Seconds() {
        tick_.stop();
        const std::chrono::duration<double> longest =
            std::max(longest_, std::chrono::steady_clock::now() - last_);
        return longest.count();
    }

private:
    static constexpr int TickEvery = 5;  // ms
    QTimer tick_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration longest_{};
};

// Runs one step of the window's work, recording its wall-clock time in seconds, the longest time in
// it that the window answered nothing, and the peak of its resident memory above `idleMegabytes`
// (the kernel's high-water mark, set back to the current resident size before the step). Returns
// whether an error box came up (and was answered).
template <class Step>
bool Measure(benchmark::State& state, const std::string& name, double idleMegabytes, Step step) {
    const ErrorBoxAnswer box;
    std::ofstream("/proc/self/clear_refs") << "5";
    const auto start = std::chrono::steady_clock::now();
    LongestPause pause;
    step();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    state.counters[name + "_s"] = seconds.count();
    state.counters[name + "_unanswered_s"] = pause.Seconds();
    state.counters[name + "_MB"] = StatusMegabytes("VmHWM") - idleMegabytes;
    return !box.Message().isEmpty();
}

// About the given size in bytes of code page 936 in 16-byte pieces of Chinese and ASCII
// ("加密解密 text7" and CR LF), or of ASCII alone ("encrypts text7" and CR LF): many short lines, or
// with ", " in place of the line breaks, one line.
QString Pieces(std::int64_t ansiBytes, bool shortLines, bool asciiOnly) {
    const QString head = asciiOnly ? QStringLiteral("encrypts text")   // 13 bytes
                                   : QStringLiteral("加密解密 text");  // 8 + 5 bytes
    const QString tail = shortLines ? QStringLiteral("\r\n") : QStringLiteral(", ");
    QString text;
    text.reserve(ansiBytes / 16 * (head.size() + 1 + tail.size()));
    for (std::int64_t piece = 0; piece < ansiBytes / 16; ++piece)
        text += head + QChar(char16_t(u'0' + piece % 10)) + tail;
    return text;
}

// What a user does with a big text: paste it into the content box, encrypt, decrypt, copy the hex. Memory is
// counted above the idle window holding the text on its clipboard (in real use another program's
// copy). The text stays inside the code page, so no box should come up; any that does is answered
// and the run marked as failed.
void PasteEncryptDecrypt(benchmark::State& state) {
    const bool shortLines = state.range(1) != 0;
    const bool asciiOnly = state.range(2) != 0;
    for (auto _ : state) {
        Window window;
        QGuiApplication::clipboard()->setText(Pieces(state.range(0), shortLines, asciiOnly));
        const QString text = QGuiApplication::clipboard()->text();
        QCoreApplication::processEvents();
        malloc_trim(0);  // making the text: the heap it freed is not the window's
        const double idle = StatusMegabytes("VmRSS");
        int boxes = 0;
        boxes += Measure(state, "paste", idle, [&] {
            window.Memo1->selectAll();  // in place of the prompt
            window.Paste();
        });
        boxes += Measure(state, "encrypt", idle, [&] { window.Click("Button1"); });
        boxes += Measure(state, "decrypt", idle, [&] { window.Click("Button2"); });
        boxes += Measure(state, "copy", idle, [&] { window.Copy(); });
        state.counters["text_MB"] = double(state.range(0)) / 1e6;
        if (boxes > 0)
            state.SkipWithError("a box came up");
        else if (window.Memo1->Text() != text)
            state.SkipWithError("the decrypted text differs from the pasted one");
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
// Arguments: the text's size in code page 936 bytes; 1 for lines of 16 bytes, 0 for one line; 1 for
// ASCII alone (two bytes of UTF-16 a byte, the most a box's document holds), 0 for Chinese and ASCII.
BENCHMARK(PasteEncryptDecrypt)
    ->ArgsProduct({{MiB, 16 * MiB, 64 * MiB}, {0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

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
