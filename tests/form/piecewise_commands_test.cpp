// The form's commands worked through in small pieces, as the window runs them off its GUI thread:
// whatever the pieces, the outcome is the one of the whole text at once (pieces that end inside a
// double-byte character or a surrogate pair included); the progress only grows and reaches the end;
// a command asked to stop ends cancelled, with nothing to write and nothing to say.
#include <gtest/gtest.h>

#include <random>
#include <stop_token>
#include <string>
#include <vector>

#include "CommandRows.h"
#include "form/FormCommands.h"
#include "form/FormTexts.h"
#include "support/Alphabets.h"

namespace {

using CommandRows::HexOf;
using CommandRows::PieceSizes;
using CommandRows::Row;
using CommandRows::Wide;
using FormCommands::Steps;

template <class Outcome>
void ExpectSame(const Outcome& pieces, const Outcome& whole, std::size_t pieceSize) {
    EXPECT_EQ(pieces.text, whole.text) << "pieces of " << pieceSize;
    EXPECT_EQ(pieces.written, whole.written) << "pieces of " << pieceSize;
    EXPECT_EQ(pieces.message, whole.message) << "pieces of " << pieceSize;
    EXPECT_FALSE(pieces.cancelled);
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

INSTANTIATE_TEST_SUITE_P(Table, Pieces, testing::ValuesIn(CommandRows::Rows()),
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
const std::u16string LongText = CommandRows::Lines(2000);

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
