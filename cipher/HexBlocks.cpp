#include "cipher/HexBlocks.h"

#include <cstring>

namespace HexBlocks {
namespace {

static_assert(sizeof(Block) == 8 && alignof(Block) == 1, "a span of blocks is a run of bytes");

std::uint8_t* BytesOf(std::span<Block> blocks) { return reinterpret_cast<std::uint8_t*>(blocks.data()); }
const std::uint8_t* BytesOf(std::span<const Block> blocks) {
    return reinterpret_cast<const std::uint8_t*>(blocks.data());
}

// The uppercase digit of a value 0..15.
char Digit(std::uint8_t nibble) { return static_cast<char>(nibble + (nibble < 10 ? '0' : 'A' - 10)); }

}  // namespace

void LoadBlocks(std::string_view bytes, std::span<Block> blocks) noexcept {
    if (blocks.empty()) return;  // nor any byte; memcpy and memset take no null pointer
    std::uint8_t* to = BytesOf(blocks);
    if (!bytes.empty()) std::memcpy(to, bytes.data(), bytes.size());
    std::memset(to + bytes.size(), 0, blocks.size_bytes() - bytes.size());  // ECB, last block zero-filled
}

bool AppendUpToZero(std::span<const Block> blocks, std::string& text) {
    if (blocks.empty()) return true;  // memchr takes no null pointer
    const auto* bytes = reinterpret_cast<const char*>(BytesOf(blocks));
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, blocks.size_bytes()));
    text.append(bytes, zero ? static_cast<std::size_t>(zero - bytes) : blocks.size_bytes());
    return zero == nullptr;
}

void WriteHex(std::span<const Block> blocks, char* digits) noexcept {
    const std::uint8_t* bytes = BytesOf(blocks);
    for (std::size_t i = 0; i < blocks.size_bytes(); ++i) {
        digits[2 * i] = Digit(bytes[i] >> 4);
        digits[2 * i + 1] = Digit(bytes[i] & 15);
    }
}

void AppendHex(std::span<const Block> blocks, std::string& hex) {
    const std::size_t at = hex.size();
    hex.resize(at + BlockDigits * blocks.size());
    WriteHex(blocks, hex.data() + at);
}

std::size_t ReadHex(std::string_view digits, std::span<Block> blocks) noexcept {
    std::uint8_t* bytes = BytesOf(blocks);
    const std::size_t pairs = digits.size() / 2;
    std::uint8_t seen = 0;  // every value read, ORed: NotDigit's bit tells of a bad byte
    for (std::size_t i = 0; i < pairs; ++i) {
        const std::uint8_t high = DigitValue(digits[2 * i]), low = DigitValue(digits[2 * i + 1]);
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
        seen |= high | low;
    }
    std::size_t filled = pairs;
    if (digits.size() % 2 != 0) {  // an odd last digit is a byte of its own
        bytes[filled] = DigitValue(digits.back());
        seen |= bytes[filled++];
    }
    if (filled < blocks.size_bytes())  // a short last block is zero-filled
        std::memset(bytes + filled, 0, blocks.size_bytes() - filled);

    if ((seen & NotDigit) == 0) return AllDigits;
    return static_cast<std::size_t>(
        std::find_if(digits.begin(), digits.end(), [](char c) { return DigitValue(c) == NotDigit; }) -
        digits.begin());
}

}  // namespace HexBlocks
