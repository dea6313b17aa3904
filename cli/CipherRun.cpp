#include "CipherRun.h"

#include <cstring>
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

bool CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) {
    switch (HexBlocks::AppendDeciphered(digits, Unit_Quorvel::CipherBlocks, ansi)) {
        case HexBlocks::Deciphered::Whole:
            return true;
        case HexBlocks::Deciphered::CutAtZero:
            return false;
        case HexBlocks::Deciphered::BadDigit:
            break;
    }
    throw std::invalid_argument("CipherRun: hex digits were not checked");
}

}  // namespace QuorvelCli
