// The bulk engine against the window's cipher: the generated S-box circuits against the standard's
// tables, then whole runs on every path this processor has, of every length that crosses a batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

#include "cipher/BulkDes.h"
#include "cipher/DesTables.h"
#include "cipher/Unit_Quorvel.h"
#include "support/HexBytes.h"
#include "support/SeededRandom.h"

namespace Circuits {
using Word = std::uint64_t;
// Works on each bit alone: where s has a 1 the result takes a's bit, since b ^ (a ^ b) is a; where
// s has a 0 it keeps b's.
inline Word Mux(Word s, Word a, Word b) { return b ^ ((a ^ b) & s); }
#include "cipher/DesSBoxCircuits.inc"
}  // namespace Circuits

namespace {

using BulkDes::Path;
using Unit_Quorvel::Block;
using Unit_Quorvel::KeyBlock;

// Bit t of word i is input bit x_{i+1} of input t (0..63, x1 its top bit): all 64 inputs at once.
TEST(SBoxCircuits, GiveEveryEntryOfTheTables) {
    Circuits::Word x[6] = {};
    // Fills the words crosswise, so the |= needs them zeroed first. x[0] ends as
    // 0xFFFFFFFF00000000, as the top bit is set from t = 32 on, and x[5] as 0xAAAAAAAAAAAAAAAA,
    // set for every odd t.
    for (int t = 0; t < 64; ++t)
        for (int i = 0; i < 6; ++i) x[i] |= std::uint64_t((t >> (5 - i)) & 1) << t;
    for (int s = 1; s <= 8; ++s) {
        Circuits::Word y[4];
        using Box =
            void (*)(Circuits::Word, Circuits::Word, Circuits::Word, Circuits::Word, Circuits::Word,
                     Circuits::Word, Circuits::Word&, Circuits::Word&, Circuits::Word&, Circuits::Word&);
        // The null entry at 0 lets s index this table and DesTables::S alike; the loop starts at
        // 1, so it is never called.
        const Box boxes[9] = {nullptr,
                              Circuits::SBox1<Circuits::Word>,
                              Circuits::SBox2<Circuits::Word>,
                              Circuits::SBox3<Circuits::Word>,
                              Circuits::SBox4<Circuits::Word>,
                              Circuits::SBox5<Circuits::Word>,
                              Circuits::SBox6<Circuits::Word>,
                              Circuits::SBox7<Circuits::Word>,
                              Circuits::SBox8<Circuits::Word>};
        // One call per box works out all 64 inputs; bit t of the four y words together is the
        // answer to input t.
        boxes[s](x[0], x[1], x[2], x[3], x[4], x[5], y[0], y[1], y[2], y[3]);
        for (int t = 0; t < 64; ++t) {
            // The outer two bits of t give the row and the middle four the column: t = 45 is
            // 101101 in binary, so row 3 (11) and column 6 (0110).
            const int row = (t >> 5) << 1 | (t & 1), column = (t >> 1) & 15;
            int value = 0;
            // y[0] carries the top bit of the entry: bits 1, 0, 1, 1 from y[0] to y[3] make 11.
            for (int k = 0; k < 4; ++k) value = value << 1 | int((y[k] >> t) & 1);
            EXPECT_EQ(value, DesTables::S[s][row][column])
                << "S" << s << " row " << row << " column " << column;
        }
    }
}

// What the window's cipher gives, block by block.
std::vector<std::uint8_t> WindowCipher(const KeyBlock& key, std::uint8_t direction,
                                       const std::vector<std::uint8_t>& bytes) {
    // Callers pass whole blocks; the division would drop a shorter tail, and the result would then
    // be shorter than the input.
    std::vector<Block> blocks(bytes.size() / 8);
    const auto start = reinterpret_cast<std::uint8_t*>(blocks.data());
    std::copy_n(bytes.begin(), 8 * blocks.size(), start);
    // CipherBlocks is given no key: it works with the subkeys built last, so this call has to come
    // right before it, for each key and each direction.
    Unit_Quorvel::BuildSubkeys(key, direction);
    Unit_Quorvel::CipherBlocks(blocks);
    return {start, start + 8 * blocks.size()};
}

// GoogleTest appends this to the test's name, so the path names must differ from each other and
// hold only letters, digits and underscores.
std::string PathNameOf(const testing::TestParamInfo<Path>& info) {
    return std::string(BulkDes::PathName(info.param));
}

class BulkDesPath : public testing::TestWithParam<Path>, protected SeededRandom {
protected:
    KeyBlock RandomKey() { return RandomBytes<8>(); }
    std::vector<std::uint8_t> Bulk(const KeyBlock& key, std::uint8_t direction,
                                   const std::vector<std::uint8_t>& in) {
        const BulkDes::Schedule schedule(key, direction, GetParam());
        std::vector<std::uint8_t> out(in.size());
        // Run counts blocks, not bytes, and writes into memory that the caller has already sized;
        // hence the division and the output sized beforehand.
        schedule.Run(in.data(), out.data(), in.size() / 8);
        return out;
    }
};

// Fixed vectors do not depend on the window's cipher, so they also catch a mistake that both
// ciphers share.
TEST_P(BulkDesPath, KnownAnswer) {
    const KeyBlock key = HexBytes::BlockFromHex("133457799BBCDFF1");
    const Block plain = HexBytes::BlockFromHex("0123456789ABCDEF");
    const Block cipher = HexBytes::BlockFromHex("85E813540F0AB405");
    const std::vector<std::uint8_t> in(plain.begin(), plain.end()), expected(cipher.begin(), cipher.end());
    EXPECT_EQ(Bulk(key, Unit_Quorvel::ForEncryption, in), expected);
    EXPECT_EQ(Bulk(key, Unit_Quorvel::ForDecryption, expected), in);
}

// Every length from 0 to 300 blocks, then lengths around the batches of every path (64 to 512
// blocks) and their multiples, each under a new key, both ways.
TEST_P(BulkDesPath, EveryLengthAgreesWithTheWindowsCipher) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    // Adds 21 lengths to the 301 above. Some, such as 127 to 129, then occur twice, but each time
    // with a new key and new bytes.
    for (std::size_t batch : {64, 128, 256, 512, 1024, 1536, 2048})
        for (std::size_t n : {batch - 1, batch, batch + 1}) lengths.push_back(n);
    for (const std::size_t blocks : lengths) {
        const KeyBlock key = RandomKey();
        const std::vector<std::uint8_t> in = RandomBytes(8 * blocks);
        // Both directions start from the same random bytes, so deciphering is checked against the
        // other cipher and not merely as the inverse of enciphering.
        for (const std::uint8_t direction : {Unit_Quorvel::ForEncryption, Unit_Quorvel::ForDecryption})
            ASSERT_EQ(Bulk(key, direction, in), WindowCipher(key, direction, in))
                << blocks << " blocks, direction " << int(direction) << ", key " << HexBytes::ToHex(key);
    }
}

