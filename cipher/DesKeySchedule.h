// The DES key schedule (FIPS 46-3), shared by both engines: C0 D0 through PC-1, each subkey bit as a
// place in C0 D0 (PC-2 with the rotations folded in, so nothing is rotated while a key is
// scheduled), and the order in which a direction's rounds use the subkeys.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "cipher/DesBlock.h"
#include "cipher/DesTables.h"

namespace DesKeySchedule {

// RoundKeyIndex[i][j] (i 1..16, j 1..48): the place (1..56) in C0 D0 of bit j of subkey i. After i
// iterations C and D have each been rotated left by s_i places, so bit p of C_i D_i is bit p + s_i
// (within its 28-bit half, wrapping round) of C0 D0. Row 0 and entry 0 of each row are unused.
using RoundKeyTable = std::array<std::array<std::uint8_t, 49>, 17>;
constexpr RoundKeyTable MakeRoundKeyIndex() {
    RoundKeyTable table{};
    int shifts = 0;  // s_i
    for (std::size_t i = 1; i <= 16; ++i) {
        shifts += DesTables::LeftShifts[i];
        for (std::size_t j = 1; j <= 48; ++j) {
            const int p = DesTables::PC2[j];
            table[i][j] =
                static_cast<std::uint8_t>(p <= 28 ? (p - 1 + shifts) % 28 + 1 : (p - 29 + shifts) % 28 + 29);
        }
    }
    return table;
}
alignas(64) inline constexpr RoundKeyTable RoundKeyIndex = MakeRoundKeyIndex();

// The round (1..16) that uses subkey i (1..16): round i to encrypt, round 17 - i to decrypt.
constexpr std::size_t RoundOfSubkey(std::size_t i, std::uint8_t direction) {
    return direction == Des::ForDecryption ? 17 - i : i;
}

// PC-1: c0d0[k] <- key bit PC-1(k), for k 1..56 (C0 is 1..28, D0 29..56), one move per bit.
template <typename Bit>
[[gnu::always_inline]] inline void PermutedChoice1(const Des::KeyBlock& key, std::array<Bit, 57>& c0d0) {
    Des::Gather<DesTables::PC1, 1>(c0d0, key);
}

// Calls take(round, j, place) for each bit j (1..48) of the subkey that `round` (1..16) uses in
// `direction`'s order, `place` (1..56) being where that bit stands in C0 D0.
template <typename Take>
[[gnu::always_inline]] inline void ForEachSubkeyBit(std::uint8_t direction, Take&& take) {
    for (std::size_t i = 1; i <= 16; ++i) {
        const std::size_t round = RoundOfSubkey(i, direction);
        for (std::size_t j = 1; j <= 48; ++j) take(round, j, std::size_t{RoundKeyIndex[i][j]});
    }
}

}  // namespace DesKeySchedule
