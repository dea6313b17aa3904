// The form's commands lose nothing silently: a key that the code page can't write is refused, text
// that won't come back encrypts as ever but is told of, hex with blanks and line breaks decrypts,
// and hex that can't be read, a wrong key and cut hex are told of. Known answers are OpenSSL's
// DES-ECB over the bytes that the code page writes, last block zero-filled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/FormCommands.h"
#include "form/FormTexts.h"

namespace {

using namespace std::string_literals;
using FormTexts::Language;

std::u16string Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// What to look for in a message; the message's text in the failure report.
void ExpectHolds(const std::u16string& message, std::u16string_view part) {
    EXPECT_NE(message.find(part), message.npos) << "missing: " << testing::PrintToString(std::u16string(part))
                                                << "\nin: " << testing::PrintToString(message);
}

// --- A key the code page can't write ---

struct RefusedKey {
    const char* name;
    std::u16string key;
    unsigned codePage;
    std::u16string places;  // where the message says the characters are
    std::u16string advice;  // what it says to type for an old text
};

// clang-format off
const RefusedKey RefusedKeys[] = {
    {"Hebrew936", u"שלום", 936, u"characters 1, 2, 3, 4 (of 4)",
     u"type ? for character 1, ? for character 2, ? for character 3, ? for character 4."},
    {"Arabic936", u"سلام", 936, u"characters 1, 2, 3, 4 (of 4)",
     u"type ? for character 1, ? for character 2, ? for character 3, ? for character 4."},
    {"Emoji936", u"😀", 936, u"character 1 (of 1)", u"type ?? for character 1."},
    {"EmojiAmongAscii936", u"a😀b", 936, u"character 2 (of 3)", u"type ?? for character 2."},
    {"BestFit1252", u"kā", 1252, u"character 2 (of 2)", u"type the code page's similar character for character 2."},
    {"SevenOfEight936", u"אבגדהוזa", 936, u"characters 1, 2, 3, 4, 5, \u2026 (of 8)",
     u"type ? for character 1, ? for character 2, ? for character 3, ? for character 4, ? for character 5, \u2026."},
};
// clang-format on

class KeyRefused : public testing::TestWithParam<RefusedKey> {};

TEST_P(KeyRefused, EncryptWritesNoHexAndSaysWhereAndWhatToType) {
    const RefusedKey& row = GetParam();
    const FormCommands::HexOutcome outcome = FormCommands::Encrypt(u"text", row.key, row.codePage);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.text.empty());
    ExpectHolds(outcome.message, u"Not encrypted: the key's " + row.places +
                                     u" can't be written in code page " + Wide(std::to_string(row.codePage)));
    ExpectHolds(outcome.message, row.advice);
    for (const char16_t unit : row.key)  // the masked key's characters are never shown
        if (unit >= 0x80) {
            EXPECT_EQ(outcome.message.find(unit), std::u16string::npos);
        }
}

TEST_P(KeyRefused, DecryptWritesNothingAndSaysSo) {
    const RefusedKey& row = GetParam();
    const FormCommands::TextOutcome outcome =
        FormCommands::Decrypt(u"DDB560CA09D43AC0", row.key, row.codePage);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.text.empty());
    ExpectHolds(outcome.message, u"Not decrypted: the key's " + row.places);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyRefused, testing::ValuesIn(RefusedKeys),
                         [](const testing::TestParamInfo<RefusedKey>& row) {
                             return std::string(row.param.name);
                         });

// Typed as the message says, the key is the one that earlier versions made of the refused key.
TEST(KeyRefused, TheAdvisedKeyGivesTheHexThatTheRefusedKeyGaveBefore) {
    struct Row {
        std::u16string refused, advised;
        std::string hex;  // "text" under the bytes that code page 936 writes for the refused key
    };
    for (const Row& row :
         {Row{u"שלום", u"????", "DDB560CA09D43AC0"}, Row{u"a😀b", u"a??b", "D0A231D22FEEEFE8"}}) {
        EXPECT_FALSE(FormCommands::Encrypt(u"text", row.refused, 936).written);
        const FormCommands::HexOutcome outcome = FormCommands::Encrypt(u"text", row.advised, 936);
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.text, row.hex);
        EXPECT_EQ(FormCommands::Decrypt(Wide(row.hex), row.advised, 936).text, u"text");
    }
}

// --- Text that won't come back ---

struct LossyText {
    const char* name;
    std::u16string content;
    std::string hex;  // under the key "k" in code page 936: the same bytes as ever
    std::vector<std::u16string> said;
    std::vector<std::u16string> notSaid;
};

