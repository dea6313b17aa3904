/*
 * Picks the word width for bulk DES at run time and feeds blocks to the matching batch runner. A
 * table indexed by Path ties each width to its name, lane count and entry point; build flags and
 * processor checks decide which rows are offered. A Schedule checks its path against those,
 * expands the key once into full-word masks, and then Run only reads them, handing whole batches
 * straight to the runner and padding what is left over.
 */
#include "cipher/BulkDes.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "cipher/BulkDesPaths.h"
#include "cipher/DesKeySchedule.h"
#include "cipher/Wipe.h"

namespace BulkDes {
namespace {

struct PathRow {
    Path path;
    std::string_view name;
    std::size_t lanes;  // 64-bit lanes in the word: 64 blocks each a batch
    Paths::BatchRunner run;
    bool built;  // compiled into this program (only x86 builds have the vector paths)
};

#ifndef QUORVEL_DES_SSE2
#define QUORVEL_DES_SSE2 0
#endif
#ifndef QUORVEL_DES_AVX2
#define QUORVEL_DES_AVX2 0
#endif
#ifndef QUORVEL_DES_AVX512
#define QUORVEL_DES_AVX512 0
#endif

// A path left out of the build never runs: its row keeps the portable entry point.
constexpr PathRow PathTable[] = {
    {Path::Portable, "portable", 1, Paths::RunPortable, true},
#if QUORVEL_DES_SSE2
    {Path::Sse2, "sse2", 2, Paths::RunSse2, true},
#else
    {Path::Sse2, "sse2", 2, Paths::RunPortable, false},
#endif
#if QUORVEL_DES_AVX2
    {Path::Avx2, "avx2", 4, Paths::RunAvx2, true},
#else
    {Path::Avx2, "avx2", 4, Paths::RunPortable, false},
#endif
#if QUORVEL_DES_AVX512
    {Path::Avx512, "avx512", 8, Paths::RunAvx512, true},
#else
    {Path::Avx512, "avx512", 8, Paths::RunPortable, false},
#endif
};

// The enumerator's value is the index, unchecked, so the table's rows must stay in the order of
// Path.
const PathRow& RowOf(Path path) { return PathTable[static_cast<std::size_t>(path)]; }

bool ProcessorRuns(Path path) {
#if QUORVEL_DES_SSE2 || QUORVEL_DES_AVX2 || QUORVEL_DES_AVX512
    // Fills in the processor data that __builtin_cpu_supports reads; needed if this runs before
    // the program's constructors have, and harmless to repeat.
    __builtin_cpu_init();
    switch (path) {
        case Path::Portable:
            return true;
        case Path::Sse2:
            return __builtin_cpu_supports("sse2");
        case Path::Avx2:
            return __builtin_cpu_supports("avx2");
        case Path::Avx512:
            return __builtin_cpu_supports("avx512f");
    }
    return false;
#else
    return path == Path::Portable;
#endif
}

std::vector<Path> FindAvailablePaths() {
    std::vector<Path> paths;
    // Table order makes the result narrowest first. A row not built is left out even where the
    // processor has its instructions, since its runner is only the portable one.
    for (const PathRow& row : PathTable)
        if (row.built && ProcessorRuns(row.path)) paths.push_back(row.path);
    return paths;
}

bool IsAvailable(Path path) {
    for (const Path available : AvailablePaths())
        if (available == path) return true;
    return false;
}

}  // namespace

std::string_view PathName(Path path) { return RowOf(path).name; }

// Matches the exact lower-case name and also finds paths that can't run here; the Schedule
// constructor is what rejects those.
std::optional<Path> PathNamed(std::string_view name) {
    for (const PathRow& row : PathTable)
        if (row.name == name) return row.path;
    return std::nullopt;
}

std::span<const Path> AvailablePaths() {
    // Found on the first call and kept, so the spans given out stay valid after the call.
    static const std::vector<Path> paths = FindAvailablePaths();
    return paths;
}

std::size_t BatchBlocks(Path path) { return 64 * RowOf(path).lanes; }

Schedule::Schedule(const Des::KeyBlock& key, std::uint8_t direction, Path path) : path_(path) {
    if (!IsAvailable(path))
        throw std::invalid_argument("BulkDes: path " + std::string(PathName(path)) + " unavailable");
    // C0 D0 through PC-1, then each subkey bit from its place there: a word of all ones or all zero.
    std::array<std::uint64_t, 57> c0d0;
    DesKeySchedule::PermutedChoice1(key, c0d0);
    DesKeySchedule::ForEachSubkeyBit(direction, [&](std::size_t round, std::size_t j, std::size_t place) {
        // Rounds and bits arrive counted from 1. Subtracting from zero turns a bit into a mask: 0
        // stays 0, and 1 wraps round to 64 ones.
        keyBits_[round - 1][j - 1] = 0 - c0d0[place];
    });
    // These words hold the key's bits as plainly as the subkeys do, so they don't stay on the
    // stack.
    Wipe::Span(std::span(c0d0));
}

Schedule::~Schedule() { Wipe::Bytes(keyBits_, sizeof keyBits_); }

// For example, 300 blocks on the SSE2 path (128 a batch) make 2 whole batches, and the other 44
// blocks, 352 bytes, go through the tail. With no blocks at all, neither pointer is read or
// written.
void Schedule::Run(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const {
    const PathRow& row = RowOf(path_);
    const std::size_t batch = BatchBlocks(path_);
    const std::size_t whole = blocks / batch;
    if (whole > 0) row.run(keyBits_, in, out, whole);

    // The last blocks, as a batch of their own zero-filled to its size.
    const std::size_t rest = 8 * (blocks - whole * batch);
    if (rest == 0) return;
    // Room for one batch of the widest path, 512 blocks; a path with more than 8 lanes would
    // overrun it.
    alignas(64) std::uint8_t tail[8 * 512];
    std::memcpy(tail, in + 8 * whole * batch, rest);
    // The runner reads a full batch, so the unused part must hold defined bytes. Their results are
    // not copied out.
    std::memset(tail + rest, 0, 8 * batch - rest);
    row.run(keyBits_, tail, tail, 1);
    std::memcpy(out + 8 * whole * batch, tail, rest);
    Wipe::Bytes(tail, rest);
}

}  // namespace BulkDes
