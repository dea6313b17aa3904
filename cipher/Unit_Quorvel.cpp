#include "cipher/Unit_Quorvel.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "cipher/DesKeySchedule.h"
#include "cipher/DesTables.h"
#include "cipher/HexBlocks.h"
#include "cipher/Wipe.h"

namespace Unit_Quorvel {

// --- Prepared constant tables ---

namespace {

// SBoxBits: each S-box split into four one-bit tables, v = row * 16 + column.
constexpr SBoxTable MakeSBoxBits() {
    SBoxTable table{};
    for (std::size_t k = 1; k <= 4; ++k)
        for (std::size_t s = 1; s <= 8; ++s)
            for (std::size_t v = 0; v < 64; ++v)
                table[k][s][v] = (DesTables::S[s][v / 16][v % 16] >> (4 - k)) & 1;
    return table;
}

}  // namespace

const std::array<Bits<48>, 17>& RoundKeyIndex = DesKeySchedule::RoundKeyIndex;
alignas(64) constexpr SBoxTable SBoxBits = MakeSBoxBits();

// --- Module-wide work storage: zero at start, overwritten by every call ---

namespace {

alignas(64) Subkeys SubkeyTable{};
alignas(64) Bits<56> KeyBits{};  // C0 (1..28) and D0 (29..56), never rotated
alignas(64) Bits<32> LeftHalf{};
alignas(64) Bits<32> RightHalf{};
alignas(64) Bits<32> NewRight{};  // where the next round's right half is built

// Pre-output bit t (1..64) of R16 L16.
template <int t>
[[gnu::always_inline]] inline unsigned PreOutputBit() {
    if constexpr (t <= 32)
        return RightHalf[t];
    else
        return LeftHalf[t - 32];
}

// One output byte from eight pre-output bits, the first one its top bit.
template <int... Positions>
[[gnu::always_inline]] inline std::uint8_t Pack() {
    unsigned byte = 0;
    ((byte = byte << 1 | PreOutputBit<Positions>()), ...);
    return static_cast<std::uint8_t>(byte);
}

// Whole-array copy of entries 1..32 as wide moves. Leaving the unused entry 0 out keeps every
// four-entry group that a round reads as one word inside one of the two 16-byte stores.
[[gnu::always_inline]] inline void CopyBits(Bits<32>& to, const Bits<32>& from) {
    std::memcpy(&to[1], &from[1], 32);
}

// Output bit k of S-box s, moved by P to its place q and XORed with the left half there.
template <int s, int k>
[[gnu::always_inline]] inline void StoreSBoxBit(unsigned v) {
    constexpr int q = DesTables::PlaceAfterP(4 * (s - 1) + k);
    NewRight[q] = SBoxBits[k][s][v] ^ LeftHalf[q];
}

// The six-bit S-box index v = 32 x1 + 16 x6 + 8 x2 + 4 x3 + 2 x4 + x5 (row x1 x6, column
// x2 x3 x4 x5), where S-box s reads x_i = K[m + i] XOR RightHalf[E(m + i)], m = 6(s - 1).
//
// Except where E wraps round (x1 of S1, x6 of S8), the entries of K and of RightHalf that an
// S-box reads stand in the same order in both arrays. So eight neighbouring entries of each are
// loaded as one word and XORed at once, the wanted lanes are masked, and one multiply adds each
// lane, weighted by its place in v, into the word's top byte: every lane is 0 or 1, so no sum
// carries. A wrapped-round bit is added on its own.
template <int s>
struct SBoxIndex {
    static constexpr int m = 6 * (s - 1);
    static constexpr int Weight[7] = {0, 32, 8, 4, 2, 1, 16};  // of x1..x6 in v
    static constexpr int E(int k) { return DesTables::E[static_cast<std::size_t>(k)]; }
    // The two windows: RightHalf[RightFirst..+7] and K[KeyFirst..+7], x2 in the same lane of both.
    static constexpr int RightFirst = std::min(E(m + 2) - 1, 32 - 7);
    static constexpr int KeyFirst = (m + 2) - (E(m + 2) - RightFirst);

    static constexpr int Lane(int i) { return E(m + i) - RightFirst; }
    static constexpr bool InWindow(int i) {
        return 0 <= Lane(i) && Lane(i) < 8 && m + i - KeyFirst == Lane(i);
    }
    static constexpr int ByteOf(int lane) {
        return std::endian::native == std::endian::little ? lane : 7 - lane;
    }

    static constexpr std::uint64_t Spread(bool weighted) {
        std::uint64_t word = 0;
        for (int i = 1; i <= 6; ++i) {
            if (!InWindow(i)) continue;
            if (weighted)
                word |= std::uint64_t(Weight[i]) << 8 * (7 - ByteOf(Lane(i)));
            else
                word |= std::uint64_t{0xFF} << 8 * ByteOf(Lane(i));
        }
        return word;
    }
    static constexpr std::uint64_t Mask = Spread(false);
    static constexpr std::uint64_t Multiplier = Spread(true);

    template <int i>
    [[gnu::always_inline]] static unsigned WrappedBit(const Bits<48>& K) {
        if constexpr (InWindow(i))
            return 0;
        else
            return (K[m + i] ^ RightHalf[E(m + i)]) * Weight[i];
    }

