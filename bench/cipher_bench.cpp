// The cipher beside OpenSSL's DES in one run: time per block, and MB/s of the hex text layer
// beside OpenSSL DES-ECB plus a plain hex encoder on the same text. Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cipher/BulkDes.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"

namespace {

using namespace Unit_Quorvel;

// Shared by the block benchmarks on both sides, so their times differ by engine and not by key.
const KeyBlock Key = {0x13, 0x34, 0x57, 0x79, 0x9B, 0xBC, 0xDF, 0xF1};
const std::string KeyText = "benchmark key";

// The fixed seed gives the same text for a given size on every run, so both sides encrypt equal
// input. random() % 95 is 0 to 94, which makes characters 32 to 126.
std::string Text(std::size_t bytes) {
    std::mt19937 random(1);
    std::string text(bytes, '\0');
    for (auto& c : text) c = static_cast<char>(' ' + random() % 95);  // printable: no zero byte
    return text;
}

// CipherBlock takes no key, so BuildSubkeys has to come first; it stays outside the loop and its
// cost is not timed. Each result is the next input, so the blocks form a chain and cannot overlap.
void QuorvelBlock(benchmark::State& state) {
    BuildSubkeys(Key, ForEncryption);
    Block block = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        CipherBlock(block, block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same chain from the same starting block, so the two times compare directly.
void OpenSslBlock(benchmark::State& state) {
    const OpenSslDes::Cipher peer(Key);
    Block block = {1, 2, 3, 4, 5, 6, 7, 8};
    for (auto _ : state) {
        block = peer.Encrypt(block);
        benchmark::DoNotOptimize(block);
    }
    state.SetItemsProcessed(state.iterations());
}

// The bulk engine on 64 KiB runs, one path forced; time per block.
constexpr std::size_t BulkRunBlocks = 8192;

// Works in place on 8 * 8192 = 65536 bytes. One iteration is 8192 blocks, where the single-block
// benchmarks do one, so its time has to be divided before it is compared.
void BulkDesBlock(benchmark::State& state, BulkDes::Path path) {
    const BulkDes::Schedule schedule(Key, ForEncryption, path);
    std::vector<std::uint8_t> blocks(8 * BulkRunBlocks, 1);
    for (auto _ : state) {
        schedule.Run(blocks.data(), blocks.data(), blocks.size() / 8);
        benchmark::DoNotOptimize(blocks.data());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(blocks.size() / 8));
    state.SetBytesProcessed(state.iterations() * std::int64_t(blocks.size()));
}

// The key text goes in on every call, so whatever EncryptToHex does with it is timed too. The rate
// counts bytes of text, not of hex.
void QuorvelEncryptToHex(benchmark::State& state) {
    const std::string text = Text(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(EncryptToHex(text, KeyText));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslEncryptToHex(benchmark::State& state) {
    const std::string text = Text(state.range(0));
    // FoldKey turns the same key text into the block key, once, before timing starts.
    const OpenSslDes::Cipher peer(FoldKey(KeyText));
    for (auto _ : state) benchmark::DoNotOptimize(HexBytes::ToHex(peer.EncryptZeroFilled(text)));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void QuorvelDecryptFromHex(benchmark::State& state) {
    const std::string hex = EncryptToHex(Text(state.range(0)), KeyText);
    for (auto _ : state) benchmark::DoNotOptimize(DecryptFromHex(hex, KeyText));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void OpenSslDecryptFromHex(benchmark::State& state) {
    // The input comes from EncryptToHex here as well, so both decrypting benchmarks read identical
    // hex; only decoding and decrypting it are timed.
    const std::string hex = EncryptToHex(Text(state.range(0)), KeyText);
    const OpenSslDes::Cipher peer(FoldKey(KeyText));
    for (auto _ : state) benchmark::DoNotOptimize(peer.DecryptCut(HexBytes::FromHex(hex)));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The sizes become part of the run names, 16 * MiB giving "/16777216". main looks the results up
// by those names, so a size changed here must change there too.
constexpr std::int64_t MiB = 1 << 20;

BENCHMARK(QuorvelBlock);
BENCHMARK(OpenSslBlock);
BENCHMARK(QuorvelEncryptToHex)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSslEncryptToHex)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(QuorvelDecryptFromHex)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenSslDecryptFromHex)->Arg(MiB)->Arg(16 * MiB)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each run's CPU time per iteration, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double>
        seconds;  // CPU time per iteration, by run name: steadier than wall time on a busy machine

    // Aggregates such as means are skipped. Times arrive in each benchmark's own unit, and the
    // division brings them to seconds: 5 ms is 5 / 1000 = 0.005. A repeated run overwrites the
    // earlier one, so the last counts.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    void PrintRatio(const std::string& ours, const std::string& theirs) const {
        const auto a = seconds.find(ours), b = seconds.find(theirs);
        // A run left out by a command-line filter has no entry, and its ratio is then skipped.
        if (a == seconds.end() || b == seconds.end()) return;
        std::printf("%-34s %6.2fx the time of %s\n", ours.c_str(), a->second / b->second, theirs.c_str());
    }

    // `ours` runs `blocks` blocks an iteration, `theirs` one.
    void PrintPerBlockRatio(const std::string& ours, double blocks, const std::string& theirs) const {
        // For example, 819.2 us for 8192 blocks is 100 ns a block; against 200 ns that prints
        // 0.500x.
        const auto a = seconds.find(ours), b = seconds.find(theirs);
        if (a == seconds.end() || b == seconds.end()) return;
        std::printf("%-34s %6.3fx the time of %s per block\n", ours.c_str(), a->second / blocks / b->second,
                    theirs.c_str());
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The list of paths comes from a call, so these are registered in a loop, before the run
    // starts. The name must match the one built for the ratios below.
    for (const BulkDes::Path path : BulkDes::AvailablePaths())
        benchmark::RegisterBenchmark(("BulkDesBlock/" + std::string(BulkDes::PathName(path))).c_str(),
                                     BulkDesBlock, path);
    // Initialize takes the flags it knows out of argv, so anything left over is an error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nRatios (same run; lower is better, 1.00 = as fast as OpenSSL):\n");
    reporter.PrintRatio("QuorvelBlock", "OpenSslBlock");
    for (const BulkDes::Path path : BulkDes::AvailablePaths())
        reporter.PrintPerBlockRatio("BulkDesBlock/" + std::string(BulkDes::PathName(path)), BulkRunBlocks,
                                    "OpenSslBlock");
    for (const char* size : {"/1048576", "/16777216"}) {
        reporter.PrintRatio(std::string("QuorvelEncryptToHex") + size,
                            std::string("OpenSslEncryptToHex") + size);
        reporter.PrintRatio(std::string("QuorvelDecryptFromHex") + size,
                            std::string("OpenSslDecryptFromHex") + size);
    }
    benchmark::Shutdown();
}
