#include "CipherRun.h"

#include <array>
#include <cstring>
#include <span>
#include <stdexcept>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {

CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction) {
    Unit_Quorvel::KeyBlock key = Unit_Quorvel::FoldKey(keyText);
    Unit_Quorvel::BuildSubkeys(key, direction);
    explicit_bzero(key.data(), key.size());
}

CipherRun::~CipherRun() {
    Unit_Quorvel::BuildSubkeys(Unit_Quorvel::KeyBlock{}, Unit_Quorvel::ForEncryption);
    Unit_Quorvel::Block zero{};
    Unit_Quorvel::CipherBlock(zero, zero);  // overwrites the work arrays that held the last block
}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) {
    HexBlocks::AppendEncipheredHex(ansi, Unit_Quorvel::CipherBlocks, hex);
}

void CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) {
    std::array<Unit_Quorvel::Block, HexBlocks::ChunkBlocks> chunk;
    while (!digits.empty()) {
        const std::string_view piece = digits.substr(0, HexBlocks::ChunkBlocks * HexBlocks::BlockDigits);
        const std::span<Unit_Quorvel::Block> blocks(chunk.data(),
                                                    HexBlocks::BlocksFor((piece.size() + 1) / 2));
        if (HexBlocks::ReadHex(piece, blocks) != HexBlocks::AllDigits)
            throw std::invalid_argument("CipherRun: hex digits were not checked");
        Unit_Quorvel::CipherBlocks(blocks);
        ansi.append(reinterpret_cast<const char*>(blocks.data()), blocks.size_bytes());
        digits.remove_prefix(piece.size());
    }
}

}  // namespace QuorvelCli
