// The conversions against glibc's iconv called here directly, one character at a time, as the
// independent peer: the tables of the single-byte code pages and the runs of iconv calls must give
// what iconv gives for each character and byte on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "CodePoints.h"
#include "codepage/CodePage.h"
#include "codepage/Iconv.h"
#include "codepage/Utf16.h"
#include "support/HexBytes.h"

namespace {

using CodePage::FromAnsi;
using CodePage::ToAnsi;
using HexBytes::ToHex;

struct NamedPage {
    unsigned codePage;
    const char* iconvName;
};

constexpr NamedPage SingleBytePages[] = {
    {874, "CP874"},   {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"},
    {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"}};
constexpr NamedPage MultiBytePages[] = {
    {932, "CP932"}, {936, "CP936"}, {949, "CP949"}, {950, "CP950"}, {CodePage::Utf8, "UTF-8"}};

std::ostream& operator<<(std::ostream& out, const NamedPage& page) { return out << page.iconvName; }

struct IconvResult {
    std::string out;
    std::size_t consumed;
    int error;  // 0 when iconv took all of the input
};

// One conversion from the initial state, ending with the flush.
IconvResult Convert(Iconv::Converter& converter, std::string_view input) {
    converter.Reset();
    std::string out(64, '\0');
    std::size_t used = 0;
    std::string_view rest = input;
    const bool done = converter.Convert(&rest, out, used);
    const int error = done ? 0 : errno;
    if (done) converter.Convert<char>(nullptr, out, used);
    out.resize(used);
    return {out, input.size() - rest.size(), error};
}

std::string_view BytesOf(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string TextOf(std::string_view bytes) {
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), bytes.size());
    return text;
}

// Splits UTF-16 text into characters: a surrogate pair is one, a lone surrogate too.
std::vector<std::u16string_view> Characters(std::u16string_view text) {
    std::vector<std::u16string_view> characters;
    for (std::size_t i = 0; i < text.size();) {
        const bool pair = i + 1 < text.size() && CodePage::IsHighSurrogate(text[i]) &&
                          CodePage::IsLowSurrogate(text[i + 1]);
        const std::size_t length = pair ? 2 : 1;
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

// The straightforward conversions: iconv called on one character at a time.
class Reference {
public:
    explicit Reference(const char* iconvName)
        : toAnsi_(iconvName, Iconv::Utf16Name()), fromAnsi_(Iconv::Utf16Name(), iconvName) {}

    // Each character as iconv writes it on its own, "?" where iconv has nothing for it.
    std::string ToAnsi(std::u16string_view text) {
        std::string bytes;
        for (const std::u16string_view character : Characters(text)) {
            const IconvResult result = Convert(toAnsi_, BytesOf(character));
            bytes += result.error == 0 ? result.out : "?";
        }
        return bytes;
    }

    // The shortest run of bytes at the front that iconv reads whole becomes its character; where iconv
    // can't read on, one U+FFFD for the bytes it stepped over, at least one.
    std::u16string FromAnsi(std::string_view bytes) {
        std::u16string text;
        while (!bytes.empty()) {
            for (std::size_t length = 1;; ++length) {
                const IconvResult result = Convert(fromAnsi_, bytes.substr(0, length));
                if (result.error == 0) {
                    text += TextOf(result.out);
                    bytes.remove_prefix(length);
                    break;
                }
                if (result.error != EINVAL || length == bytes.size()) {
                    text += u'\uFFFD';
                    bytes.remove_prefix(std::max<std::size_t>(result.consumed, 1));
                    break;
                }
            }
        }
        return text;
    }

    // What iconv reads the bytes as, taken whole; nothing where it can't read them all.
    std::optional<std::u16string> ReadWhole(std::string_view bytes) {
        const IconvResult result = Convert(fromAnsi_, bytes);
        if (result.error != 0) return std::nullopt;
        return TextOf(result.out);
    }

private:
    Iconv::Converter toAnsi_;
    Iconv::Converter fromAnsi_;
};

std::u16string EveryBmpCharacter() {
    std::u16string text;
    for (char32_t c = 0; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) text += static_cast<char16_t>(c);
    return text;
}

// Runs the check on each of `cases`, and reports only the first few that fail.
template <typename Case, typename Check>
void ExpectForEach(const std::vector<Case>& cases, Check check) {
    int failures = 0;
    for (const Case& c : cases)
        if (!check(c) && ++failures == 5) break;
    EXPECT_EQ(failures, 0);
}

// --- Every character of the BMP, every sequence of one or two bytes ---

class EveryPage : public testing::TestWithParam<NamedPage> {};

TEST_P(EveryPage, EachBmpCharacterBecomesWhatIconvWritesForIt) {
    Reference reference(GetParam().iconvName);
    const std::u16string all = EveryBmpCharacter();
    std::vector<std::u16string_view> characters = Characters(all);
    ExpectForEach(characters, [&](std::u16string_view character) {
        const std::string expected = reference.ToAnsi(character);
        const std::string actual = ToAnsi(character, GetParam().codePage);
        EXPECT_EQ(ToHex(actual), ToHex(expected)) << CodePoints(character);
        return actual == expected;
    });
    // All of them in one text: long runs broken by many characters the code page lacks.
    EXPECT_TRUE(ToAnsi(all, GetParam().codePage) == reference.ToAnsi(all));
}

TEST_P(EveryPage, EachOneOrTwoByteSequenceReadsAsIconvReadsIt) {
    Reference reference(GetParam().iconvName);
    std::vector<std::string> sequences;
    for (int first = 0; first < 0x100; ++first) {
        sequences.push_back(std::string(1, static_cast<char>(first)));
        for (int second = 0; second < 0x100; ++second)
            sequences.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
    ExpectForEach(sequences, [&](const std::string& bytes) {
        // Read whole where iconv can, so that a letter and its accent may join (CP1255, CP1258).
        const std::u16string expected = reference.ReadWhole(bytes).value_or(reference.FromAnsi(bytes));
        const std::u16string actual = FromAnsi(bytes, GetParam().codePage);
        EXPECT_EQ(CodePoints(actual), CodePoints(expected)) << "bytes " << ToHex(bytes);
        return actual == expected;
    });
}

INSTANTIATE_TEST_SUITE_P(SingleByte, EveryPage, testing::ValuesIn(SingleBytePages));
INSTANTIATE_TEST_SUITE_P(MultiByte, EveryPage, testing::ValuesIn(MultiBytePages));

// --- Random mixed texts ---

// Characters from the scripts of every supported code page, and ones that none of them has.
std::u16string RandomText(std::mt19937& random, std::size_t characters) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    static constexpr Range Ranges[] = {
        {0x20, 0x7E},     {0x80, 0x24F},    {0x370, 0x3FF},     {0x400, 0x4FF},   {0x590, 0x5FF},
        {0x600, 0x6FF},   {0xE00, 0xE7F},   {0x1E00, 0x1EFF},   {0x2000, 0x22FF}, {0x3000, 0x30FF},
        {0x3130, 0x318F}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3},   {0xD800, 0xDFFF}, {0xE000, 0xF8FF},
        {0xF900, 0xFAFF}, {0xFF00, 0xFFFF}, {0x10000, 0x2FFFF},
    };
    std::u16string text;
    for (std::size_t i = 0; i < characters; ++i) {
        const Range& range = Ranges[random() % std::size(Ranges)];
        const char32_t c = range.first + random() % (range.last - range.first + 1);
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);  // surrogates from the range above come out lone or paired
        } else {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return text;
}

// Characters of the code page as it writes them, between random bytes.
std::string RandomBytes(std::mt19937& random, Reference& reference, std::size_t pieces) {
    std::string bytes;
    for (std::size_t i = 0; i < pieces; ++i) {
        if (random() % 2 == 0) {
            bytes += static_cast<char>(random());
        } else {
            bytes += reference.ToAnsi(RandomText(random, 1));
        }
    }
    return bytes;
}

// Lengths either side of iconv's inner buffers of some thousand characters.
constexpr std::size_t RandomLengths[] = {1, 2, 3, 10, 100, 5000, 20000};

class RandomMixes : public testing::TestWithParam<NamedPage> {};

TEST_P(RandomMixes, TextConvertsAsCharacterByCharacter) {
    Reference reference(GetParam().iconvName);
    std::mt19937 random(GetParam().codePage);
    for (const std::size_t length : RandomLengths) {
        for (int round = 0; round < 20; ++round) {
            const std::u16string text = RandomText(random, length);
            const std::string expected = reference.ToAnsi(text);
            ASSERT_TRUE(ToAnsi(text, GetParam().codePage) == expected) << CodePoints(text.substr(0, 50));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SingleByte, RandomMixes, testing::ValuesIn(SingleBytePages));
INSTANTIATE_TEST_SUITE_P(MultiByte, RandomMixes, testing::ValuesIn(MultiBytePages));

// Reading byte after byte doesn't join letters and accents, so CP1255 and CP1258 are left to the byte
// sequences above.
class RandomMultiByteMixes : public testing::TestWithParam<NamedPage> {};

TEST_P(RandomMultiByteMixes, BytesReadAsCharacterByCharacter) {
    Reference reference(GetParam().iconvName);
    std::mt19937 random(GetParam().codePage);
    for (const std::size_t length : RandomLengths) {
        for (int round = 0; round < 20; ++round) {
            const std::string bytes = RandomBytes(random, reference, length);
            const std::u16string expected = reference.FromAnsi(bytes);
            ASSERT_TRUE(FromAnsi(bytes, GetParam().codePage) == expected) << ToHex(bytes.substr(0, 50));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(MultiByte, RandomMultiByteMixes, testing::ValuesIn(MultiBytePages));

}  // namespace
