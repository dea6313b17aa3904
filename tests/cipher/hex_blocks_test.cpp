// The hex block layer on its own: blocks to hex digits and back beside a plain hex coder, its rules
// for odd digits, bad digits, zero fill and the cut at the first zero byte, and its two streams
// beside OpenSSL's DES, over random inputs of every size around its chunk.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cipher/HexBlocks.h"
#include "cipher/Unit_Quorvel.h"
#include "support/Alphabets.h"
#include "support/HexBytes.h"
#include "support/KeyFold.h"
#include "support/OpenSslDes.h"

namespace {

using namespace HexBlocks;
using Alphabets::RandomBytes;
using Alphabets::Seed;
using HexBytes::ToHex;

constexpr std::size_t ChunkBytes = ChunkBlocks * BlockSize;

// Lengths in bytes: the first blocks, and either side of one and of two chunks.
std::vector<std::size_t> Lengths() {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 0; length <= 24; ++length) lengths.push_back(length);
    for (const std::size_t edge : {ChunkBytes, 2 * ChunkBytes})
        for (std::size_t length = edge - 9; length <= edge + 9; ++length) lengths.push_back(length);
    return lengths;
}

std::string_view BytesOf(std::span<const Block> blocks) {
    return {reinterpret_cast<const char*>(blocks.data()), blocks.size_bytes()};
}

// A block's worth of 0xA5 in every block, so that a byte left unwritten shows.
std::vector<Block> Garbage(std::size_t blocks) {
    Block garbage;
    garbage.fill(0xA5);
    return std::vector<Block>(blocks, garbage);
}

