// The text conversions, fed in pieces of every size: they must give what converting the whole text
// at once gives, so no character, accent pair or CR LF may be split where a piece ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "cli/text/LineBreaks.h"
#include "cli/text/Lossless.h"
#include "cli/text/TextConversion.h"
#include "codepage/CodePage.h"
#include "support/Alphabets.h"

namespace {

using namespace QuorvelCli;

using Alphabets::Alphabet;
using Alphabets::Seed;

class PieceByPiece : public testing::Test {
protected:
    std::mt19937_64 random_{Seed};

    std::size_t Below(std::size_t n) { return Alphabets::Below(random_, n); }

    // Feeds `whole` in pieces of random sizes up to `maxPiece`.
    std::string InPieces(TextFilter& conversion, std::string_view whole, std::size_t maxPiece) {
        std::string out;
        for (std::size_t at = 0; at < whole.size();) {
            const std::size_t size = 1 + Below(maxPiece);
            conversion.Add(whole.substr(at, size), out);
            at += size;
        }
        conversion.Finish(out);
        return out;
    }
};

TEST_F(PieceByPiece, LineBreaksBecomeOneKind) {
    EXPECT_EQ(
        [] {
            LineBreaks toCrLf("\r\n");
            std::u16string out;
            toCrLf.Add<char16_t>(u"a\r\nb\rc\nd\n\re\r", out);
            toCrLf.Finish(out);
            return out;
        }(),
        u"a\r\nb\r\nc\r\nd\r\n\r\ne\r\n");

    for (int round = 0; round < 2000; ++round) {
        // Pieces of bytes and of UTF-16 units in any mix, as the ASCII shortcut makes them.
        std::string text;
        for (std::size_t i = Below(30); i > 0; --i) text += "ab\r\n"[Below(4)];
        std::string whole, pieces;
        LineBreaks once("\n"), inPieces("\n");
        once.Add<char>(text, whole);
        once.Finish(whole);
        for (std::size_t at = 0; at < text.size();) {
            const std::string piece = text.substr(at, 1 + Below(4));
            if (Below(2)) {
                inPieces.Add<char>(piece, pieces);
            } else {
                std::u16string wide(piece.begin(), piece.end()), wideOut;
                inPieces.Add<char16_t>(wide, wideOut);
                pieces.append(wideOut.begin(), wideOut.end());
            }
            at += piece.size();
        }
        inPieces.Finish(pieces);
        ASSERT_EQ(pieces, whole);
        ASSERT_EQ(whole.find(u'\r'), whole.npos);
    }
}

// Line breaks as the window's text boxes join them.
std::u16string WithCrLf(std::u16string_view text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            out += u"\r\n";
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST_F(PieceByPiece, TerminalTextToAnsiAndBack) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const Alphabet& alphabet : Alphabets::All) {
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 100; ++round) {
            const std::u16string text =
                Alphabets::RandomText(random_, alphabet.letters + u"中€😀", Below(400), true);
            // UTF-8 as the terminal has it, now and then with bytes that aren't UTF-8.
            std::string utf8 = CodePage::ToAnsi(text, CodePage::Utf8);
            // (A lead byte on its own and a byte no sequence starts with, between characters: the
            // terminal reading and Windows' UTF-8 both give one U+FFFD for each.)
            if (round % 3 == 2) {
                std::size_t at = Below(utf8.size() + 1);
                while (at < utf8.size() && (utf8[at] & 0xC0) == 0x80) ++at;
                utf8.insert(at, "\xE4 \xFF");
            }
            const std::u16string read = CodePage::FromAnsi(utf8, CodePage::Utf8);

            const std::string expected = CodePage::ToAnsi(WithCrLf(read), alphabet.codePage);
            const auto toAnsi = TextToAnsi("UTF-8", alphabet.codePage, true);  // lossy: no refusals
            const std::string ansi = InPieces(*toAnsi, utf8, 1 + Below(20));
            ASSERT_EQ(ansi, expected) << "round " << round;

            std::u16string back = CodePage::FromAnsi(ansi, alphabet.codePage);
            std::erase(back, u'\r');  // every line break was CR LF
            const auto toText = AnsiToText(alphabet.codePage, "UTF-8");
            ASSERT_EQ(InPieces(*toText, ansi, 1 + Below(20)), CodePage::ToAnsi(back, CodePage::Utf8))
                << "round " << round;
        }
    }
}

