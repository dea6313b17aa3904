// The streamed commands, which read their box piece by piece and give their result as it is made: cut
// anywhere (inside a surrogate pair, between CR and LF, the hex inside a block), what they give
// and tell is what the whole-view commands give and tell; a stop ends them cancelled at the next
// piece; a refusal after they began giving leaves nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "CommandRows.h"
#include "form/FormCommands.h"
#include "form/FormMessages.h"
#include "form/FormTexts.h"
#include "support/Alphabets.h"

namespace {

using CommandRows::Row;
using FormCommands::Steps;
using FormCommands::TextPieces;
using FormTexts::Language;

// How a text is cut: pieces of one size, or of random sizes.
struct Cut {
    std::size_t size;  // 0: random sizes from 1 to 40
    std::uint64_t seed = Alphabets::Seed;
};
std::ostream& operator<<(std::ostream& out, const Cut& cut) {
    return cut.size == 0 ? out << "random cuts" : out << "pieces of " << cut.size;
}

std::vector<Cut> Cuts() {
    std::vector<Cut> cuts;
    for (const std::size_t size : CommandRows::PieceSizes) cuts.push_back({size});
    cuts.push_back({0, Alphabets::Seed});
    cuts.push_back({0, Alphabets::Seed + 1});
    return cuts;
}

// The text's pieces as `cut` says, each a copy of its own (so that a command that kept a view of an
// earlier piece would read freed memory under the sanitizers), and how many were asked for.
class Pieces {
public:
    Pieces(std::u16string_view text, Cut cut) : text_(text), cut_(cut), random_(cut.seed) {}
    TextPieces Function() {
        return [this] {
            ++asked_;
            const std::size_t size = cut_.size != 0 ? cut_.size : 1 + Alphabets::Below(random_, 40);
            piece_ = text_.substr(std::min(at_, text_.size()), size);
            at_ += piece_.size();
            return std::u16string_view(piece_);
        };
    }
    std::size_t Asked() const { return asked_; }

private:
    std::u16string_view text_;
    Cut cut_;
    std::mt19937_64 random_;
    std::u16string piece_;
    std::size_t at_ = 0, asked_ = 0;
};

// A streamed command's outcome with what its sink was given, as a whole-view outcome.
template <class Text>
struct Given {
    FormCommands::Streamed outcome;
    Text text;
    std::size_t sinkCalls = 0;
};

Given<std::string> Encrypt(const Row& row, Cut cut, const Steps& steps = {}) {
    Given<std::string> given;
    Pieces pieces(row.text, cut);
    given.outcome = FormCommands::Encrypt(pieces.Function(), row.text.size(), row.key, row.codePage,
                                          Language::English, steps, [&](std::string_view hex) {
                                              given.text += hex;
                                              ++given.sinkCalls;
                                          });
    return given;
}

Given<std::u16string> Decrypt(std::u16string_view hex, const Row& row, Cut cut, const Steps& steps = {}) {
    Given<std::u16string> given;
    Pieces pieces(hex, cut);
    given.outcome = FormCommands::Decrypt(pieces.Function(), hex.size(), row.key, row.codePage,
                                          Language::Chinese, steps, [&](std::u16string_view text) {
                                              given.text += text;
                                              ++given.sinkCalls;
                                          });
    return given;
}

template <class Text, class Outcome>
void ExpectSame(const Given<Text>& streamed, const Outcome& whole, const Cut& cut) {
    EXPECT_EQ(streamed.outcome.written, whole.written) << cut;
    EXPECT_EQ(streamed.outcome.message, whole.message) << cut;
    EXPECT_FALSE(streamed.outcome.cancelled) << cut;
    if (whole.written) {
        EXPECT_EQ(streamed.text, whole.text) << cut;
    }
}

class Streamed : public testing::TestWithParam<Row> {};

TEST_P(Streamed, EncryptGivesWhatTheWholeTextGives) {
    const Row& row = GetParam();
    const FormCommands::HexOutcome whole = FormCommands::Encrypt(row.text, row.key, row.codePage);
    for (const Cut& cut : Cuts()) ExpectSame(Encrypt(row, cut), whole, cut);
}

TEST_P(Streamed, DecryptGivesWhatTheWholeHexGives) {
    const Row& row = GetParam();
    const std::u16string hex = CommandRows::HexOf(row);
    const FormCommands::TextOutcome whole =
        FormCommands::Decrypt(hex, row.key, row.codePage, Language::Chinese);
    for (const Cut& cut : Cuts()) ExpectSame(Decrypt(hex, row, cut), whole, cut);
}

INSTANTIATE_TEST_SUITE_P(Table, Streamed, testing::ValuesIn(CommandRows::Rows()),
                         [](const testing::TestParamInfo<Row>& row) { return std::string(row.param.name); });

// Random text of each code page's letters, cut at random: the deciphered bytes' pieces then end
// inside double-byte characters too, wherever the blocks end.
TEST(StreamedRandomText, EncryptAndDecryptGiveWhatTheWholeTextGives) {
    std::mt19937_64 random(Alphabets::Seed);
    for (const Alphabets::Alphabet& alphabet : Alphabets::All) {
        const Row row{"", Alphabets::RandomText(random, alphabet.letters, 2000, true), u"k",
                      alphabet.codePage};
        const FormCommands::HexOutcome whole = FormCommands::Encrypt(row.text, row.key, row.codePage);
        const std::u16string hex = CommandRows::Wide(whole.text);
        const FormCommands::TextOutcome back =
            FormCommands::Decrypt(hex, row.key, row.codePage, Language::Chinese);
        for (const Cut& cut : {Cut{0, Alphabets::Seed}, Cut{7}}) {
            ExpectSame(Encrypt(row, cut), whole, cut);
            ExpectSame(Decrypt(hex, row, cut), back, cut);
        }
    }
}

// Known answers where only whole blocks tell of a wrong key: "abcdefgh" and a partly given block whose
// bytes hold a zero with more after it. Those bytes are noise of the cut, no sign of a wrong key.
TEST(StreamedDecrypt, AZeroInThePartlyGivenBlockIsNoSignOfAWrongKey) {
    const Row row{"", u"", u"key", 936};
    for (const Cut& cut : Cuts()) {
        const Given<std::u16string> given = Decrypt(u"6B9A734CE1B70571 10", row, cut);
        EXPECT_TRUE(given.outcome.written) << cut;
        EXPECT_EQ(given.text.substr(0, 8), u"abcdefgh") << cut;
        EXPECT_EQ(given.outcome.message, FormMessages::NotWholeBlocks(Language::Chinese, 18)) << cut;
    }
}

// Output comes as it is made, not all at the end: a text of many cipher pieces reaches the sink in
// many calls.
TEST(Streamed, GivesTheResultInPieces) {
    const Row row{"", std::u16string(64 << 10, u'a'), u"k", 1252};
    const Steps steps{.stop = {}, .progress = {}, .pieceSize = 4096};
    const Given<std::string> hex = Encrypt(row, Cut{4096}, steps);
    EXPECT_GE(hex.sinkCalls, 16u);
    EXPECT_GE(Decrypt(CommandRows::Wide(hex.text), row, Cut{4096}, steps).sinkCalls, 16u);
}

TEST(StreamedRefusal, TheKeyIsRefusedBeforeAnythingIsReadOrGiven) {
    for (const bool encrypt : {true, false}) {
        Pieces pieces(u"0123456789ABCDEF", Cut{4});
        std::size_t given = 0;
        const FormCommands::Streamed outcome =
            encrypt ? FormCommands::Encrypt(pieces.Function(), 16, u"😀", 936, Language::English, {},
                                            [&](std::string_view) { ++given; })
                    : FormCommands::Decrypt(pieces.Function(), 16, u"😀", 936, Language::English, {},
                                            [&](std::u16string_view) { ++given; });
        EXPECT_FALSE(outcome.written);
        EXPECT_FALSE(outcome.message.empty());
        EXPECT_EQ(pieces.Asked(), 0u);
        EXPECT_EQ(given, 0u);
    }
}

// Hex that turns bad after many blocks: those blocks' text already went to the sink, and the command
// still refuses, telling the bad character's place in the whole hex.
TEST(StreamedRefusal, BadHexAfterTextWasGivenLeavesNothingWritten) {
    const Row row{"", u"", u"k", 936};
    const std::u16string hex = CommandRows::HexOfManyBlocksThen(u"\r\n 0x");
    const Given<std::u16string> given = Decrypt(hex, row, Cut{64});
    EXPECT_FALSE(given.text.empty());
    EXPECT_FALSE(given.outcome.written);
    EXPECT_FALSE(given.outcome.cancelled);
    EXPECT_EQ(given.outcome.message, FormCommands::Decrypt(hex, row.key, 936, Language::Chinese).message);
    EXPECT_FALSE(given.outcome.message.empty());
}

// Encrypt of 100 lines, or decrypt of their hex, read 64 units a piece, the stop requested as piece
// number `stopAt` (from 0) is asked for; from then on the pieces are empty when `endAtStop`, as a
// box's reading ends. Gives the outcome and how many pieces were given.
std::pair<FormCommands::Streamed, std::size_t> StoppedWhileReading(bool encrypt, std::size_t stopAt,
                                                                   bool endAtStop) {
    const std::u16string text = CommandRows::Lines(100);
    const std::u16string hex = CommandRows::Wide(FormCommands::Encrypt(text, u"k", 936).text);
    const std::u16string_view box = encrypt ? std::u16string_view(text) : std::u16string_view(hex);
    std::stop_source source;
    std::size_t given = 0;
    const TextPieces pieces = [&]() -> std::u16string_view {
        if (given == stopAt) source.request_stop();
        if (endAtStop && source.stop_requested()) return {};
        return box.substr(std::min(box.size(), 64 * given++), 64);
    };
    const Steps steps{.stop = source.get_token(), .progress = {}};
    FormCommands::Streamed outcome =
        encrypt ? FormCommands::Encrypt(pieces, box.size(), u"k", 936, Language::English, steps,
                                        [](std::string_view) {})
                : FormCommands::Decrypt(pieces, box.size(), u"k", 936, Language::English, steps,
                                        [](std::u16string_view) {});
    return {std::move(outcome), given};
}

void ExpectCancelled(const FormCommands::Streamed& outcome, const std::string& what) {
    EXPECT_TRUE(outcome.cancelled) << what;
    EXPECT_FALSE(outcome.written) << what;
    EXPECT_TRUE(outcome.message.empty()) << what;
}

// A stop asked for while the first piece is given: the command ends cancelled after that piece.
TEST(StreamedCancel, AStopAfterTheFirstPieceEndsCancelled) {
    for (const bool encrypt : {true, false}) {
        const auto [outcome, given] = StoppedWhileReading(encrypt, 0, false);
        ExpectCancelled(outcome, encrypt ? "encrypt" : "decrypt");
        EXPECT_EQ(given, 1u) << encrypt;
    }
}

// A box read for the command stops giving pieces once the stop is requested: the text seems to end
// there, but the command ends cancelled, never with the result of a text cut short.
TEST(StreamedCancel, PiecesEndingAtTheStopEndCancelled) {
    for (const std::size_t stopAt : {0, 1, 3})
        for (const bool encrypt : {true, false})
            ExpectCancelled(
                StoppedWhileReading(encrypt, stopAt, true).first,
                (encrypt ? "encrypt, stopped at " : "decrypt, stopped at ") + std::to_string(stopAt));
}

// The sizes given are estimates: too small or too large, the progress only grows, never passes 1 and
// ends at 1.
TEST(StreamedProgress, StaysWithinTheEndWhateverTheSizeGiven) {
    const Row row{"", std::u16string(10000, u'a'), u"k", 1252};
    const std::u16string hex = CommandRows::Wide(FormCommands::Encrypt(row.text, row.key, row.codePage).text);
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 40}) {
        for (const bool encrypt : {true, false}) {
            std::vector<double> told;
            const Steps steps{
                .stop = {}, .progress = [&](double done) { told.push_back(done); }, .pieceSize = 256};
            Pieces pieces(encrypt ? std::u16string_view(row.text) : std::u16string_view(hex), Cut{256});
            const FormCommands::Streamed outcome =
                encrypt ? FormCommands::Encrypt(pieces.Function(), size, row.key, row.codePage,
                                                Language::English, steps, [](std::string_view) {})
                        : FormCommands::Decrypt(pieces.Function(), size, row.key, row.codePage,
                                                Language::English, steps, [](std::u16string_view) {});
            ASSERT_TRUE(outcome.written);
            ASSERT_FALSE(told.empty());
            EXPECT_TRUE(std::is_sorted(told.begin(), told.end())) << size;
            EXPECT_LE(*std::max_element(told.begin(), told.end()), 1.0) << size;
            EXPECT_GT(told.front(), 0.0) << size;
            EXPECT_EQ(told.back(), 1.0) << size;
        }
    }
}

}  // namespace
