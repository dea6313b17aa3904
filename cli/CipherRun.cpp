#include "CipherRun.h"

#include <array>
#include <cstring>
#include <span>
#include <stdexcept>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

// The folded key, wiped once the schedule is built from it.
struct FoldedKey {
    Unit_Quorvel::KeyBlock key;
    ~FoldedKey() { explicit_bzero(key.data(), key.size()); }
};

}  // namespace

CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction)
    : schedule_(FoldedKey{Unit_Quorvel::FoldKey(keyText)}.key, direction) {}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) const {
    HexBlocks::AppendEncipheredHex(
        ansi,
        [this](std::span<Unit_Quorvel::Block> blocks) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
            schedule_.Run(bytes, bytes, blocks.size());
        },
        hex);
}

void CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) const {
    std::array<Unit_Quorvel::Block, HexBlocks::ChunkBlocks> chunk;
    while (!digits.empty()) {
        const std::string_view piece = digits.substr(0, HexBlocks::ChunkBlocks * HexBlocks::BlockDigits);
        const std::span<Unit_Quorvel::Block> blocks(chunk.data(),
                                                    HexBlocks::BlocksFor((piece.size() + 1) / 2));
        if (HexBlocks::ReadHex(piece, blocks) != HexBlocks::AllDigits)
            throw std::invalid_argument("CipherRun: hex digits were not checked");
        auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
        schedule_.Run(bytes, bytes, blocks.size());
        ansi.append(reinterpret_cast<const char*>(bytes), blocks.size_bytes());
        digits.remove_prefix(piece.size());
    }
}

}  // namespace QuorvelCli
