#include "CipherRun.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cipher/Unit_Quorvel.h"

namespace QuorvelCli {
namespace {

constexpr std::size_t BlockSize = 8;
constexpr std::size_t ChunkBlocks = 512;  // blocks handed to the engine at a time: one AVX-512 batch

// Two uppercase digits for each byte value, high digit first.
constexpr std::array<std::array<char, 2>, 256> MakeHexPairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::array<char, 2>, 256> pairs{};
    for (int b = 0; b < 256; ++b) pairs[b] = {digits[b >> 4], digits[b & 15]};
    return pairs;
}
constexpr auto HexPairs = MakeHexPairs();

constexpr std::uint8_t DigitValue(char digit) {
    return static_cast<std::uint8_t>(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
}

}  // namespace

// The folded key, wiped once the schedule is built from it.
struct FoldedKey {
    Unit_Quorvel::KeyBlock key;
    ~FoldedKey() { explicit_bzero(key.data(), key.size()); }
};

CipherRun::CipherRun(std::string_view keyText, std::uint8_t direction)
    : schedule_(FoldedKey{Unit_Quorvel::FoldKey(keyText)}.key, direction) {}

void CipherRun::AppendHex(std::string_view ansi, std::string& hex) const {
    std::size_t at = hex.size();
    hex.resize(at + 2 * BlockSize * ((ansi.size() + BlockSize - 1) / BlockSize));
    alignas(64) std::uint8_t chunk[ChunkBlocks * BlockSize];
    while (!ansi.empty()) {
        const std::size_t bytes = std::min(ansi.size(), sizeof chunk);
        const std::size_t blocks = (bytes + BlockSize - 1) / BlockSize;
        std::memcpy(chunk, ansi.data(), bytes);
        std::memset(chunk + bytes, 0, blocks * BlockSize - bytes);  // ECB, last block zero-filled
        schedule_.Run(chunk, chunk, blocks);
        for (std::size_t i = 0; i < blocks * BlockSize; ++i, at += 2)
            std::memcpy(&hex[at], HexPairs[chunk[i]].data(), 2);
        ansi.remove_prefix(bytes);
    }
}

bool CipherRun::AppendDeciphered(std::string_view digits, std::string& ansi) const {
    alignas(64) std::uint8_t chunk[ChunkBlocks * BlockSize];
    while (!digits.empty()) {
        const std::string_view piece = digits.substr(0, 2 * sizeof chunk);
        const std::size_t bytes = (piece.size() + 1) / 2;
        const std::size_t blocks = (bytes + BlockSize - 1) / BlockSize;
        for (std::size_t i = 0; i < piece.size() / 2; ++i)
            chunk[i] =
                static_cast<std::uint8_t>(DigitValue(piece[2 * i]) << 4 | DigitValue(piece[2 * i + 1]));
        if (piece.size() % 2 != 0)
            chunk[bytes - 1] = DigitValue(piece.back());            // an odd last digit is a byte of its own
        std::memset(chunk + bytes, 0, blocks * BlockSize - bytes);  // a short last block is zero-filled
        schedule_.Run(chunk, chunk, blocks);
        const auto* text = reinterpret_cast<const char*>(chunk);
        const auto* zero = static_cast<const char*>(std::memchr(text, 0, blocks * BlockSize));
        ansi.append(text, zero ? static_cast<std::size_t>(zero - text) : blocks * BlockSize);
        if (zero) return false;
        digits.remove_prefix(piece.size());
    }
    return true;
}

}  // namespace QuorvelCli
