/*
 * Ties one key schedule to the hex layer: both directions hand over a callback that transforms
 * each span of blocks in place through Run, and the results are appended to the caller's string.
 */
#include "CipherRun.h"

#include <span>
#include <stdexcept>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "cipher/Wipe.h"

namespace QuorvelCli {
namespace {

// The folded key, wiped once the schedule is built from it.
struct FoldedKey {
    Unit_Quorvel::KeyBlock key;
    ~FoldedKey() { Wipe::Bytes(key.data(), key.size()); }
};

}  // namespace

// The FoldedKey temporary lives until schedule_ is constructed, then its destructor wipes the key
// bytes. Keeping it in a named variable would leave them in memory longer.
CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction)
    : schedule_(FoldedKey{Unit_Quorvel::FoldKey(keyText)}.key, direction) {}

void CipherRun::Run(std::span<Unit_Quorvel::Block> blocks) const {
    // Source and destination are the same memory, so the caller's blocks are overwritten.
    auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
    schedule_.Run(bytes, bytes, blocks.size());
}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) const {
    HexBlocks::AppendEncipheredHex(
        ansi, [this](std::span<Unit_Quorvel::Block> blocks) { Run(blocks); }, hex);
}

void CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) const {
    const bool allDigits = HexBlocks::ReadHexChunks(digits, [&](std::span<Unit_Quorvel::Block> blocks) {
        Run(blocks);
        ansi.append(reinterpret_cast<const char*>(blocks.data()), blocks.size_bytes());
    });
    if (!allDigits) throw std::invalid_argument("CipherRun: hex digits were not checked");
}

}  // namespace QuorvelCli