std::string RandomCase(std::mt19937_64& random, std::string hex) {
    for (char& c : hex)
        if (random() % 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

// --- Digits ---

TEST(HexBlocks, DigitValueKnowsTheSixteenDigitsInEitherCaseAndNothingElse) {
    const std::string upper = "0123456789ABCDEF", lower = "0123456789abcdef";
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const std::size_t value = std::min(upper.find(byte), lower.find(byte));
        EXPECT_EQ(DigitValue(byte), value == std::string::npos ? NotDigit : value) << "byte " << c;
    }
}

TEST(HexBlocks, WriteHexGivesTwoUppercaseDigitsPerByteHighDigitFirst) {
    std::vector<Block> blocks(256 / BlockSize);
    for (int value = 0; value < 256; ++value) blocks[value / BlockSize][value % BlockSize] = value;
    std::string hex = "kept ";
    AppendHex(blocks, hex);
    EXPECT_EQ(hex, "kept " + ToHex(BytesOf(blocks)));
    EXPECT_EQ(hex.substr(5, 16), "0001020304050607");
    EXPECT_EQ(hex.substr(hex.size() - 4), "FEFF");
}

TEST(HexBlocks, ReadHexReadsWhatWriteHexWroteInEitherCase) {
    std::mt19937_64 random(Seed);
    for (const std::size_t length : Lengths()) {
        const std::string bytes = RandomBytes(random, length);
        std::vector<Block> blocks = Garbage(BlocksFor(length));
        EXPECT_EQ(ReadHex(RandomCase(random, ToHex(bytes)), blocks), AllDigits) << "length " << length;
        EXPECT_EQ(BytesOf(blocks), bytes + std::string(blocks.size() * BlockSize - length, '\0'))
            << "length " << length << ": the last block zero-filled";
    }
}

TEST(HexBlocks, ReadHexTakesAnOddLastDigitAsAByteOfItsOwnValue) {
    struct Case {
        std::string digits;
        std::string bytes;  // the blocks that they fill, as hex
    };
    const Case cases[] = {
        {"7", "0700000000000000"},
        {"a", "0A00000000000000"},
        {"123", "1203000000000000"},
        {"123456789ABCDEF", "123456789ABCDE0F"},
        {"0123456789abcdef1", "0123456789ABCDEF0100000000000000"},
    };
    for (const Case& c : cases) {
        std::vector<Block> blocks = Garbage(BlocksFor((c.digits.size() + 1) / 2));
        EXPECT_EQ(ReadHex(c.digits, blocks), AllDigits) << c.digits;
        EXPECT_EQ(ToHex(BytesOf(blocks)), c.bytes) << c.digits;
    }
}

TEST(HexBlocks, ReadHexNamesTheFirstByteThatIsNotADigit) {
    const std::string good = "0123456789abcdefABCDEF01";
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        if (DigitValue(byte) != NotDigit) continue;
        for (const std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{16}, good.size()}) {
            std::string digits = good;
            digits.insert(at, 1, byte);
            digits += '!';  // a later bad byte is not the one named
            std::vector<Block> blocks(BlocksFor((digits.size() + 1) / 2));
            EXPECT_EQ(ReadHex(digits, blocks), at) << "byte " << c << " at " << at;
        }
    }
    // Far into a long text, and as an odd last digit.
    std::string digits(100'000, 'f');
    digits[77'777] = ' ';
    std::vector<Block> blocks(BlocksFor(digits.size() / 2));
    EXPECT_EQ(ReadHex(digits, blocks), 77'777u);
    EXPECT_EQ(ReadHex("abc\n", blocks), 3u);
}

// --- Bytes ---

TEST(HexBlocks, LoadBlocksCopiesTheBytesAndZeroFillsTheLastBlock) {
    std::mt19937_64 random(Seed);
    for (const std::size_t length : Lengths()) {
        const std::string bytes = RandomBytes(random, length);
        std::vector<Block> blocks = Garbage(BlocksFor(length));
        LoadBlocks(bytes, blocks);
        EXPECT_EQ(BytesOf(blocks), bytes + std::string(blocks.size() * BlockSize - length, '\0'))
            << "length " << length;
    }
}

TEST(HexBlocks, AppendUpToZeroCutsBeforeTheFirstZeroByte) {
    using namespace std::string_literals;
    struct Case {
        std::string bytes;  // whole blocks
        std::string appended;
        bool whole;
    };
    const Case cases[] = {
        {"ABCDEFGH"s, "ABCDEFGH", true},
        {"ABCDEFGHIJKLMNOP"s, "ABCDEFGHIJKLMNOP", true},
        {"\0BCDEFGH"s, "", false},
        {"ABCDEFG\0"s, "ABCDEFG", false},
        {"ABCDEFGH\0JKLMNOP"s, "ABCDEFGH", false},
        {"ABCDEFGHIJ\0L\0NOPQRSTUVWX"s, "ABCDEFGHIJ", false},  // later blocks and zero bytes dropped
        {"A\0\0\0\0\0\0\0Z\0\0\0\0\0\0\0"s, "A", false},
    };
    for (const Case& c : cases) {
        std::vector<Block> blocks(c.bytes.size() / BlockSize);
        LoadBlocks(c.bytes, blocks);
        std::string text = "kept ";
        EXPECT_EQ(AppendUpToZero(blocks, text), c.whole) << ToHex(c.bytes);
        EXPECT_EQ(text, "kept " + c.appended) << ToHex(c.bytes);
    }
}

// --- Streams ---

// A stand-in cipher that adds each block's number in the whole text to every byte of it, and
// notes how many blocks each call got: its output shows the blocks' order and that none was
// left out or given twice.
struct NumberingCipher {
    std::size_t next = 0;
    std::vector<std::size_t> calls;
    void operator()(std::span<Block> blocks) {
        calls.push_back(blocks.size());
        for (Block& block : blocks) {
            for (std::uint8_t& byte : block) byte = static_cast<std::uint8_t>(byte + next);
            ++next;
        }
    }
};

std::string Numbered(std::string bytes) {
    bytes.resize(BlocksFor(bytes.size()) * BlockSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(bytes[i] + i / BlockSize);
    return bytes;
}

TEST(HexBlocks, StreamsHandTheCipherEveryBlockOnceInOrderAtMostAChunkAtATime) {
    std::mt19937_64 random(Seed);
    for (const std::size_t length : Lengths()) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::string bytes = RandomBytes(random, length);
        NumberingCipher encipher;
        std::string hex = "kept ";
        AppendEncipheredHex(bytes, encipher, hex);
        EXPECT_EQ(hex, "kept " + ToHex(Numbered(bytes)));

        NumberingCipher decipher;
        std::string text = "kept ";
        const std::string numbered = Numbered(bytes);
        AppendDeciphered(RandomCase(random, ToHex(bytes)), decipher, text);
        EXPECT_EQ(text, "kept " + numbered.substr(0, numbered.find('\0')));

        EXPECT_EQ(encipher.next, BlocksFor(length));
        for (const NumberingCipher* cipher : {&encipher, &decipher})
            for (const std::size_t blocks : cipher->calls) {
                EXPECT_GE(blocks, 1u);
                EXPECT_LE(blocks, ChunkBlocks);
            }
    }
}

TEST(HexBlocks, StreamsThroughTheCipherAgreeWithOpenSslAndTheTextFunctions) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    std::mt19937_64 random(Seed);
    for (const std::size_t length : Lengths()) {
        SCOPED_TRACE(testing::Message() << "length " << length);
        const std::string key = RandomBytes(random, random() % 20);
        const OpenSslDes::Cipher peer(KeyFold::FoldedKey(key));

        std::string text = RandomBytes(random, length);
        for (char& byte : text)
            if (byte == '\0') byte = 'z';  // so that the whole text comes back
        Unit_Quorvel::BuildSubkeys(Unit_Quorvel::FoldKey(key), Unit_Quorvel::ForEncryption);
        std::string hex;
        AppendEncipheredHex(text, Unit_Quorvel::CipherBlocks, hex);
        EXPECT_EQ(hex, length == 0 ? "" : ToHex(peer.EncryptZeroFilled(text)));
        if (length > 0) {
            EXPECT_EQ(hex, Unit_Quorvel::EncryptToHex(text, key));
        }

        // The same text in pieces of whole blocks, the last one as it comes.
        Unit_Quorvel::BuildSubkeys(Unit_Quorvel::FoldKey(key), Unit_Quorvel::ForEncryption);
        std::string inPieces;
        for (std::string_view rest = text; !rest.empty();) {
            const std::string_view piece = rest.substr(0, BlockSize * (random() % (2 * ChunkBlocks + 1)));
            AppendEncipheredHex(piece, Unit_Quorvel::CipherBlocks, inPieces);
            rest.remove_prefix(piece.size());
        }
        EXPECT_EQ(inPieces, hex);

        // Back, in either case, and with the last digit dropped: it then stands alone.
        for (const bool dropLast : {false, true}) {
            if (hex.empty()) break;
            const std::string digits = RandomCase(random, hex.substr(0, hex.size() - dropLast));
            std::string cipherBytes = HexBytes::FromHex(hex);
            if (dropLast)
                cipherBytes.back() = static_cast<char>(static_cast<unsigned char>(cipherBytes.back()) >> 4);
            const std::string expected = peer.DecryptCut(cipherBytes);

            Unit_Quorvel::BuildSubkeys(Unit_Quorvel::FoldKey(key), Unit_Quorvel::ForDecryption);
            std::string deciphered;
            const Deciphered result = AppendDeciphered(digits, Unit_Quorvel::CipherBlocks, deciphered);
            EXPECT_EQ(deciphered, expected) << "last digit dropped: " << dropLast;
            EXPECT_EQ(result,
                      expected.size() == cipherBytes.size() ? Deciphered::Whole : Deciphered::CutAtZero);
            if (!dropLast) {
                EXPECT_EQ(expected, text);
            }
            EXPECT_EQ(deciphered, Unit_Quorvel::DecryptFromHex(digits, key));
        }
    }
}

TEST(HexBlocks, AppendDecipheredReadsEveryDigitAlsoBehindTheZeroByte) {
    const auto identity = [](std::span<Block>) {};
    // A zero byte in the first block, then two chunks of good digits.
    const std::string cut = "4142004344454647" + std::string(2 * ChunkBlocks * BlockDigits, '9');
    for (const std::size_t badAt : {std::string::npos, std::size_t{20}, cut.size() - 1, cut.size()}) {
        std::string digits = cut;
        if (badAt == cut.size())
            digits += 'g';  // a bad odd last digit
        else if (badAt != std::string::npos)
            digits[badAt] = 'x';
        std::string text;
        EXPECT_EQ(AppendDeciphered(digits, identity, text),
                  badAt == std::string::npos ? Deciphered::CutAtZero : Deciphered::BadDigit)
            << "bad digit at " << badAt;
        if (badAt == std::string::npos) {
            EXPECT_EQ(text, "AB");
        }
    }
    std::string text;
    EXPECT_EQ(AppendDeciphered("", identity, text), Deciphered::Whole);
    EXPECT_EQ(text, "");
}

}  // namespace
