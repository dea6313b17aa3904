// The bulk engine's SSE2 path: 128-bit words, 128 blocks a batch. Compiled with -msse2.
#include "cipher/BulkDesPaths.h"
#include "cipher/DesBlock.h"
#include "cipher/DesTables.h"

namespace BulkDes::Paths {
namespace {

typedef std::uint64_t Word __attribute__((vector_size(16)));

[[gnu::always_inline]] inline Word Mux(Word s, Word a, Word b) { return b ^ ((a ^ b) & s); }

#include "cipher/BulkDesRounds.inc"

}  // namespace

void RunSse2(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches) {
    RunBatches(keys, in, out, batches);
}

}  // namespace BulkDes::Paths
