// Inside the bulk DES engine: one entry point per word width, each compiled in its own file with
// the instruction set it needs (BulkDesSse2.cpp, BulkDesAvx2.cpp, BulkDesAvx512.cpp) from the same
// rounds (BulkDesRounds.inc). Only types here: a file built for a wider instruction set must share
// no inline function with the rest of the program, which might otherwise get its copy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace BulkDes::Paths {

using RoundKeys = std::uint64_t[16][48];

// Runs `batches` whole batches of 64 blocks per 64-bit lane of the path's word.
using BatchRunner = void (*)(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out,
                             std::size_t batches);

void RunPortable(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches);
void RunSse2(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches);
void RunAvx2(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches);
void RunAvx512(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches);

}  // namespace BulkDes::Paths