    [[gnu::always_inline]] static unsigned Of(const Bits<48>& K) {
        std::uint64_t keyWord, rightWord;
        std::memcpy(&keyWord, &K[KeyFirst], 8);
        std::memcpy(&rightWord, &RightHalf[RightFirst], 8);
        const auto v = static_cast<unsigned>(((keyWord ^ rightWord) & Mask) * Multiplier >> 56);
        return v | WrappedBit<1>(K) | WrappedBit<6>(K);
    }
};

// One S-box of a round: its index, then its four output bits stored where P puts them.
template <int s>
[[gnu::always_inline]] inline void SBoxStep(const Bits<48>& K) {
    const unsigned v = SBoxIndex<s>::Of(K);
    StoreSBoxBit<s, 1>(v);
    StoreSBoxBit<s, 2>(v);
    StoreSBoxBit<s, 3>(v);
    StoreSBoxBit<s, 4>(v);
}

}  // namespace

// --- DES block cipher ---

void BuildSubkeys(const KeyBlock& key, std::uint8_t direction) {
    // PC-1: KeyBits[k] <- key bit PC-1(k).
    DesKeySchedule::PermutedChoice1(key, KeyBits);

    // Slot r gets subkey r to encrypt, subkey 17 - r to decrypt.
    DesKeySchedule::ForEachSubkeyBit(direction, [](std::size_t r, std::size_t j, std::size_t place) {
        SubkeyTable[r][j] = KeyBits[place];
    });
}

void CipherBlock(const Block& in, Block& out) {
    // IP: LeftHalf[k] <- bit IP(k), RightHalf[k] <- bit IP(32 + k). The input is wholly read here and
    // the output written only at the end, so they may overlap.
    Des::Gather<DesTables::IP, 1>(LeftHalf, in);
    Des::Gather<DesTables::IP, 33>(RightHalf, in);

    for (std::size_t r = 1; r <= 16; ++r) {
        const Bits<48>& K = SubkeyTable[r];
        SBoxStep<1>(K);
        SBoxStep<2>(K);
        SBoxStep<3>(K);
        SBoxStep<4>(K);
        SBoxStep<5>(K);
        SBoxStep<6>(K);
        SBoxStep<7>(K);
        SBoxStep<8>(K);
        CopyBits(LeftHalf, RightHalf);
        CopyBits(RightHalf, NewRight);
    }

    // IP^-1 over R16 L16, as the standard prints it: output bit n <- pre-output bit IP^-1(n).
    // clang-format off
    out[0] = Pack<40,  8, 48, 16, 56, 24, 64, 32>();
    out[1] = Pack<39,  7, 47, 15, 55, 23, 63, 31>();
    out[2] = Pack<38,  6, 46, 14, 54, 22, 62, 30>();
    out[3] = Pack<37,  5, 45, 13, 53, 21, 61, 29>();
    out[4] = Pack<36,  4, 44, 12, 52, 20, 60, 28>();
    out[5] = Pack<35,  3, 43, 11, 51, 19, 59, 27>();
    out[6] = Pack<34,  2, 42, 10, 50, 18, 58, 26>();
    out[7] = Pack<33,  1, 41,  9, 49, 17, 57, 25>();
    // clang-format on
}

void CipherBlocks(std::span<Block> blocks) {
    for (Block& block : blocks) CipherBlock(block, block);
}

void WipeWorkStorage() noexcept {
    Wipe::Span(std::span(SubkeyTable));
    Wipe::Span(std::span(KeyBits));
    Wipe::Span(std::span(LeftHalf));
    Wipe::Span(std::span(RightHalf));
    Wipe::Span(std::span(NewRight));
}

const Subkeys& SubkeyTableView() { return SubkeyTable; }

// --- Hex text layer ---

KeyBlock FoldKey(std::string_view keyText) {
    KeyBlock slots{};
    for (std::size_t j = 1; j <= keyText.size(); ++j)
        slots[j % 8] += static_cast<std::uint8_t>(keyText[j - 1]);
    return slots;
}

std::string EncryptToHex(std::string_view text, std::string_view keyText) {
    KeyBlock key = FoldKey(keyText);
    BuildSubkeys(key, ForEncryption);
    Wipe::Span(std::span(key));

    const std::string_view bytes =
        text.empty() ? std::string_view(HexBlocks::EmptyTextBlock, HexBlocks::BlockSize) : text;
    std::string hex;
    hex.reserve(HexBlocks::BlockDigits * HexBlocks::BlocksFor(bytes.size()));
    HexBlocks::AppendEncipheredHex(bytes, CipherBlocks, hex);
    return hex;
}

std::string DecryptFromHex(std::string_view hexText, std::string_view keyText) noexcept {
    try {
        KeyBlock key = FoldKey(keyText);
        BuildSubkeys(key, ForDecryption);
        Wipe::Span(std::span(key));
        if (hexText.empty()) return {};

        std::string text;
        text.reserve((hexText.size() + 1) / 2);
        if (HexBlocks::AppendDeciphered(hexText, CipherBlocks, text) == HexBlocks::Deciphered::BadDigit)
            return {};
        return text;
    } catch (...) {
        return {};
    }
}

}  // namespace Unit_Quorvel
