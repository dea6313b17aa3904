// What the two DES engines (the window's Unit_Quorvel, the command line's BulkDes) and the hex layer
// (HexBlocks) share: the 8-byte block and key, the direction of a key schedule, and the standard's
// numbering of a block's bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Des {

using KeyBlock = std::array<std::uint8_t, 8>;  // the DES key; the lowest bit of each byte is ignored
using Block = std::array<std::uint8_t, 8>;     // bit 1 is the top bit of byte 0, bit 64 the low bit of byte 7

// The order a key schedule puts its subkeys in: ForDecryption reverses them, any other value is
// encryption.
constexpr std::uint8_t ForEncryption = 1;
constexpr std::uint8_t ForDecryption = 0;

// Bit n (1..64) of a block, as FIPS 46-3 numbers them: bit ShiftOfBit(n) of byte ByteOfBit(n), bit 7
// being the top one.
constexpr std::size_t ByteOfBit(std::size_t n) { return (n - 1) / 8; }
constexpr unsigned ShiftOfBit(std::size_t n) { return static_cast<unsigned>(7 - (n - 1) % 8); }

template <std::size_t n>
[[gnu::always_inline]] inline std::uint8_t BitOf(const Block& block) {
    static_assert(1 <= n && n <= 64);
    return (block[ByteOfBit(n)] >> ShiftOfBit(n)) & 1;
}

// A run of a permutation table, expanded at compile time into single-bit moves:
// to[k] <- bit Table[From + k - 1] of the block, for every k of `to` (1..Size - 1). Entry 0 of `to`
// is left alone, as the standard counts from 1.
template <const auto& Table, std::size_t From, typename Bit, std::size_t Size, std::size_t... k>
[[gnu::always_inline]] inline void GatherBits(std::array<Bit, Size>& to, const Block& block,
                                              std::index_sequence<k...>) {
    ((to[k + 1] = BitOf<Table[From + k]>(block)), ...);
}
template <const auto& Table, std::size_t From, typename Bit, std::size_t Size>
[[gnu::always_inline]] inline void Gather(std::array<Bit, Size>& to, const Block& block) {
    GatherBits<Table, From>(to, block, std::make_index_sequence<Size - 1>{});
}

}  // namespace Des
