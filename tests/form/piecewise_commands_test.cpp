// The form's commands worked through in small pieces, as the window runs them off its GUI thread:
// whatever the pieces, the outcome is the one of the whole text at once (pieces that end inside a
// double-byte character or a surrogate pair included); the progress only grows and reaches the end;
// a command asked to stop ends cancelled, with nothing to write and nothing to say.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "form/FormCommands.h"
#include "form/FormTexts.h"
#include "support/Alphabets.h"

namespace {

using namespace std::string_literals;
using FormCommands::Steps;

struct Row {
    const char* name;
    std::u16string text;  // what encrypt reads; decrypt reads its hex, or `hex` when given
    std::u16string key;
    unsigned codePage;
    std::u16string hex = {};  // decrypt reads this instead, when not empty
};

// clang-format off
const Row Rows[] = {
    {"Empty", u"", u"key", 936},
    {"ContentPrompt", FormTexts::ContentPrompt, u"", 936},
    {"Chinese936", u"中文加密\r\n第二行，字符串。", u"密钥", 936},
    {"Traditional950", u"中文繁體加密解密abc", u"k", 950},
    {"Japanese932", u"日本語ｱｲｳｴｵ漢字かな", u"鍵", 932},
    {"Korean949", u"한국어 암호 해독", u"k", 949},
    {"SurrogatePairsLost936", u"a😀b😀😀c𠀀", u"k", 936},
    {"SurrogatePairsUtf8", u"a😀b😀😀c𠀀é", u"k", 65001},
    {"NulAndUnwritable1252", u"ab\0cd中"s, u"k", 1252},
    {"KeyRefused", u"text", u"😀", 936},
    {"UnreadableHex", u"", u"k", 936, u"0123 4567\r\n89AB\r\nxyz"},
    {"UnreadableHexAfterPair", u"", u"k", 936, u"0123😀"},
    {"OddDigits", u"", u"key", 936, u"9310F6AE19A94A5DA83E9538"},
    {"WrongKey", u"", u"key", 936, u"CD13A0FD423FB000FC962FFF40BDF235"},
    {"HexWithBlanksAndCase", u"", u"key", 936, u"9310f6ae 19a94a5d\r\na83e9538 6bb9bbbf"},
};
// clang-format on

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

// Piece sizes: every piece's end falls somewhere inside a character of two units or bytes.
constexpr std::size_t PieceSizes[] = {1, 2, 3, 5, 7, 16, 33};

template <class Outcome>
void ExpectSame(const Outcome& pieces, const Outcome& whole, std::size_t pieceSize) {
    EXPECT_EQ(pieces.text, whole.text) << "pieces of " << pieceSize;
    EXPECT_EQ(pieces.written, whole.written) << "pieces of " << pieceSize;
    EXPECT_EQ(pieces.message, whole.message) << "pieces of " << pieceSize;
    EXPECT_FALSE(pieces.cancelled);
}

std::u16string Wide(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// The hex that decrypt reads in a row.
std::u16string HexOf(const Row& row) {
    return row.hex.empty() ? Wide(FormCommands::Encrypt(row.text, row.key, row.codePage).text) : row.hex;
}

class Pieces : public testing::TestWithParam<Row> {};

TEST_P(Pieces, EncryptGivesWhatTheWholeTextGives) {
    const Row& row = GetParam();
    const FormCommands::HexOutcome whole = FormCommands::Encrypt(row.text, row.key, row.codePage);
    for (const std::size_t size : PieceSizes)
        ExpectSame(FormCommands::Encrypt(row.text, row.key, row.codePage, FormTexts::Language::English,
                                         Steps{.stop = {}, .progress = {}, .pieceSize = size}),
                   whole, size);
}

TEST_P(Pieces, DecryptGivesWhatTheWholeHexGives) {
    const Row& row = GetParam();
    const std::u16string hex = HexOf(row);
    for (const std::size_t size : PieceSizes)
        ExpectSame(FormCommands::Decrypt(hex, row.key, row.codePage, FormTexts::Language::Chinese,
                                         Steps{.stop = {}, .progress = {}, .pieceSize = size}),
                   FormCommands::Decrypt(hex, row.key, row.codePage, FormTexts::Language::Chinese), size);
}

INSTANTIATE_TEST_SUITE_P(Table, Pieces, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// Random text of each code page's letters, in pieces of every small size: the decrypted ANSI text's
// pieces then end inside double-byte characters too.
TEST(PiecesOfRandomText, EncryptAndDecryptGiveWhatTheWholeTextGives) {
    std::mt19937_64 random(Alphabets::Seed);
    for (const Alphabets::Alphabet& alphabet : Alphabets::All) {
        const std::u16string text = Alphabets::RandomText(random, alphabet.letters, 300, true);
        const FormCommands::HexOutcome whole = FormCommands::Encrypt(text, u"k", alphabet.codePage);
        const std::u16string hex = Wide(whole.text);
        const FormCommands::TextOutcome back = FormCommands::Decrypt(hex, u"k", alphabet.codePage);
        for (std::size_t size = 1; size <= 24; ++size) {
            const Steps steps{.stop = {}, .progress = {}, .pieceSize = size};
            ExpectSame(
                FormCommands::Encrypt(text, u"k", alphabet.codePage, FormTexts::Language::English, steps),
                whole, size);
            ExpectSame(
                FormCommands::Decrypt(hex, u"k", alphabet.codePage, FormTexts::Language::English, steps),
                back, size);
        }
    }
}

// A text of many pieces, and what each command told of its progress.
const std::u16string LongText = [] {
    std::u16string text;
    for (int i = 0; i < 2000; ++i) text += u"中文 line 😀\r\n";
    return text;
}();

void ExpectGrowingToTheEnd(const std::vector<double>& told) {
    ASSERT_GT(told.size(), 10u);  // told between pieces, not once at the end
    for (std::size_t i = 1; i < told.size(); ++i) EXPECT_LT(told[i - 1], told[i]) << "at " << i;
    EXPECT_GT(told.front(), 0.0);
    EXPECT_EQ(told.back(), 1.0);
}

TEST(Progress, OnlyGrowsAndReachesTheEnd) {
    std::vector<double> encrypting, decrypting;
    const FormCommands::HexOutcome hex = FormCommands::Encrypt(
        LongText, u"k", 936, FormTexts::Language::English,
        Steps{.stop = {}, .progress = [&](double done) { encrypting.push_back(done); }, .pieceSize = 512});
    ExpectGrowingToTheEnd(encrypting);
    FormCommands::Decrypt(
        Wide(hex.text), u"k", 936, FormTexts::Language::English,
        Steps{.stop = {}, .progress = [&](double done) { decrypting.push_back(done); }, .pieceSize = 512});
    ExpectGrowingToTheEnd(decrypting);
}

TEST(Progress, ReachesTheEndForTheEmptyTextAndHex) {
    for (const bool encrypt : {true, false}) {
        std::vector<double> told;
        const Steps steps{.stop = {}, .progress = [&](double done) { told.push_back(done); }, .pieceSize = 8};
        if (encrypt)
            FormCommands::Encrypt(u"", u"k", 936, FormTexts::Language::English, steps);
        else
            FormCommands::Decrypt(u"", u"k", 936, FormTexts::Language::English, steps);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), 1.0);
    }
}

template <class Outcome>
void ExpectCancelled(const Outcome& outcome) {
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.text.empty());
    EXPECT_TRUE(outcome.message.empty());
}