TEST_P(BulkDesPath, RunsInPlaceAndLeavesWhatFollowsAlone) {
    const KeyBlock key = RandomKey();
    // 700 blocks are more than one batch of 512 and no multiple of 64, so a run ends in a part
    // batch, where writing a full one would spill into the five bytes behind.
    std::vector<std::uint8_t> bytes = RandomBytes(8 * 700 + 5);
    const std::vector<std::uint8_t> original = bytes;
    const BulkDes::Schedule schedule(key, Unit_Quorvel::ForEncryption, GetParam());
    schedule.Run(bytes.data(), bytes.data(), 700);
    const std::vector<std::uint8_t> blocks(original.begin(), original.end() - 5);
    const std::vector<std::uint8_t> expected = WindowCipher(key, Unit_Quorvel::ForEncryption, blocks);
    // Compares only the 5600 bytes that expected holds; the five bytes after them are checked on
    // the next line.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
    EXPECT_TRUE(std::equal(original.end() - 5, original.end(), bytes.end() - 5));
}

// Begin and end come from two separate calls, so AvailablePaths must return a view of the same
// storage each time.
INSTANTIATE_TEST_SUITE_P(Available, BulkDesPath,
                         testing::ValuesIn(BulkDes::AvailablePaths().begin(),
                                           BulkDes::AvailablePaths().end()),
                         PathNameOf);

// A path that this build or processor lacks is refused when the schedule is made, never run.
TEST(BulkDesSchedule, RefusesAPathThatIsNotAvailable) {
    const std::span<const Path> available = BulkDes::AvailablePaths();
    for (const char* name : {"portable", "sse2", "avx2", "avx512"}) {
        // The result is dereferenced unchecked, so PathNamed has to know all four names even where
        // the path itself cannot run.
        const Path path = *BulkDes::PathNamed(name);
        if (std::find(available.begin(), available.end(), path) == available.end())
            EXPECT_THROW(BulkDes::Schedule(KeyBlock{}, Unit_Quorvel::ForEncryption, path),
                         std::invalid_argument)
                << name;
        else
            EXPECT_NO_THROW(BulkDes::Schedule(KeyBlock{}, Unit_Quorvel::ForEncryption, path)) << name;
    }
}

}  // namespace
