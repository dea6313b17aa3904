// The form's commands and texts without any window: known answers from OpenSSL's DES-ECB over the
// zero-filled bytes of the text in the code page, under the folded key; the line-break rule; the
// caption and the web addresses. Runs on Linux and, cross-built, under Wine.
#include <gtest/gtest.h>

#include <string>

#include "form/FormCommands.h"
#include "form/FormTexts.h"
#include "form/WebLinkSettings.h"

namespace {

using namespace std::string_literals;

struct KnownAnswer {
    const char* name;
    std::u16string content;
    std::u16string key;
    unsigned codePage;
    std::string hex;  // `openssl enc -des-ecb -nopad` over the bytes, last block zero-filled
};

// clang-format off
const KnownAnswer KnownAnswerRows[] = {
    {"Ascii", u"hello, world", u"key", 936, "9310F6AE19A94A5DA83E95386BB9BBBF"},
    {"ChineseTwoLines", u"中文\r\n第二行", u"密钥", 936, "F5C33B0F9CB19A717A44D9E262E1BF51"},
    {"EmptyTextEmptyKey", u"", u"", 1252, "8CA64DE9C1B123A7"},
    {"AccentIn1252", u"café", u"k", 1252, "F2454470B7DE5F0D"},
    {"AccentIn936", u"café", u"k", 936, "9984D7B269FFA2FD"},  // é is two bytes there
    {"KeyOfTenBytesWraps", u"line one\r\nline two", u"abcdefghij", 1252,
     "08F57FBD22F315EE66240588B8972D30DC9F1B76D2148509"},
};
// clang-format on

class KnownAnswers : public testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswers, EncryptWritesThePeersHexAndSaysNothing) {
    const KnownAnswer& row = GetParam();
    const FormCommands::HexOutcome outcome = FormCommands::Encrypt(row.content, row.key, row.codePage);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.text, row.hex);
    EXPECT_TRUE(outcome.message.empty());
}

TEST_P(KnownAnswers, DecryptGivesTheTextBack) {
    const KnownAnswer& row = GetParam();
    const std::u16string hex(row.hex.begin(), row.hex.end());
    const FormCommands::TextOutcome outcome = FormCommands::Decrypt(hex, row.key, row.codePage);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.text, row.content);
    EXPECT_TRUE(outcome.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, KnownAnswers, testing::ValuesIn(KnownAnswerRows),
                         [](const testing::TestParamInfo<KnownAnswer>& row) {
                             return std::string(row.param.name);
                         });

struct LineBreakCase {
    const char* name;
    std::u16string text;
    std::u16string adjusted;
};

// clang-format off
const LineBreakCase LineBreakRows[] = {
    {"Empty", u"", u""},
    {"NoBreak", u"abc", u"abc"},
    {"CrLfKept", u"a\r\nb", u"a\r\nb"},
    {"LoneLf", u"a\nb", u"a\r\nb"},
    {"LoneCr", u"a\rb", u"a\r\nb"},
    {"LfCrIsTwoBreaks", u"a\n\rb", u"a\r\n\r\nb"},
    {"CrBeforeCrLf", u"\r\r\n", u"\r\n\r\n"},
    {"TwoLf", u"\n\n", u"\r\n\r\n"},
    {"CrAtTheEnd", u"end\r", u"end\r\n"},
    {"OtherSeparatorsStay", u"a\u2028b\u2029c\u0085d", u"a\u2028b\u2029c\u0085d"},
};
// clang-format on

class LineBreaks : public testing::TestWithParam<LineBreakCase> {};

TEST_P(LineBreaks, EveryLoneCrOrLfBecomesCrLf) {
    EXPECT_EQ(FormCommands::AdjustLineBreaks(GetParam().text), GetParam().adjusted);
}

INSTANTIATE_TEST_SUITE_P(Table, LineBreaks, testing::ValuesIn(LineBreakRows),
                         [](const testing::TestParamInfo<LineBreakCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(FormTexts, CaptionIsTheDesignCaptionFollowedDirectlyByTheVersion) {
    EXPECT_EQ(FormCommands::Caption(FormTexts::DesignCaption, u"v1.0 2013119"),
              u"Quorvel字符串加密解密器v1.0 2013119");
}

TEST(FormTexts, WebAddressKeepsTheVersionsBlankUnescaped) {
    EXPECT_EQ(FormCommands::WebAddress("update.example", u"v1.0 2013119"),
              u"http://update.example/?qq=Quorvelv1.0 2013119");
    EXPECT_NE(FormCommands::WebAddress(WebLinkSettings::UpdateHost, u"v"),
              FormCommands::WebAddress(WebLinkSettings::SiteHost, u"v"));
}

// The boxes start with their prompt lines as ordinary text, each followed by its line break.
TEST(FormTexts, PromptsAreLinesWithTheirLineBreak) {
    for (const std::u16string prompt : {FormTexts::ContentPrompt, FormTexts::ResultPrompt}) {
        EXPECT_TRUE(prompt.ends_with(u"...\r\n"));
        EXPECT_EQ(prompt.find(u'\n'), prompt.size() - 1);
    }
}

}  // namespace
