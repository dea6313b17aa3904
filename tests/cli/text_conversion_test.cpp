// The text conversions, fed in pieces of every size: they must give what converting the whole text
// at once gives, so no character, accent pair or CR LF may be split where a piece ends.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CodePage.h"
#include "LineBreaks.h"
#include "TextConversion.h"

namespace {

using namespace QuorvelCli;

constexpr std::uint64_t Seed = 20130119;

// Characters that each code page holds, to build text from (plus ASCII, line breaks and, for
// the composing pages, a letter followed by an accent byte).
struct Alphabet {
    unsigned codePage;
    std::u16string letters;
};
const Alphabet Alphabets[] = {
    {936, u"中文加密解密器字符串測"},
    {950, u"中文繁體加密解密"},
    {932, u"日本語かなカナｱｲｳｴｵﾞ漢字"},  // half-width katakana are single bytes A1-DF
    {949, u"한국어암호해독"},
    {1255, u"שלוםעברית\u05B0\u05B4\u05BC"},  // letters and points
    {1258, u"Tiếng Việt ạảấầẩẫậ\u0300\u0301"},
    {65001, u"中文é😀ß"},
    {1252, u"éàüß€"},
};

class PieceByPiece : public testing::Test {
protected:
    std::mt19937_64 random{Seed};

    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(random() % n); }

    std::u16string RandomText(const std::u16string& letters, std::size_t length, bool withAscii) {
        static const std::u16string ascii = u"abc XYZ019\r\n\r\n";
        std::u16string text;
        for (std::size_t i = 0; i < length; ++i) {
            const bool takeAscii = withAscii && Below(3) == 0;
            text += takeAscii ? ascii[Below(ascii.size())] : letters[Below(letters.size())];
        }
        return text;
    }

    std::string RandomBytes(std::size_t length) {
        std::string bytes(length, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        return bytes;
    }

    // Feeds `whole` in pieces of random sizes up to `maxPiece`.
    std::string InPieces(Conversion& conversion, std::string_view whole, std::size_t maxPiece) {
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

// CodePage::FromAnsi over pieces cut where ConvertibleFront says, as decryption does it.
std::u16string FromAnsiInPieces(std::string_view ansi, unsigned codePage, std::size_t patience,
                                std::mt19937_64& random) {
    std::u16string text;
    std::string held;
    for (std::size_t at = 0; at < ansi.size();) {
        const std::size_t size = 1 + random() % 40;
        held.append(ansi.substr(at, size));
        at += size;
        const std::size_t front = ConvertibleFront(held, codePage, patience);
        text += CodePage::FromAnsi(std::string_view(held).substr(0, front), codePage);
        held.erase(0, front);
    }
    return text + CodePage::FromAnsi(held, codePage);
}

TEST_F(PieceByPiece, AnsiCutsWhereNoCharacterIsSplit) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const Alphabet& alphabet : Alphabets) {
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 200; ++round) {
            // Text with ASCII in it, and now and then bytes that no code page reads as a whole.
            std::string ansi =
                CodePage::ToAnsi(RandomText(alphabet.letters, Below(300), true), alphabet.codePage);
            if (round % 2 == 1) ansi.insert(Below(ansi.size() + 1), RandomBytes(Below(8)));
            if (alphabet.codePage == 1258) ansi += "a\xEC";  // a letter and a combining acute accent
            ASSERT_EQ(FromAnsiInPieces(ansi, alphabet.codePage, 1 << 20, random),
                      CodePage::FromAnsi(ansi, alphabet.codePage))
                << "round " << round;
        }
    }
}

TEST_F(PieceByPiece, AnsiCutsByLeadBytesInLongStretchesWithoutAscii) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const Alphabet& alphabet : Alphabets) {
        if (alphabet.codePage == 1255 || alphabet.codePage == 1258) continue;  // accents need ASCII to cut at
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 100; ++round) {
            const std::string ansi =
                CodePage::ToAnsi(RandomText(alphabet.letters, Below(300), false), alphabet.codePage);
            ASSERT_EQ(FromAnsiInPieces(ansi, alphabet.codePage, 0, random),
                      CodePage::FromAnsi(ansi, alphabet.codePage))
                << "round " << round;
        }
    }
}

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
    for (const Alphabet& alphabet : Alphabets) {
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 100; ++round) {
            const std::u16string text = RandomText(alphabet.letters + u"中€😀", Below(400), true);
            // UTF-8 as the terminal has it, now and then with bytes that aren't UTF-8.
            std::string utf8 = CodePage::ToAnsi(text, CodePage::Utf8);
            if (round % 3 == 2) utf8.insert(Below(utf8.size() + 1), "\xE4\xB8 \xFF");
            const std::u16string read =
                CodePage::FromAnsi(utf8, CodePage::Utf8);  // bad bytes: one U+FFFD each

            const std::string expected = CodePage::ToAnsi(WithCrLf(read), alphabet.codePage);
            const auto toAnsi = TextToAnsi("UTF-8", alphabet.codePage);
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
    EXPECT_EQ(KeyToAnsi("中文", "UTF-8", 1252), "??");
    EXPECT_EQ(KeyToAnsi("", "UTF-8", 936), "");
}

}  // namespace
