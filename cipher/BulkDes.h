// The bulk DES engine: DES-ECB (FIPS 46-3) over many blocks under one key at once, for the
// command line. It gives exactly what Unit_Quorvel's CipherBlock gives, block for block; the
// window keeps CipherBlock.
//
// Bitsliced: a batch of blocks is transposed so that word n holds bit n of every block, one block
// per bit, and the sixteen rounds run as boolean operations on whole words (the S-boxes as
// circuits, DesSBoxCircuits.inc). Words are 64-bit integers (64 blocks a batch) or, where the
// processor has them, SSE2, AVX2 or AVX-512 registers (128, 256, 512 blocks): the caller chooses
// among the paths that AvailablePaths gives.
//
// Constant-time by construction: no branch and no memory address depends on the key or on the
// data. The key enters only as all-ones or all-zero words XORed into the rounds, and every index
// is a constant of the standard. tests/cipher/bulk_des_constant_time.cpp checks it under Valgrind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cipher/DesBlock.h"

namespace BulkDes {

// The word the rounds run on.
enum class Path : std::uint8_t { Portable, Sse2, Avx2, Avx512 };

// "portable", "sse2", "avx2", "avx512".
std::string_view PathName(Path path);
std::optional<Path> PathNamed(std::string_view name);

// The paths this build and this processor can run, narrowest first; Portable is always there.
std::span<const Path> AvailablePaths();

// Blocks per batch of a path: a run of any length costs at least one batch.
std::size_t BatchBlocks(Path path);

// The sixteen subkeys of one key, in the order the rounds use them for one direction, one word per
// key bit (all ones or all zero), and the path that runs them. Wiped when destroyed.
class Schedule {
public:
    // `direction`: Des::ForEncryption or Des::ForDecryption. Throws std::invalid_argument when
    // `path` is not among AvailablePaths().
    Schedule(const Des::KeyBlock& key, std::uint8_t direction, Path path);
    ~Schedule();
    Schedule(const Schedule&) = delete;
    Schedule& operator=(const Schedule&) = delete;

    // Enciphers (or deciphers) `blocks` 8-byte blocks from `in` to `out`, which may be the same
    // place (not otherwise overlapping). Allocates nothing; safe to call from many threads at once.
    void Run(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) const;

private:
    alignas(64) std::uint64_t keyBits_[16][48];  // [round][subkey bit]
    Path path_;
};

}  // namespace BulkDes