// The lossless rule finds the first character lost, at the same line and column (in characters,
// line breaks of every kind counted once) however the text is cut into pieces.
TEST_F(PieceByPiece, TheLosslessRuleNamesTheFirstLossWhereverThePiecesEnd) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    const std::pair<unsigned, std::u16string> lost[] = {
        {1252, u"中"}, {936, u"😀"}, {932, u"é"}, {65001, std::u16string(1, u'\0')}};
    for (const Alphabet& alphabet : Alphabets::All) {
        for (const auto& [codePage, character] : lost) {
            if (codePage != alphabet.codePage) continue;
            SCOPED_TRACE(testing::Message() << "code page " << codePage);
            for (int round = 0; round < 100; ++round) {
                // As the terminal gives it: a lone surrogate (RandomText picks units) is written as "?".
                const std::u16string before = CodePage::FromAnsi(
                    CodePage::ToAnsi(Alphabets::RandomText(random_, alphabet.letters, Below(300), true),
                                     CodePage::Utf8),
                    CodePage::Utf8);
                const std::u16string text =
                    before + character + Alphabets::RandomText(random_, alphabet.letters, Below(50), true);
                // Where the lost character stands, counted here on its own.
                std::size_t line = 1, column = 1;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    const bool lineBreak =
                        before[i] == u'\n' ||
                        (before[i] == u'\r' && (i + 1 == before.size() || before[i + 1] != u'\n'));
                    column = lineBreak ? 1
                             : before[i] == u'\r' || (before[i] >= 0xDC00 && before[i] <= 0xDFFF)
                                 ? column
                                 : column + 1;
                    line += lineBreak;
                }
                const std::string expected =
                    "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
                const auto toAnsi = TextToAnsi("UTF-8", codePage);
                try {
                    InPieces(*toAnsi, CodePage::ToAnsi(text, CodePage::Utf8), 1 + Below(20));
                    FAIL() << "not refused, round " << round;
                } catch (const LossRefused& refused) {
                    ASSERT_TRUE(std::string(refused.what()).starts_with(expected))
                        << refused.what() << " instead of " << expected << ", round " << round;
                }
            }
        }
    }
}

// Bytes the text's encoding can't read are named at the same place however the text is cut; the
// characters before them are checked first.
TEST_F(PieceByPiece, UnreadableBytesAreNamedWhereverThePiecesEnd) {
    const std::string text = "ab\r\ncd\xC3\xA9x\xFF\xFEyz";
    for (std::size_t pieceSize = 1; pieceSize <= text.size(); ++pieceSize) {
        const auto toAnsi = TextToAnsi("UTF-8", 65001);
        try {
            InPieces(*toAnsi, text, pieceSize);
            FAIL() << "not refused in pieces of " << pieceSize;
        } catch (const LossRefused& refused) {
            EXPECT_TRUE(
                std::string(refused.what())
                    .starts_with(
                        "byte offset 9 (line 2, column 5): the bytes FF FE 79 7A can't be read as UTF-8"))
                << refused.what() << " in pieces of " << pieceSize;
        }
    }
    const auto lossyToAnsi = TextToAnsi("UTF-8", 65001, true);
    EXPECT_EQ(InPieces(*lossyToAnsi, text, 3), "ab\r\ncd\xC3\xA9x\xEF\xBF\xBD\xEF\xBF\xBDyz");
    EXPECT_EQ(lossyToAnsi->Warnings(),
              std::vector<std::string>{"2 bytes that UTF-8 can't read were encrypted as 2 U+FFFD"});
}

TEST_F(PieceByPiece, ACharacterTheOutputEncodingCannotHoldIsNamed) {
    const std::string utf8 = "caf\xC3\xA9 \xE4\xB8\xAD";
    for (std::size_t pieceSize = 1; pieceSize <= utf8.size(); ++pieceSize) {
        const auto toText = AnsiToText(65001, "ISO-8859-1");
        try {
            InPieces(*toText, utf8, pieceSize);
            FAIL() << "not refused in pieces of " << pieceSize;
        } catch (const LossRefused& refused) {
            EXPECT_TRUE(std::string(refused.what()).starts_with("U+4E2D can't be written in ISO-8859-1"))
                << refused.what();
        }
    }
    const auto lossyToText = AnsiToText(65001, "ISO-8859-1", true);
    EXPECT_EQ(InPieces(*lossyToText, utf8, 2), "caf\xE9 ?");
}

TEST(TerminalText, ReadsOtherTerminalEncodings) {
    // "中文" typed on a GB18030 terminal, the line break too.
    const auto toAnsi = TextToAnsi("GB18030", 65001);
    std::string ansi;
    toAnsi->Add("\xD6\xD0\xCE\xC4\n", ansi);
    toAnsi->Finish(ansi);
    EXPECT_EQ(ansi, "\xE4\xB8\xAD\xE6\x96\x87\r\n");
}

TEST(TerminalText, KeyConvertsLikeTextButKeepsItsLineBreaks) {
    EXPECT_EQ(KeyToAnsi("中文", "UTF-8", 936), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(KeyToAnsi("a\nb", "UTF-8", 1252), "a\nb");
    EXPECT_THROW(KeyToAnsi("中文", "UTF-8", 1252), LossRefused);  // "??" would weaken the key
    EXPECT_EQ(KeyToAnsi("", "UTF-8", 936), "");
}

}  // namespace
