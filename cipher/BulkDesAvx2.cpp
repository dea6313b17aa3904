// The bulk engine's AVX2 path: 256-bit words, 256 blocks a batch. Compiled with -mavx2.
#include "cipher/BulkDesPaths.h"
#include "cipher/DesBlock.h"
#include "cipher/DesTables.h"

namespace BulkDes::Paths {
namespace {

typedef std::uint64_t Word __attribute__((vector_size(32)));

[[gnu::always_inline]] inline Word Mux(Word s, Word a, Word b) { return b ^ ((a ^ b) & s); }

#include "cipher/BulkDesRounds.inc"

}  // namespace

void RunAvx2(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches) {
    RunBatches(keys, in, out, batches);
}

}  // namespace BulkDes::Paths
