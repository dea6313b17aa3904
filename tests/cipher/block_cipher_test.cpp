// Properties of the block cipher and its prepared tables that the known answers do not pin down.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "cipher/DesTables.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/OpenSslDes.h"

namespace {

using namespace Unit_Quorvel;
using HexBytes::BlockFromHex;
using HexBytes::ToHex;

const KeyBlock ClassicKey = BlockFromHex("133457799BBCDFF1");
// Enciphered under ClassicKey, this block gives 85E813540F0AB405, the answer two tests below
// expect.
const Block ClassicPlain = BlockFromHex("0123456789ABCDEF");

// Takes no key: the result depends on the subkey table that the last BuildSubkeys or
// WipeWorkStorage left behind. After a build with ForDecryption this same helper deciphers.
Block Encipher(const Block& in) {
    Block out{};
    CipherBlock(in, out);
    return out;
}

// A wipe leaves the cipher as at start: every subkey zero, which is the all-zero key's schedule.
TEST(WipeWorkStorage, LeavesTheAllZeroKeysSubkeys) {
    const Block zeroKey{};
    const OpenSslDes::Cipher peer(zeroKey);
    for (const std::uint8_t direction : {ForEncryption, ForDecryption}) {
        // Building and enciphering first puts non-zero data in the table. Without that, a wipe
        // that did nothing could pass on a table still zero from the start.
        BuildSubkeys(ClassicKey, direction);
        Encipher(ClassicPlain);
        WipeWorkStorage();
        EXPECT_EQ(SubkeyTableView(), Subkeys{}) << "direction " << int(direction);
        // No BuildSubkeys comes between the wipe and this call, so the wiped table itself must
        // work as a schedule, whichever direction was built before.
        EXPECT_EQ(ToHex(Encipher(ClassicPlain)), ToHex(peer.Encrypt(ClassicPlain)))
            << "direction " << int(direction);
    }
}

TEST(RoundKeyIndex, FirstRowIsPc2RotatedOncePerHalf) {
    // PC2 begins 14, 17, 11, 24, 1, 5, 3, 28. One left rotation adds 1 to each position, and 28
    // wraps to 1 because C holds only bits 1 to 28.
    const std::uint8_t firstEight[] = {15, 18, 12, 25, 2, 6, 4, 1};
    for (int j = 1; j <= 8; ++j) EXPECT_EQ(RoundKeyIndex[1][j], firstEight[j - 1]) << "entry " << j;
}

TEST(RoundKeyIndex, LastRowIsPc2SinceEachHalfTurnedFullCircle) {
    // The sixteen rotations add up to 28, the length of a half, so the last round reads the key
    // bits from their starting places.
    for (int j = 1; j <= 48; ++j) EXPECT_EQ(RoundKeyIndex[16][j], DesTables::PC2[j]) << "entry " << j;
}

TEST(RoundKeyIndex, EveryRowPicksFromTheRightHalfOfKeyBits) {
    // Subkey bits 1..24 come from C (1..28), bits 25..48 from D (29..56), each position once.
    for (int i = 1; i <= 16; ++i) {
        // 57 counters let positions 1 to 56 index directly; element 0 stays unused.
        std::array<int, 57> seen{};
        for (int j = 1; j <= 48; ++j) {
            const int position = RoundKeyIndex[i][j];
            EXPECT_TRUE(j <= 24 ? (1 <= position && position <= 28) : (29 <= position && position <= 56))
                << "row " << i << " entry " << j;
            EXPECT_EQ(++seen[position], 1) << "row " << i << " repeats " << position;
        }
    }
}

TEST(SBoxBits, FourOneBitTablesRebuildEachSBox) {
    // Spot values straight from the standard's S-boxes: S1 row 0 column 0 is 14 (1110),
    // S8 row 3 column 15 is 11 (1011), S5 row 2 column 7 is 8 (1000).
    struct Spot {
        int s, v, value;
    };
    // v is row * 16 + column, not the raw six input bits: row 3 column 15 is 63, and row 2 column
    // 7 is 39.
    for (const Spot spot : {Spot{1, 0, 14}, Spot{8, 63, 11}, Spot{5, 39, 8}}) {
        int value = 0;
        // Table k = 1 holds the highest bit. For S1 at v 0 the bits 1, 1, 1, 0 build value as 1,
        // 3, 7, 14.
        for (int k = 1; k <= 4; ++k) value = value << 1 | SBoxBits[k][spot.s][spot.v];
        EXPECT_EQ(value, spot.value) << "S" << spot.s << " v " << spot.v;
    }
    // An entry above 1 would spill into the neighbouring bits when the four tables are joined, so
    // the whole range is checked, not just the three spots.
    for (int k = 1; k <= 4; ++k)
        for (int s = 1; s <= 8; ++s)
            for (int v = 0; v < 64; ++v) ASSERT_LE(SBoxBits[k][s][v], 1);
}

TEST(BuildSubkeys, ParityBitsAreIgnored) {
    BuildSubkeys(ClassicKey, ForEncryption);
    // A copy is needed here, since each later build replaces the table.
    const Subkeys reference = SubkeyTableView();
    for (int byte = 0; byte < 8; ++byte) {
        KeyBlock flipped = ClassicKey;
        flipped[byte] ^= 1;
        BuildSubkeys(flipped, ForEncryption);
        EXPECT_EQ(SubkeyTableView(), reference) << "low bit of byte " << byte;
    }
    // Flipping all eight together also catches a dependence that shows only when several parity
    // bits change.
    KeyBlock allFlipped = ClassicKey;
    for (auto& byte : allFlipped) byte ^= 1;
    BuildSubkeys(allFlipped, ForEncryption);
    EXPECT_EQ(SubkeyTableView(), reference);
}

TEST(BuildSubkeys, EveryOtherKeyBitChangesTheTable) {
    BuildSubkeys(ClassicKey, ForEncryption);
    const Subkeys reference = SubkeyTableView();
    for (int byte = 0; byte < 8; ++byte)
        for (int bit = 1; bit < 8; ++bit) {
            KeyBlock flipped = ClassicKey;
            flipped[byte] ^= 1 << bit;
            BuildSubkeys(flipped, ForEncryption);
            EXPECT_NE(SubkeyTableView(), reference) << "byte " << byte << " bit " << bit;
        }
}

TEST(BuildSubkeys, DecryptionOrderIsEncryptionOrderReversed) {
    BuildSubkeys(ClassicKey, ForEncryption);
    const Subkeys encryption = SubkeyTableView();
    BuildSubkeys(ClassicKey, ForDecryption);
    // Slots count from 1, so slot 1 pairs with 16 and slot 16 with 1.
    for (int r = 1; r <= 16; ++r) EXPECT_EQ(SubkeyTableView()[r], encryption[17 - r]) << "slot " << r;
}

static_assert(ForEncryption == 1 && ForDecryption == 0, "the directions callers have always passed");

TEST(BuildSubkeys, AnyNonZeroDirectionIsEncryptionOrder) {
    BuildSubkeys(ClassicKey, ForEncryption);
    const Subkeys encryption = SubkeyTableView();
    // 2 and 128 have a clear low bit, so a build that tested only that bit, or compared with 1,
    // would fail here.
    for (std::uint8_t direction : {2, 128, 255}) {
        BuildSubkeys(ClassicKey, direction);
        EXPECT_EQ(SubkeyTableView(), encryption) << "direction " << int(direction);
        EXPECT_EQ(ToHex(Encipher(ClassicPlain)), "85E813540F0AB405");
    }
}

TEST(BuildSubkeys, ZeroKeyGivesZeroSubkeysAndAnInvolution) {
    for (std::uint8_t direction : {0, 1}) {
        BuildSubkeys(KeyBlock{}, direction);
        for (int r = 1; r <= 16; ++r)
            for (int j = 1; j <= 48; ++j) ASSERT_EQ(SubkeyTableView()[r][j], 0);
    }
    std::mt19937_64 random(7);
    for (int i = 0; i < 100; ++i) {
        Block block;
        for (auto& byte : block) byte = static_cast<std::uint8_t>(random());
        // With all sixteen subkeys equal, reversing their order changes nothing, so enciphering
        // and deciphering are the same operation and doing it twice restores the block.
        EXPECT_EQ(Encipher(Encipher(block)), block);
    }
}

TEST(CipherBlock, SameStorageInAndOutGivesTheSameResult) {
    BuildSubkeys(ClassicKey, ForEncryption);
    Block block = ClassicPlain;
    // Passes only if no input byte is still needed once output has been written over it.
    CipherBlock(block, block);
    EXPECT_EQ(ToHex(block), "85E813540F0AB405");
}

TEST(CipherBlock, LeavesTheSubkeysForAnyNumberOfBlocks) {
    BuildSubkeys(ClassicKey, ForEncryption);
    const Subkeys before = SubkeyTableView();
    const OpenSslDes::Cipher peer(ClassicKey);
    std::mt19937_64 random(11);
    for (int i = 0; i < 1000; ++i) {
        Block block;
        for (auto& byte : block) byte = static_cast<std::uint8_t>(random());
        // The subkeys are built once, before the loop, so a block that disturbed them would make a
        // later one differ from the peer.
        ASSERT_EQ(Encipher(block), peer.Encrypt(block)) << "block " << i;
    }
    EXPECT_EQ(SubkeyTableView(), before);
}

TEST(CipherBlock, RoundTripsUnderTheSameKey) {
    std::mt19937_64 random(13);
    for (int i = 0; i < 200; ++i) {
        KeyBlock key;
        Block block;
        for (auto& byte : key) byte = static_cast<std::uint8_t>(random());
        for (auto& byte : block) byte = static_cast<std::uint8_t>(random());
        BuildSubkeys(key, ForEncryption);
        const Block enciphered = Encipher(block);
        // The table holds one key and direction at a time, so it must be rebuilt before the block
        // can be deciphered.
        BuildSubkeys(key, ForDecryption);
        ASSERT_EQ(Encipher(enciphered), block) << "key " << ToHex(key) << " block " << ToHex(block);
    }
}

// A fresh process is needed to see the table as it is at start, so the check runs in a child
// that re-executes this test binary.
TEST(CipherBlockDeathTest, BeforeAnyBuildUsesTheZeroKey) {
    // The default style may only fork, and the child would then inherit whatever table earlier
    // tests had built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The comparison happens in the child, so its outcome comes back as the exit status: 0 for a
    // match, 1 otherwise.
    EXPECT_EXIT(
        {
            const bool zeroKey = Encipher(Block{}) == OpenSslDes::Cipher(KeyBlock{}).Encrypt(Block{});
            std::exit(zeroKey ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
