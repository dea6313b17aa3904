// Where a text may be cut for piecewise conversion: converting the pieces must give what converting
// the whole text at once gives, so no character may be split.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"
#include "support/Alphabets.h"

namespace {

using Alphabets::Alphabet;
using Alphabets::RandomBytes;
using Alphabets::RandomText;
using Alphabets::Seed;

class CutPoint : public testing::Test {
protected:
    std::mt19937_64 random_{Seed};

    std::size_t Below(std::size_t n) { return Alphabets::Below(random_, n); }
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
        const std::size_t front = CodePage::ConvertibleFront(held, codePage, patience);
        text += CodePage::FromAnsi(std::string_view(held).substr(0, front), codePage);
        held.erase(0, front);
    }
    return text + CodePage::FromAnsi(held, codePage);
}

TEST_F(CutPoint, AnsiCutsWhereNoCharacterIsSplit) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const Alphabet& alphabet : Alphabets::All) {
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 200; ++round) {
            // Text with ASCII in it, and now and then bytes that no code page reads as a whole.
            std::string ansi =
                CodePage::ToAnsi(RandomText(random_, alphabet.letters, Below(300), true), alphabet.codePage);
            if (round % 2 == 1) ansi.insert(Below(ansi.size() + 1), RandomBytes(random_, Below(8)));
            if (alphabet.codePage == 1258) ansi += "a\xEC";  // a letter and a combining acute accent
            ASSERT_EQ(FromAnsiInPieces(ansi, alphabet.codePage, 1 << 20, random_),
                      CodePage::FromAnsi(ansi, alphabet.codePage))
                << "round " << round;
        }
    }
}

TEST_F(CutPoint, AnsiCutsByLeadBytesInLongStretchesWithoutAscii) {
    SCOPED_TRACE(testing::Message() << "seed " << Seed);
    for (const Alphabet& alphabet : Alphabets::All) {
        SCOPED_TRACE(testing::Message() << "code page " << alphabet.codePage);
        for (int round = 0; round < 100; ++round) {
            const std::string ansi =
                CodePage::ToAnsi(RandomText(random_, alphabet.letters, Below(300), false), alphabet.codePage);
            ASSERT_EQ(FromAnsiInPieces(ansi, alphabet.codePage, 0, random_),
                      CodePage::FromAnsi(ansi, alphabet.codePage))
                << "round " << round;
        }
    }
}

}  // namespace
