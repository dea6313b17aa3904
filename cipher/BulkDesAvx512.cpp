// The bulk engine's AVX-512 path: 512-bit words, 512 blocks a batch, each Mux one three-input
// instruction. Compiled with -mavx512f.
#include <immintrin.h>

#include "cipher/BulkDesPaths.h"
#include "cipher/DesBlock.h"
#include "cipher/DesTables.h"

namespace BulkDes::Paths {
namespace {

typedef std::uint64_t Word __attribute__((vector_size(64)));

// 0xCA: the truth table of s ? a : b over (s, a, b).
[[gnu::always_inline]] inline Word Mux(Word s, Word a, Word b) {
    return (Word)_mm512_ternarylogic_epi64((__m512i)s, (__m512i)a, (__m512i)b, 0xCA);
}

#include "cipher/BulkDesRounds.inc"

}  // namespace

void RunAvx512(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches) {
    RunBatches(keys, in, out, batches);
}

}  // namespace BulkDes::Paths