// clang-format off
const LossyText LossyTexts[] = {
    {"Hebrew", u"Hello שלום", "AAC4B4B4FAFB7687742BD9013B573625",
     {u"Encrypted, but 4 characters of the text won't come back when it is decrypted: 'ש' (U+05E9), "
      u"'ל' (U+05DC), 'ו' (U+05D5), 'ם' (U+05DD).", u"Code page 936 lacks such characters"},
     {u"NUL", u"\u2026"}},
    {"EmojiTwice", u"a😀b😀", "11C2E5E940DAB859",
     {u"2 characters of the text", u": '😀' (U+1F600)."}, {u"\u2026", u"NUL"}},
    {"Nul", u"a\0b"s, "66AEABD19C1A3B37",
     {u"1 character of the text", u"NUL (U+0000)", u"Decryption cuts the text at its first NUL."}, {u"lacks"}},
    {"ManyKinds", u"אבגדהוזח", "B2E4534B157ACCB2",
     {u"8 characters", u"'ה' (U+05D4), \u2026."}, {u"'ו'"}},
};
// clang-format on

class TextLost : public testing::TestWithParam<LossyText> {};

TEST_P(TextLost, EncryptWritesTheSameHexAndSaysWhichCharacters) {
    const LossyText& row = GetParam();
    const FormCommands::HexOutcome outcome = FormCommands::Encrypt(row.content, u"k", 936);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.text, row.hex);
    for (const std::u16string& part : row.said) ExpectHolds(outcome.message, part);
    for (const std::u16string& part : row.notSaid)
        EXPECT_EQ(outcome.message.find(part), std::u16string::npos);
}

INSTANTIATE_TEST_SUITE_P(Table, TextLost, testing::ValuesIn(LossyTexts),
                         [](const testing::TestParamInfo<LossyText>& row) {
                             return std::string(row.param.name);
                         });

// --- Hex with blanks and line breaks, hex that can't be read ---

// "hello, world" under the key "key".
constexpr char HelloHex[] = "9310F6AE19A94A5DA83E95386BB9BBBF";

struct NamedHex {
    const char* name;
    std::u16string hex;
    std::u16string said;  // for hex that can't be read: what the message says
};

// clang-format off
const NamedHex BlankHex[] = {
    {"TrailingEnter", u"9310F6AE19A94A5DA83E95386BB9BBBF\r\n", u""},
    {"Spaces", u"9310F6AE 19A94A5D A83E9538 6BB9BBBF", u""},
    {"EmailLines", u"9310F6AE19A94A5D\r\nA83E95386BB9BBBF\r\n\r\n", u""},
    {"TabsLowercaseLoneLf", u"\t9310f6ae19a94a5d\n a83e95386bb9bbbf", u""},
};
// clang-format on

class BlanksSkipped : public testing::TestWithParam<NamedHex> {};

TEST_P(BlanksSkipped, DecryptGivesTheTextAndSaysNothing) {
    const FormCommands::TextOutcome outcome = FormCommands::Decrypt(GetParam().hex, u"key", 936);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(outcome.text, u"hello, world");
    EXPECT_EQ(outcome.message, u"");
}

INSTANTIATE_TEST_SUITE_P(Table, BlanksSkipped, testing::ValuesIn(BlankHex),
                         [](const testing::TestParamInfo<NamedHex>& row) {
                             return std::string(row.param.name);
                         });

// clang-format off
const NamedHex UnreadableHex[] = {
    {"ThePrompt", FormTexts::ResultPrompt, u"'请' (U+8BF7) at offset 0 (line 1, column 1) is not a hex digit"},
    {"LetterOnLineTwo", u"9310F6AE\r\n19G9", u"'G' (U+0047) at offset 12 (line 2, column 3)"},
    {"Dash", u"9310 F6AE-19", u"'-' (U+002D) at offset 9 (line 1, column 10)"},
    {"IdeographicSpace", u"AB\u3000CD", u"U+3000 at offset 2 (line 1, column 3)"},
    {"EmojiCountsOnce", u"A😀B😀C", u"'😀' (U+1F600) at offset 1 (line 1, column 2)"},
    {"Nul", u"AB\0CD"s, u"NUL (U+0000) at offset 2 (line 1, column 3)"},
};
// clang-format on

class Unreadable : public testing::TestWithParam<NamedHex> {};