// Stop asked for once the progress passes `share`: in each stage of each command (converting and
// checking, the cipher; reading hex, the cipher, converting back).
TEST(Cancel, StopsTheCommandInEveryStage) {
    const std::u16string hex = Wide(FormCommands::Encrypt(LongText, u"k", 936).text);
    for (const double share : {0.0, 0.1, 0.3, 0.45, 0.55, 0.7, 0.9, 0.99}) {
        std::stop_source source;
        const Steps steps{.stop = source.get_token(),
                          .progress =
                              [&](double done) {
                                  if (done > share) source.request_stop();
                              },
                          .pieceSize = 256};
        if (share == 0.0) source.request_stop();
        ExpectCancelled(FormCommands::Encrypt(LongText, u"k", 936, FormTexts::Language::English, steps));
        source = std::stop_source();
        const Steps again{.stop = source.get_token(),
                          .progress =
                              [&](double done) {
                                  if (done > share) source.request_stop();
                              },
                          .pieceSize = 256};
        if (share == 0.0) source.request_stop();
        ExpectCancelled(FormCommands::Decrypt(hex, u"k", 936, FormTexts::Language::English, again));
    }
}

// A refusal is told before the work starts, so a stop asked for later changes nothing.
TEST(Cancel, ARefusedKeyIsStillRefused) {
    std::stop_source source;
    source.request_stop();
    const FormCommands::HexOutcome outcome = FormCommands::Encrypt(
        u"text", u"😀", 936, FormTexts::Language::English, Steps{.stop = source.get_token(), .progress = {}});
    EXPECT_FALSE(outcome.cancelled);
    EXPECT_FALSE(outcome.message.empty());
}

}  // namespace
