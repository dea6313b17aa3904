// Conversions between UTF-16 text and ANSI text, as Windows converts them. The known values are what
// Windows' own conversions give (MultiByteToWideChar and WideCharToMultiByte, no flags, no default
// character; measured under Wine, whose tables are Microsoft's, best fit included). The same tests run
// on Windows, under Wine in CI, against the system's conversions.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>

#include "CodePoints.h"
#include "PageNumbers.h"
#include "codepage/CodePage.h"
#include "support/HexBytes.h"

namespace {

using namespace std::string_literals;
using CodePage::FromAnsi;
using CodePage::ToAnsi;
using HexBytes::FromHex;
using HexBytes::ToHex;

std::u16string AllAsciiText() {
    std::u16string text;
    for (char16_t c = 0; c < 0x80; ++c) text += c;
    return text;
}

std::string AllAsciiBytes() {
    std::string bytes;
    for (int value = 0; value < 0x80; ++value) bytes += static_cast<char>(value);
    return bytes;
}

// --- Both ways ---

struct KnownCase {
    unsigned codePage;
    std::u16string text;
    const char* bytes;  // hex
};

std::ostream& operator<<(std::ostream& out, const KnownCase& c) {
    return out << c.codePage << ' ' << c.bytes;
}

class KnownAnswers : public testing::TestWithParam<KnownCase> {};

TEST_P(KnownAnswers, ConvertBothWays) {
    const KnownCase& c = GetParam();
    EXPECT_EQ(ToHex(ToAnsi(c.text, c.codePage)), c.bytes) << "code page " << c.codePage;
    EXPECT_EQ(FromAnsi(FromHex(c.bytes), c.codePage), c.text) << "code page " << c.codePage;
}

// clang-format off
const KnownCase KnownCases[] = {
    {936, u"中文", "D6D0CEC4"},
    {936, u"€", "80"},                         // Windows' GBK; plain GBK has no euro sign
    {936, u"请输入需要加密的文本内容...\r\n",  // the content box's prompt line
     "C7EBCAE4C8EBD0E8D2AABCD3C3DCB5C4CEC4B1BEC4DAC8DD2E2E2E0D0A"},
    {950, u"中文", "A4A4A4E5"},
    {950, u"€碁", "A3E1F9D6"},  // Windows' Big5: the euro sign and an ETEN extension
    {932, u"日本", "93FA967B"},
    {932, u"～｡", "8160A1"},  // Microsoft's Shift_JIS: fullwidth tilde, halfwidth katakana
    {949, u"한국", "C7D1B1B9"},
    {949, u"갂", "8141"},  // Unified Hangul Code: a syllable that EUC-KR lacks
    {874, u"ก€", "A180"},  // Windows' Thai: TIS-620 has no euro sign
    {1250, u"łŐ", "B3D5"},
    {1251, u"Жї", "C6BF"},
    {1252, u"é€", "E980"},
    {1253, u"Ω", "D9"},
    {1254, u"ş", "FE"},
    {1255, u"א₪", "E0A4"},
    {1256, u"عپ", "DA81"},
    {1257, u"ą", "E0"},
    {1258, u"ơ₫", "F5FE"},
    {CodePage::Utf8, u"中😀", "E4B8ADF09F9880"},
    // Line breaks and NUL characters pass unchanged
    {936, u"中\r\n\0文"s, "D6D00D0A00CEC4"},
    {1252, u"\0é\r\n"s, "00E90D0A"},
    // Bytes beyond Microsoft's published tables read as the private-use or C1 characters that Windows'
    // tables give them, and those are written back as the same bytes
    {874, u"\uF8C1", "DB"},
    {936, u"\uE000", "AAA1"},
    {950, u"\uF141", "8555"},
    {1253, u"\uF8F9", "AA"},
    {1252, u"\u0081", "81"},
    {1258, u"a\u0300", "61CC"},  // no composing: a letter and a combining accent stay two characters
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, KnownAnswers, testing::ValuesIn(KnownCases));

// --- UTF-16 -> ANSI: characters the code page lacks ---

struct UnmappableCase {
    unsigned codePage;
    std::u16string text;
    const char* bytes;  // hex
};

std::ostream& operator<<(std::ostream& out, const UnmappableCase& c) {
    return out << c.codePage << ' ' << CodePoints(c.text);
}

class Unmappable : public testing::TestWithParam<UnmappableCase> {};

TEST_P(Unmappable, BecomesASimilarCharacterOrTheDefaultCharacter) {
    EXPECT_EQ(ToHex(ToAnsi(GetParam().text, GetParam().codePage)), GetParam().bytes);
}

// clang-format off
const UnmappableCase UnmappableCases[] = {
    {1252, u"中", "3F"},
    {932, u"한", "3F"},
    // Best fit: a similar character of the code page
    {1250, u"Ā", "41"},
    {1252, u"Łő∞", "4C6F38"},
    {1251, u"é中Ж", "653FC6"},
    {1252, u"ＡＢｃ", "414263"},  // fullwidth ASCII
    {936, u"¢£", "A1E9A1EA"},
    {932, u"é", "65"},
    {949, u"é", "65"},
    {950, u"é", "65"},
    // No similar character: the default character, where other converters map
    {932, u"\u301C\u2014\u2212\u2016\u203E", "3F3F3F3F3F"},
    {1255, u"\uFB2A\uFB4F", "3F3F"},  // presentation forms
    {1258, u"ế", "3F"},               // precomposed: not written as letter + accent
    // Each UTF-16 unit on its own: a character beyond the BMP is two default characters
    {1252, u"a😀b", "613F3F62"},
    {936, u"中😀文", "D6D03F3FCEC4"},
    {1252,
     u"a\xD800"
     u"b",
     "613F62"},  // lone high surrogate
    {1252,
     u"a\xDC00"
     u"b",
     "613F62"},                       // lone low surrogate
    {1252, u"a\xD83D", "613F"},       // pair cut off at the end
    {1252, u"\xDE00\xD83D", "3F3F"},  // low before high: two lone surrogates
    {CodePage::Utf8,
     u"\xD800"
     u"中",
     "EFBFBDE4B8AD"},  // UTF-8: a lone surrogate is U+FFFD
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Unmappable, testing::ValuesIn(UnmappableCases));

// --- ANSI -> UTF-16: bytes the code page can't read ---

struct UnreadableCase {
    unsigned codePage;
    const char* bytes;  // hex
    std::u16string text;
};

std::ostream& operator<<(std::ostream& out, const UnreadableCase& c) {
    return out << c.codePage << ' ' << c.bytes;
}

class Unreadable : public testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, ReadsAsWindowsReadsIt) {
    EXPECT_EQ(CodePoints(FromAnsi(FromHex(GetParam().bytes), GetParam().codePage)),
              CodePoints(GetParam().text));
}