TEST_P(Unreadable, DecryptWritesNothingAndSaysWhere) {
    const FormCommands::TextOutcome outcome = FormCommands::Decrypt(GetParam().hex, u"key", 936);
    EXPECT_FALSE(outcome.written);
    EXPECT_TRUE(outcome.text.empty());
    EXPECT_TRUE(outcome.message.starts_with(u"Not decrypted: "));
    ExpectHolds(outcome.message, GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Table, Unreadable, testing::ValuesIn(UnreadableHex),
                         [](const testing::TestParamInfo<NamedHex>& row) {
                             return std::string(row.param.name);
                         });

// A result box without digits is no ciphertext to tell of: it decrypts to an empty content box, as
// it always has.
TEST(NoDigits, AnEmptyOrBlankResultBoxDecryptsToAnEmptyContentBoxSilently) {
    for (const std::u16string_view hex : {u"", u" \r\n\t"}) {
        const FormCommands::TextOutcome outcome = FormCommands::Decrypt(hex, u"key", 936);
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.text.empty());
        EXPECT_TRUE(outcome.message.empty());
    }
}

// --- A wrong key, cut hex ---

// A zero byte with more text after it is told of, and the text before it written; the zero fill of
// the last block is no such sign.
TEST(WrongKey, AZeroByteWithMoreTextAfterItIsToldOfNotTheZeroFill) {
    struct Row {
        std::u16string_view hex, key, text, said;  // said: empty for nothing
    };
    // clang-format off
    const Row rows[] = {
        // "ab", a zero byte, "cdefghij" under the key "key": as a wrong key's bytes would look.
        {u"CD13A0FD423FB000FC962FFF40BDF235", u"key", u"ab",
         u"The text ends at a zero byte after 2 of 16 bytes \u2014 wrong key?"},
        {u"9310F6AE19A94A5DA83E95386BB9BBBF", u"key", u"hello, world", u""},  // four zero bytes of fill
        {u"8CA64DE9C1B123A7", u"", u"", u""},  // the empty text: a block of zeros
    };
    // clang-format on
    for (const Row& row : rows) {
        const FormCommands::TextOutcome outcome = FormCommands::Decrypt(row.hex, row.key, 936);
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.text, row.text);
        if (row.said.empty())
            EXPECT_EQ(outcome.message, u"");
        else
            ExpectHolds(outcome.message, row.said);
    }
}

TEST(CutHex, DigitsThatAreNotWholeBlocksAreToldOfAndDecryptedAsEver) {
    const std::u16string cut = Wide(std::string_view(HelloHex).substr(0, 24));
    const FormCommands::TextOutcome outcome = FormCommands::Decrypt(cut, u"key", 936);
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.text.starts_with(u"hello, w"));
    ExpectHolds(outcome.message, u"24 hex digits: not whole 8-byte blocks \u2014 was the hex cut?");
    EXPECT_EQ(outcome.message.find(u"wrong key"), std::u16string::npos);  // the cut block's bytes are noise
}

// --- The messages' language ---

struct LanguageRow {
    const char* name;
    std::u16string message;  // the English message is asked for in Chinese
    std::u16string chinese;  // what it then says
};

std::u16string InChinese(const char* kind) {
    const std::string_view which(kind);
    if (which == "KeyRefused") return FormCommands::Encrypt(u"t", u"😀", 936, Language::Chinese).message;
    if (which == "TextLost") return FormCommands::Encrypt(u"😀", u"k", 936, Language::Chinese).message;
    if (which == "NotHex") return FormCommands::Decrypt(u"G", u"k", 936, Language::Chinese).message;
    if (which == "WrongKey")
        return FormCommands::Decrypt(u"CD13A0FD423FB000FC962FFF40BDF235", u"key", 936, Language::Chinese)
            .message;
    return FormCommands::Decrypt(u"9310F6AE19A94A5DA83E9538", u"key", 936, Language::Chinese).message;  // cut
}

TEST(MessageLanguage, EveryMessageComesInChinese) {
    // clang-format off
    const std::pair<const char*, std::u16string_view> rows[] = {
        {"KeyRefused", u"未加密：密钥的第 1 个字符（共 1 个字符）无法用代码页 936 写出"},
        {"TextLost", u"已加密，但文本中有 1 个字符解密后无法还原：'😀' (U+1F600)。"},
        {"NotHex", u"未解密：第 1 行第 1 列（偏移 0）的 'G' (U+0047) 不是十六进制数字。"},
        {"WrongKey", u"解密出的 16 个字节在第 2 个字节之后遇到零字节"},
        {"CutHex", u"24 个十六进制数字，不是完整的 8 字节块"},
    };
    // clang-format on
    for (const auto& [kind, chinese] : rows) {
        SCOPED_TRACE(kind);
        ExpectHolds(InChinese(kind), chinese);
    }
}

}  // namespace
