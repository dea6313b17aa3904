#include "CipherRun.h"

#include <array>
#include <cstring>

#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

using Unit_Quorvel::Block;

constexpr std::size_t BlockSize = 8;

constexpr std::uint8_t DigitValue(char digit) {
    return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
}

}  // namespace

CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction) {
    Unit_Quorvel::KeyBlock key = Unit_Quorvel::FoldKey(keyText);
    Unit_Quorvel::BuildSubkeys(key, direction);
    explicit_bzero(key.data(), key.size());
}

CipherRun::~CipherRun() {
    Unit_Quorvel::BuildSubkeys(Unit_Quorvel::KeyBlock{}, Unit_Quorvel::ForEncryption);
    Block zero{};
    Unit_Quorvel::CipherBlock(zero, zero);  // overwrites the work arrays that held the last block
}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) {
    constexpr char Digits[] = "0123456789ABCDEF";
    const std::size_t blocks = (ansi.size() + BlockSize - 1) / BlockSize;
    std::size_t at = hex.size();
    hex.resize(at + 2 * BlockSize * blocks);
    for (std::size_t start = 0; start < ansi.size(); start += BlockSize) {
        Block block{};  // ECB, last block zero-filled
        ansi.copy(reinterpret_cast<char*>(block.data()), BlockSize, start);
        Unit_Quorvel::CipherBlock(block, block);
        for (const std::uint8_t byte : block) {
            hex[at++] = Digits[byte >> 4];
            hex[at++] = Digits[byte & 15];
        }
    }
}

bool CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) {
    for (std::size_t start = 0; start < digits.size(); start += 2 * BlockSize) {
        Block block{};  // a short last block is zero-filled
        const std::string_view pairs = digits.substr(start, 2 * BlockSize);
        for (std::size_t p = 0; p < pairs.size(); p += 2)
            block[p / 2] =
                p + 1 == pairs.size()
                    ? DigitValue(pairs[p])  // an odd last digit is a byte of its own
                    : static_cast<std::uint8_t>(DigitValue(pairs[p]) << 4 | DigitValue(pairs[p + 1]));
        Unit_Quorvel::CipherBlock(block, block);
        const auto* bytes = reinterpret_cast<const char*>(block.data());
        const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, BlockSize));
        ansi.append(bytes, zero ? static_cast<std::size_t>(zero - bytes) : BlockSize);
        if (zero) return false;
    }
    return true;
}

}  // namespace QuorvelCli
