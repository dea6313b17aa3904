// The hex text layer alone, beside memcpy of the same bytes: writing and reading hex a chunk at a
// time, as the ciphers' streams do, and the command line's hex reader on one long line of digits
// and on lines of 64.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cipher/HexBlocks.h"
#include "cli/text/HexReader.h"

namespace {

using HexBlocks::Block;
using HexBlocks::ChunkBlocks;

// Bytes before they become hex: at two digits a byte, the texts here hold 33,554,432 digits.
// Divided by the block size it must give a multiple of ChunkBlocks, because the loops below take
// whole chunks with subspan, which doesn't shorten a count that runs past the end.
constexpr std::size_t TextBytes = 16 << 20;

std::vector<Block> RandomBlocks() {
    // The fixed seed gives each benchmark and each run the same bytes, so their times can be
    // compared.
    std::mt19937_64 random(1);
    std::vector<Block> blocks(TextBytes / HexBlocks::BlockSize);
    for (Block& block : blocks)
        for (std::uint8_t& byte : block) byte = static_cast<std::uint8_t>(random());
    return blocks;
}

std::string HexOf(const std::vector<Block>& blocks) {
    std::string hex;
    HexBlocks::AppendHex(blocks, hex);
    return hex;
}

// Bytes per second count the hex digits.
void SetDigitsProcessed(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * std::int64_t{2 * TextBytes});
}

void MemcpyOfTheDigits(benchmark::State& state) {
    const std::string hex = HexOf(RandomBlocks());
    // Allocated and filled before the loop, so that neither the allocation nor the first touch of
    // its memory is timed.
    std::string copy(hex.size(), '\0');
    for (auto _ : state) {
        std::memcpy(copy.data(), hex.data(), hex.size());
        benchmark::DoNotOptimize(copy.data());
    }
    SetDigitsProcessed(state);
}

void WriteHex(benchmark::State& state) {
    const std::vector<Block> blocks = RandomBlocks();
    std::string hex(2 * TextBytes, '\0');
    for (auto _ : state) {
        for (std::size_t b = 0; b < blocks.size(); b += ChunkBlocks)
            HexBlocks::WriteHex(std::span(blocks).subspan(b, ChunkBlocks), &hex[b * HexBlocks::BlockDigits]);
        benchmark::DoNotOptimize(hex.data());
    }
    SetDigitsProcessed(state);
}

void ReadHex(benchmark::State& state) {
    const std::string hex = HexOf(RandomBlocks());
    std::vector<Block> blocks(TextBytes / HexBlocks::BlockSize);
    const std::string_view digits = hex;
    for (auto _ : state) {
        // The return value goes to DoNotOptimize as well as the blocks, so the compiler can't drop
        // the work that yields it.
        for (std::size_t b = 0; b < blocks.size(); b += ChunkBlocks)
            benchmark::DoNotOptimize(HexBlocks::ReadHex(
                digits.substr(b * HexBlocks::BlockDigits, ChunkBlocks * HexBlocks::BlockDigits),
                std::span(blocks).subspan(b, ChunkBlocks)));
        benchmark::DoNotOptimize(blocks.data());
    }
    SetDigitsProcessed(state);
}

// The command line reads 256 KiB at a time.
void CliHexReader(benchmark::State& state, std::size_t lineDigits) {
    const std::string hex = HexOf(RandomBlocks());
    std::string text;
    // With npos, append takes all of hex and `at` jumps to the largest size_t, so the loop ends
    // after one line. With 64 it makes 524,288 lines, each with its line break.
    for (std::size_t at = 0; at < hex.size(); at += lineDigits) text.append(hex, at, lineDigits) += '\n';
    std::string digits;
    // Room for as many characters as the input has, line breaks included, so that growing the
    // string isn't timed.
    digits.reserve(text.size());
    for (auto _ : state) {
        // A new reader for each pass, so nothing carries over from the last one. The pieces cut
        // lines anywhere: at 65 characters a line, the first 262,144 end just before a line break,
        // the second piece one digit sooner.
        QuorvelCli::HexReader reader;
        digits.clear();
        for (std::size_t at = 0; at < text.size(); at += 256 << 10)
            reader.Feed(std::string_view(text).substr(at, 256 << 10), digits);
        benchmark::DoNotOptimize(digits.data());
    }
    // Line breaks aren't counted, so the rate for lines of 64 is per digit, as in the other
    // benchmarks.
    SetDigitsProcessed(state);
}

BENCHMARK(MemcpyOfTheDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteHex)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadHex)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CliHexReader, OneLine, std::string::npos)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CliHexReader, LinesOf64, 64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
