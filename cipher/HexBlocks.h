// The hex text's one home: 8-byte blocks to uppercase hex digits and back, and the plain side of
// ECB (the last block zero-filled, the deciphered text cut before its first zero byte). The
// window's EncryptToHex and DecryptFromHex and the command line all read and write hex here.
//
// Everything works on whole spans of blocks, so that a cipher that takes many blocks at once can
// feed it. The loops have no branch per byte and compile to vector code where the processor has it.
//
// A text may come in pieces: every piece but the last must hold whole blocks (a multiple of 8
// bytes, or of 16 digits), since only the last block is zero-filled and only the last digit may
// stand alone.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cipher/DesBlock.h"

namespace HexBlocks {

using Des::Block;

constexpr std::size_t BlockSize = sizeof(Block);    // bytes of a block
constexpr std::size_t BlockDigits = 2 * BlockSize;  // hex digits of a block

// The empty text enciphers as one zero block, so that its hex is never empty.
inline constexpr char EmptyTextBlock[BlockSize] = {};

// The blocks that `bytes` bytes start, the last one zero-filled.
constexpr std::size_t BlocksFor(std::size_t bytes) { return (bytes + BlockSize - 1) / BlockSize; }

// The value 0..15 of a hex digit: 0 to 9, A to F, a to f. NotDigit for any other byte.
constexpr std::uint8_t NotDigit = 16;
constexpr std::uint8_t DigitValue(char c) {
    const auto digit = static_cast<std::uint8_t>(c - '0');
    const auto letter = static_cast<std::uint8_t>((c | 0x20) - 'a');  // either case
    return digit < 10 ? digit : letter < 6 ? static_cast<std::uint8_t>(letter + 10) : NotDigit;
}

// --- Blocks and bytes ---

// Copies `bytes` into `blocks`, which hold BlocksFor(bytes.size()), zero-filling the last one.
void LoadBlocks(std::string_view bytes, std::span<Block> blocks) noexcept;

// Appends the blocks' bytes up to the first zero byte. False when there is one: it and everything
// behind it are cut.
bool AppendUpToZero(std::span<const Block> blocks, std::string& text);

// --- Blocks and hex digits ---

// Writes 16 uppercase digits per block, two per byte, high digit first, to `digits`, which has
// room for them.
void WriteHex(std::span<const Block> blocks, char* digits) noexcept;

// WriteHex at the end of `hex`.
void AppendHex(std::span<const Block> blocks, std::string& hex);

// Reads hex digits of either case into `blocks`, which hold BlocksFor((digits.size() + 1) / 2):
// two digits a byte, high digit first; an odd last digit is a byte of its own value; the last
// block is zero-filled. Gives the offset of the first byte that is not a digit (the blocks then
// hold nothing of use), or AllDigits.
constexpr std::size_t AllDigits = std::string_view::npos;
std::size_t ReadHex(std::string_view digits, std::span<Block> blocks) noexcept;

// --- Text through a block cipher ---

// How many blocks the two functions below hand their cipher at a time: 4 KiB on the stack.
constexpr std::size_t ChunkBlocks = 512;

// Enciphers `bytes` and appends the hex: 16 digits per started block, the last block zero-filled,
// nothing for no bytes. `encipher(std::span<Block>)` enciphers blocks in place; it gets them in
// text order, at most ChunkBlocks at a time.
template <typename Encipher>
void AppendEncipheredHex(std::string_view bytes, Encipher&& encipher, std::string& hex) {
    std::array<Block, ChunkBlocks> chunk;
    while (!bytes.empty()) {
        const std::span<Block> blocks(chunk.data(), std::min(ChunkBlocks, BlocksFor(bytes.size())));
        const std::string_view piece = bytes.substr(0, blocks.size_bytes());
        LoadBlocks(piece, blocks);
        encipher(blocks);
        AppendHex(blocks, hex);
        bytes.remove_prefix(piece.size());
    }
}

enum class Deciphered {
    Whole,      // every block appended
    CutAtZero,  // a deciphered zero byte was met: the bytes before it appended, the rest dropped
    BadDigit,   // a byte that is not a hex digit: what was appended is of no use
};

// Reads hex digits as ReadHex does, at most ChunkBlocks at a time, and hands each span of blocks
// to `use(std::span<Block>)` in text order. False at a byte that is not a digit: the spans handed
// on before it are all there was.
template <typename Use>
bool ReadHexChunks(std::string_view digits, Use&& use) {
    std::array<Block, ChunkBlocks> chunk;
    while (!digits.empty()) {
        const std::string_view piece = digits.substr(0, ChunkBlocks * BlockDigits);
        const std::span<Block> blocks(chunk.data(), BlocksFor((piece.size() + 1) / 2));
        if (ReadHex(piece, blocks) != AllDigits) return false;
        use(blocks);
        digits.remove_prefix(piece.size());
    }
    return true;
}

// Reads hex digits as ReadHex does, deciphers them and appends the bytes up to the first zero
// byte. Every digit is read, also behind that zero byte, where nothing more is deciphered.
// `decipher(std::span<Block>)` deciphers blocks in place; it gets them in text order, at most
// ChunkBlocks at a time.
template <typename Decipher>
Deciphered AppendDeciphered(std::string_view digits, Decipher&& decipher, std::string& text) {
    bool cut = false;
    const bool allDigits = ReadHexChunks(digits, [&](std::span<Block> blocks) {
        if (cut) return;
        decipher(blocks);
        cut = !AppendUpToZero(blocks, text);
    });
    if (!allDigits) return Deciphered::BadDigit;
    return cut ? Deciphered::CutAtZero : Deciphered::Whole;
}

}  // namespace HexBlocks
