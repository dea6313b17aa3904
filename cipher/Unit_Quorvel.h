// The text cipher: DES (FIPS 46-3) on 8-byte blocks, and the layer that turns ANSI text into
// uppercase hex ciphertext (ECB, last block zero-filled) and back.
//
// The block cipher keeps one bit per byte and numbers bits from 1, as the standard does. Its
// subkeys and work arrays are module-wide and rebuilt by every call, so the unit is not
// re-entrant: call it from one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cipher/DesBlock.h"

namespace Unit_Quorvel {

// One bit per byte (value 0 or 1), indexed from 1 as FIPS 46-3 numbers bits; entry 0 is unused.
template <std::size_t N>
using Bits = std::array<std::uint8_t, N + 1>;

using Des::Block;     // 8 bytes; bit 1 is the top bit of byte 0, bit 64 the low bit of byte 7
using Des::KeyBlock;  // the DES key; the lowest bit of each byte is ignored
using Subkeys = std::array<Bits<48>, 17>;  // slot r (1..16) is the subkey of round r; slot 0 unused
using SBoxTable = std::array<std::array<std::array<std::uint8_t, 64>, 9>, 5>;  // [k 1..4][s 1..8][v 0..63]

// --- DES block cipher ---

// The two directions that callers pass to BuildSubkeys.
using Des::ForDecryption;
using Des::ForEncryption;

// Fills the module-wide subkey table from the key: direction 0 (ForDecryption) in decryption
// order, any other value in encryption order.
void BuildSubkeys(const KeyBlock& key, std::uint8_t direction);

// Passes one block through the sixteen rounds with the subkeys last built (all zero before the
// first build). `in` and `out` may be the same block. Allocates nothing.
void CipherBlock(const Block& in, Block& out);

// Passes each block through CipherBlock in place, in order: ECB over whole blocks.
void CipherBlocks(std::span<Block> blocks);

// Wipes the module-wide subkeys and work arrays (the key and the last block's halves) back to zero,
// as before the first build. Call when a command is done with the key; the next call builds again.
void WipeWorkStorage() noexcept;

// Read-only view of the module-wide subkey table, for tests.
const Subkeys& SubkeyTableView();

// Prepared constant tables (read-only, for tests):
// RoundKeyIndex[i][j] (i 1..16, j 1..48) is the KeyBits position of bit j of subkey i (the key
// schedule's table, which the bulk engine reads too: cipher/DesKeySchedule.h);
// SBoxBits[k][s][v] (k 1..4, s 1..8, v 0..63) is output bit k (from the top) of S-box s at
// row v / 16 and column v % 16.
extern const std::array<Bits<48>, 17>& RoundKeyIndex;
extern const SBoxTable SBoxBits;

// --- Hex text layer (its hex rules: HexBlocks.h) ---

// Folds a key text of any length into a key block: byte j (1-based) is added, modulo 256,
// to slot j mod 8.
KeyBlock FoldKey(std::string_view keyText);

// The DES-ECB ciphertext of the text's bytes, last block zero-filled, as uppercase hex:
// 16 digits per started 8-byte block, and one block for the empty text.
std::string EncryptToHex(std::string_view text, std::string_view keyText);

// Reads hex two characters at a time (either case; an odd last digit is one byte), zero-fills
// the last block, deciphers, and cuts the result before its first zero byte. Any character
// that is not a hex digit (blanks and line breaks included), the empty text, or running out
// of memory gives the empty text.
std::string DecryptFromHex(std::string_view hexText, std::string_view keyText) noexcept;

}  // namespace Unit_Quorvel
