// The hex reader: which characters it takes, skips and stops at, and where it says it stopped,
// whatever the pieces the text comes in.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include "cli/text/HexReader.h"

namespace {

using QuorvelCli::BadCharacter;
using QuorvelCli::Describe;
using QuorvelCli::HexReader;

struct Reading {
    std::string digits;
    std::optional<BadCharacter> bad;
};

Reading ReadInPieces(std::string_view text, std::size_t pieceSize) {
    HexReader reader;
    Reading reading;
    for (std::size_t at = 0; at < text.size(); at += pieceSize)
        if (!reader.Feed(text.substr(at, pieceSize), reading.digits)) break;
    reading.bad = reader.Bad();
    EXPECT_EQ(reader.DigitCount(), reading.digits.size());  // up to a bad character, however cut
    return reading;
}

struct Case {
    std::string text;
    std::string digits;  // gathered up to a bad character
    std::string bad;     // Describe() of the bad character, or empty
};

const Case Cases[] = {
    {"0123456789abcdefABCDEF", "0123456789abcdefABCDEF", ""},
    {"", "", ""},
    {"01 23\t45\r\n67\n", "01234567", ""},
    {" \n\r\t", "", ""},
    {"0 1", "01", ""},  // a pair split by a blank is still a pair
    {"12G4", "12", "'G' at byte offset 2 (line 1, column 3)"},
    {"12\n34\n 5x", "12345", "'x' at byte offset 8 (line 3, column 3)"},
    {"12\r\nzz", "12", "'z' at byte offset 4 (line 2, column 1)"},
    {std::string("ab\0cd", 5), "ab", "\\x00 at byte offset 2 (line 1, column 3)"},
    {"0x12", "0", "'x' at byte offset 1 (line 1, column 2)"},
    {"12\v", "12", "\\x0B at byte offset 2 (line 1, column 3)"},
    {"\xE4\xB8\xAD", "", "\\xE4 at byte offset 0 (line 1, column 1)"},
    {"12 ,34", "12", "',' at byte offset 3 (line 1, column 4)"},
    {"\x7F", "", "\\x7F at byte offset 0 (line 1, column 1)"},
};

TEST(HexReader, TakesDigitsSkipsBlanksAndLineBreaksAndNamesTheFirstBadCharacter) {
    for (const Case& c : Cases) {
        for (std::size_t pieceSize = 1; pieceSize <= c.text.size() + 1; ++pieceSize) {
            SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" in pieces of " << pieceSize);
            const Reading reading = ReadInPieces(c.text, pieceSize);
            EXPECT_EQ(reading.digits, c.digits);
            EXPECT_EQ(reading.bad ? Describe(*reading.bad) : "", c.bad);
        }
    }
}

TEST(HexReader, AddsNothingAfterABadCharacter) {
    HexReader reader;
    std::string digits;
    EXPECT_FALSE(reader.Feed("12!", digits));
    EXPECT_FALSE(reader.Feed("34", digits));
    EXPECT_EQ(digits, "12");
    EXPECT_EQ(reader.Bad()->offset, 2u);
}

TEST(HexReader, CountsPositionsAcrossManyPieces) {
    // A long text fed in uneven pieces: the line and column of a late bad character are exact.
    std::string text;
    for (int line = 1; line <= 1000; ++line) text += std::string(line % 70, 'a') + "\n";
    const std::size_t badAt = text.size() + 5;
    text += "01234?";
    for (const std::size_t pieceSize : {7u, 4096u, 65536u}) {
        const Reading reading = ReadInPieces(text, pieceSize);
        ASSERT_TRUE(reading.bad);
        EXPECT_EQ(reading.bad->offset, badAt);
        EXPECT_EQ(reading.bad->line, 1001u);
        EXPECT_EQ(reading.bad->column, 6u);
        EXPECT_EQ(reading.bad->byte, '?');
    }
}

// The rules read plainly, byte by byte: digits gathered, blanks and line breaks skipped, reading
// stopped at the first other byte.
Reading ReadPlainly(std::string_view text) {
    const std::string hexDigits = "0123456789abcdefABCDEF", skipped = " \t\r\n";
    Reading reading;
    std::uint64_t line = 1, lineStart = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (hexDigits.find(c) != std::string::npos) {
            reading.digits += c;
        } else if (skipped.find(c) == std::string::npos) {
            reading.bad = BadCharacter{at, line, at - lineStart + 1, static_cast<unsigned char>(c)};
            break;
        } else if (c == '\n') {
            ++line;
            lineStart = at + 1;
        }
    }
    return reading;
}

TEST(HexReader, LongTextsInAnyPiecesReadAsTheirPlainReading) {
    // Long runs of digits (read without looking at each byte alone), lines of any length, and a
    // bad byte here and there, in pieces from one byte to more than the whole text.
    constexpr std::uint64_t Seed = 20130119;
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    std::mt19937_64 random(Seed);
    const std::string digits = "0123456789abcdefABCDEF", blanks = " \t\r\n";
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const std::size_t lineLength = 1 + random() % 200, size = random() % 100'000;
        const bool withBad = round % 2 == 1;
        while (text.size() < size) {
            text += random() % lineLength == 0 ? blanks[random() % blanks.size()]
                                               : digits[random() % digits.size()];
            if (withBad && random() % 50'000 == 0) text += static_cast<char>("gG!\0\x80\v"[random() % 6]);
        }
        const Reading expected = ReadPlainly(text);
        for (const std::size_t pieceSize :
             {std::size_t{1} + random() % 100, std::size_t{1} + random() % 70'000}) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", pieces of " << pieceSize);
            const Reading reading = ReadInPieces(text, pieceSize);
            ASSERT_EQ(reading.digits, expected.digits);
            ASSERT_EQ(reading.bad.has_value(), expected.bad.has_value());
            if (expected.bad) {
                EXPECT_EQ(Describe(*reading.bad), Describe(*expected.bad));
            }
        }
    }
}

TEST(HexReader, SkipsAByteOrderMarkAtTheVeryStartOnly) {
    const std::string text =
        "\xEF\xBB\xBF"
        "12 x";
    for (std::size_t pieceSize = 3; pieceSize <= text.size(); ++pieceSize) {
        HexReader reader;
        std::string digits;
        for (std::size_t at = 0; at < text.size(); at += pieceSize)
            if (!reader.Feed(std::string_view(text).substr(at, pieceSize), digits)) break;
        EXPECT_TRUE(reader.SkippedByteOrderMark());
        EXPECT_EQ(digits, "12");
        ASSERT_TRUE(reader.Bad());
        EXPECT_EQ(Describe(*reader.Bad()),
                  "'x' at byte offset 6 (line 1, column 4)");  // the mark takes no column
    }
    const Reading later = ReadInPieces("12\xEF\xBB\xBF", 5);
    EXPECT_EQ(Describe(*later.bad), "\\xEF at byte offset 2 (line 1, column 3)");
}

}  // namespace