// clang-format off
const UnreadableCase UnreadableCases[] = {
    // A lead byte on its own: the page's default character
    {936, "81", u"?"},
    {936, "4181", u"A?"},
    {932, "81", u"\u30FB"},
    {932, "8141", u"\u3001"},  // (a valid pair, for contrast)
    // A lead byte takes the next byte with it, ASCII included, but not NUL
    {936, "8120", u"?"},
    {936, "81203F", u"??"},
    {936, "8100", u"?\0"s},
    {932, "817F", u"\u30FB"},
    {932, "81FF41", u"\u30FBA"},
    {949, "A2E8", u"?"},
    {949, "41A2E842", u"A?B"},
    {949, "A2E8A2E8", u"??"},
    {950, "A3FF", u"?"},
    // Bytes that are no lead byte read as the page's table has them
    {936, "D6D0FFCEC4", u"中\uF8F5文"},
    {932, "A0", u"\uF8F0"},
    {950, "FF", u"\uF8F8"},
    {1252, "418142", u"A\u0081B"},
    {1258, "6181", u"a\u0081"},
    {1255, "E081", u"א\u0081"},
    // UTF-8: one U+FFFD for each broken sequence, which takes its second byte even where that rules it out
    {CodePage::Utf8, "E4B841", u"\uFFFDA"},
    {CodePage::Utf8, "E4B8", u"\uFFFD"},
    {CodePage::Utf8, "C080", u"\uFFFD\uFFFD"},            // C0 starts no sequence
    {CodePage::Utf8, "E0804142", u"\uFFFDAB"},            // overlong
    {CodePage::Utf8, "EDA080", u"\uFFFD\uFFFD"},          // encoded surrogate
    {CodePage::Utf8, "F4908080", u"\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    {CodePage::Utf8, "F09F984142", u"\uFFFDAB"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Unreadable, testing::ValuesIn(UnreadableCases));

// --- Single-byte code pages, byte by byte ---

struct ByteTableCase {
    unsigned codePage;
    const char* undefinedBytes;  // hex: the holes of Microsoft's published table
};

std::ostream& operator<<(std::ostream& out, const ByteTableCase& c) { return out << c.codePage; }

class SingleByteTables : public testing::TestWithParam<ByteTableCase> {};

// Windows' tables give every byte a character, the holes a C1 control (the byte's own value) or a
// private-use character, and write each of them back as that byte.
TEST_P(SingleByteTables, EveryByteRoundTripsAndEveryHoleReadsAsC1OrPrivateUse) {
    const unsigned codePage = GetParam().codePage;
    const std::string undefined = FromHex(GetParam().undefinedBytes);
    for (int value = 0; value < 256; ++value) {
        const std::string byte(1, static_cast<char>(value));
        const std::u16string text = FromAnsi(byte, codePage);
        ASSERT_EQ(text.size(), 1u) << "code page " << codePage << ", byte " << ToHex(byte);
        EXPECT_EQ(ToAnsi(text, codePage), byte) << "code page " << codePage << ", byte " << ToHex(byte);
        const bool c1 = value >= 0x80 && value < 0xA0 && text[0] == value;
        const bool c1OrPrivateUse = c1 || (text[0] >= 0xE000 && text[0] <= 0xF8FF);
        const bool hole = undefined.find(byte) != std::string::npos;
        EXPECT_EQ(hole, c1OrPrivateUse) << "code page " << codePage << ", byte " << ToHex(byte);
    }
}

// clang-format off
const ByteTableCase ByteTableCases[] = {
    {874,
     "8182838486878889"
     "8A8B8C8D8E8F9098"
     "999A9B9C9D9E9F"
     "DBDCDDDE"
     "FCFDFEFF"},
    {1250, "8183889098"},
    {1251, "98"},
    {1252, "818D8F909D"},
    {1253, "81888A8C8D8E8F90989A9C9D9E9FAAD2FF"},
    {1254, "818D8E8F909D9E"},
    {1255, "818A8C8D8E8F909A9C9D9E9FD9DADBDCDDDEDFFBFCFF"},
    {1256, ""},
    {1257, "8183888A8C90989A9C9FA1A5"},
    {1258, "818A8D8E8F909A9D9E"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, SingleByteTables, testing::ValuesIn(ByteTableCases));

struct ByteRunCase {
    unsigned codePage;
    int firstByte;
    int lastByte;
    char16_t firstCharacter;  // byte firstByte + k reads as firstCharacter + k
};

std::ostream& operator<<(std::ostream& out, const ByteRunCase& c) { return out << c.codePage; }

class ByteRuns : public testing::TestWithParam<ByteRunCase> {};

TEST_P(ByteRuns, ReadAsTheMatchingRunOfCharacters) {
    const ByteRunCase& c = GetParam();
    std::string bytes;
    std::u16string text;
    for (int k = 0; c.firstByte + k <= c.lastByte; ++k) {
        bytes += static_cast<char>(c.firstByte + k);
        text += static_cast<char16_t>(c.firstCharacter + k);
    }
    EXPECT_EQ(FromAnsi(bytes, c.codePage), text);
    EXPECT_EQ(ToAnsi(text, c.codePage), bytes);
}

// clang-format off
const ByteRunCase ByteRunCases[] = {
    {1252, 0xA0, 0xFF, u'\u00A0'},  // Latin-1
    {1251, 0xC0, 0xFF, u'\u0410'},  // А to я
    {1253, 0xC1, 0xD1, u'\u0391'},  // Α to Ρ
    {1255, 0xE0, 0xFA, u'\u05D0'},  // א to ת
    {874, 0xA1, 0xDA, u'\u0E01'},   // Thai, from ก on
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, ByteRuns, testing::ValuesIn(ByteRunCases));

// --- Every code page ---

class EveryCodePage : public testing::TestWithParam<unsigned> {};

TEST_P(EveryCodePage, AsciiIsItsOwnBytes) {
    EXPECT_EQ(ToAnsi(AllAsciiText(), GetParam()), AllAsciiBytes());
    EXPECT_EQ(FromAnsi(AllAsciiBytes(), GetParam()), AllAsciiText());
}

// ASCII stays itself beside characters and bytes that aren't ASCII.
TEST_P(EveryCodePage, AsciiStaysItselfBesideOtherCharacters) {
    const std::string bytes = ToAnsi(AllAsciiText() + u"😀", GetParam());
    EXPECT_EQ(bytes.substr(0, 128), AllAsciiBytes());
    EXPECT_GT(bytes.size(), 128u);
    const std::u16string text = FromAnsi(AllAsciiBytes() + "\xFF", GetParam());
    EXPECT_EQ(text.substr(0, 128), AllAsciiText());
    EXPECT_EQ(text.size(), 129u);
}

TEST_P(EveryCodePage, EmptyStaysEmpty) {
    EXPECT_EQ(ToAnsi(u"", GetParam()), "");
    EXPECT_EQ(FromAnsi("", GetParam()), u"");
}

INSTANTIATE_TEST_SUITE_P(Supported, EveryCodePage, testing::ValuesIn(AllPageNumbers()));

class UnknownCodePage : public testing::TestWithParam<unsigned> {};

TEST_P(UnknownCodePage, IsRejectedEvenForAsciiAndEmptyText) {
    EXPECT_THROW(ToAnsi(u"abc", GetParam()), std::invalid_argument);
    EXPECT_THROW(ToAnsi(u"", GetParam()), std::invalid_argument);
    EXPECT_THROW(ToAnsi(u"中", GetParam()), std::invalid_argument);
    EXPECT_THROW(FromAnsi("abc", GetParam()), std::invalid_argument);
    EXPECT_THROW(FromAnsi("", GetParam()), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Numbers, UnknownCodePage, testing::Values(0u, 1234u, 1249u, 1259u, 65002u));

// --- Long texts: the output outgrows its first guess, and many default characters ---

TEST(LongTexts, ThreeByteUtf8CharactersBothWays) {
    const std::u16string text(300000, u'中');
    std::string bytes;
    for (int i = 0; i < 300000; ++i) bytes += "\xE4\xB8\xAD";
    EXPECT_TRUE(ToAnsi(text, CodePage::Utf8) == bytes);
    EXPECT_TRUE(FromAnsi(bytes, CodePage::Utf8) == text);
}

TEST(LongTexts, ManyDefaultCharacters) {
    std::u16string text;
    for (int i = 0; i < 100000; ++i) text += u"😀é";
    std::string expected;
    for (int i = 0; i < 100000; ++i) expected += "??\xE9";
    EXPECT_TRUE(ToAnsi(text, 1252) == expected);
    std::string badPairs;
    for (int i = 0; i < 100000; ++i) badPairs += "\x81\x7F";
    EXPECT_TRUE(FromAnsi(badPairs, 932) == std::u16string(100000, u'\u30FB'));
}

}  // namespace
