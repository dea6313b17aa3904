// The bulk engine's portable path: 64-bit integer words, 64 blocks a batch.
#include "cipher/BulkDesPaths.h"
#include "cipher/DesBlock.h"
#include "cipher/DesTables.h"

namespace BulkDes::Paths {
namespace {

using Word = std::uint64_t;

[[gnu::always_inline]] inline Word Mux(Word s, Word a, Word b) { return b ^ ((a ^ b) & s); }

#include "cipher/BulkDesRounds.inc"

}  // namespace

void RunPortable(const RoundKeys& keys, const std::uint8_t* in, std::uint8_t* out, std::size_t batches) {
    RunBatches(keys, in, out, batches);
}

}  // namespace BulkDes::Paths
