// Windows' own conversions (MultiByteToWideChar and WideCharToMultiByte, no flags, no default
// character of ours) against the tables that stand in for them away from Windows, per code page:
// every UTF-16 unit, every character beyond the BMP, every byte and byte pair, and seeded random
// texts. Built for Windows only; CI runs it under Wine. Each test prints what it compared.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CodePoints.h"
#include "PageNumbers.h"
#include "codepage/WindowsConversion.h"
#include "support/HexBytes.h"

namespace {

using HexBytes::ToHex;

std::string SystemToAnsi(std::u16string_view text, unsigned codePage) {
    if (text.empty()) return {};
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int length = static_cast<int>(text.size());
    std::string bytes(WideCharToMultiByte(codePage, 0, wide, length, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(codePage, 0, wide, length, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                        nullptr);
    return bytes;
}

std::u16string SystemFromAnsi(std::string_view bytes, unsigned codePage) {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    std::u16string text(MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0), u'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()),
                        static_cast<int>(text.size()));
    return text;
}

// How many UTF-8 continuation bytes a lead byte announces (0 for any other byte).
std::size_t Utf8ContinuationsAfter(unsigned char lead) {
    return lead >= 0xC2 && lead < 0xE0   ? 1
           : lead >= 0xE0 && lead < 0xF0 ? 2
           : lead >= 0xF0 && lead < 0xF5 ? 3
                                         : 0;
}

// The one named exception (docs/code-pages.md): Wine reads a UTF-8 sequence that announces more bytes
// than are left as one U+FFFD up to the end of the input, whatever those bytes are ("F0 9F 41" gives
// U+FFFD only); the tables read it as anywhere else, stopping at the first byte that can't continue it
// (U+FFFD U+0041). True when `system` is Wine's reading of `bytes` that way.
bool IsWineCutOffUtf8(std::string_view bytes, std::u16string_view system) {
    for (std::size_t start = bytes.size(); start-- > 0;) {
        const auto lead = static_cast<unsigned char>(bytes[start]);
        if (start + 1 + Utf8ContinuationsAfter(lead) <= bytes.size()) continue;
        const std::u16string head = WindowsConversion::FromAnsi(bytes.substr(0, start), 65001);
        if (head + WindowsConversion::FromAnsi(bytes.substr(start), 65001) ==
                WindowsConversion::FromAnsi(bytes, 65001) &&
            system == head + u"\uFFFD")
            return true;
    }
    return false;
}

// Counts what was compared and what differed, and reports the first few differences.
class Tally {
public:
    Tally(unsigned codePage, const char* what) : codePage_(codePage), what_(what) {}
    ~Tally() {
        std::printf("code page %u, %s: %zu compared, %zu differences, %zu named exceptions\n", codePage_,
                    what_, compared_, differences_, exceptions_);
        EXPECT_EQ(differences_, 0u) << "code page " << codePage_ << ", " << what_;
    }

    void ToAnsi(std::u16string_view text) {
        ++compared_;
        const std::string system = SystemToAnsi(text, codePage_);
        const std::string tables = WindowsConversion::ToAnsi(text, codePage_);
        if (tables != system && ++differences_ <= 5)
            ADD_FAILURE() << "code page " << codePage_ << ": " << CodePoints(text.substr(0, 40))
                          << " -> Windows " << ToHex(system.substr(0, 80)) << ", tables "
                          << ToHex(tables.substr(0, 80));
    }

    void FromAnsi(std::string_view bytes) {
        ++compared_;
        const std::u16string system = SystemFromAnsi(bytes, codePage_);
        const std::u16string tables = WindowsConversion::FromAnsi(bytes, codePage_);
        if (tables == system) return;
        if (codePage_ == 65001 && IsWineCutOffUtf8(bytes, system)) {
            ++exceptions_;
            return;
        }
        if (++differences_ <= 5)
            ADD_FAILURE() << "code page " << codePage_ << ": " << ToHex(bytes.substr(0, 40)) << " -> Windows "
                          << CodePoints(std::u16string_view(system).substr(0, 40)) << ", tables "
                          << CodePoints(std::u16string_view(tables).substr(0, 40));
    }

private:
    unsigned codePage_;
    const char* what_;
    std::size_t compared_ = 0;
    std::size_t differences_ = 0;
    std::size_t exceptions_ = 0;
};

class Conformance : public testing::TestWithParam<unsigned> {};

TEST_P(Conformance, EveryUtf16UnitOnItsOwnAndAllInOneText) {
    Tally tally(GetParam(), "UTF-16 units");
    std::u16string all;
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        const char16_t one = static_cast<char16_t>(unit);
        tally.ToAnsi({&one, 1});  // surrogates included, each one lone
        all += one;
    }
    tally.ToAnsi(all);
}

TEST_P(Conformance, EveryCharacterBeyondTheBmp) {
    Tally tally(GetParam(), "characters beyond the BMP (in runs of 1024)");
    for (char16_t high = 0xD800; high <= 0xDBFF; ++high) {
        std::u16string run;
        for (char16_t low = 0xDC00; low <= 0xDFFF; ++low) run += {high, low};
        tally.ToAnsi(run);
    }
}

TEST_P(Conformance, EveryByteAndBytePair) {
    Tally tally(GetParam(), "bytes and byte pairs");
    for (unsigned first = 0; first < 0x100; ++first) {
        tally.FromAnsi(std::string(1, static_cast<char>(first)));
        for (unsigned second = 0; second < 0x100; ++second)
            tally.FromAnsi(std::string{static_cast<char>(first), static_cast<char>(second)});
    }
}

// Three bytes from those that decide how UTF-8 and the lead bytes read: every lead and continuation
// range's edges, NUL and ASCII.
TEST_P(Conformance, ByteTriplesAtTheEdges) {
    static constexpr unsigned char Edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                              0xA0, 0xA1, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                              0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    Tally tally(GetParam(), "byte triples at the edges");
    for (const unsigned char a : Edges)
        for (const unsigned char b : Edges)
            for (const unsigned char c : Edges) tally.FromAnsi(std::string{char(a), char(b), char(c)});
}

// Characters of every page's scripts, characters no page has, lone and paired surrogates.
std::u16string RandomText(std::mt19937& random, std::size_t length) {
    static constexpr char32_t Ranges[][2] = {
        {0x00, 0x7F},     {0x80, 0x24F},    {0x370, 0x4FF},   {0x590, 0x6FF},      {0xE00, 0xE7F},
        {0x1E00, 0x1EFF}, {0x2000, 0x22FF}, {0x3000, 0x30FF}, {0x4E00, 0x9FFF},    {0xAC00, 0xD7A3},
        {0xD800, 0xDFFF}, {0xE000, 0xF8FF}, {0xF900, 0xFFFF}, {0x10000, 0x10FFFF},
    };
    std::u16string text;
    while (text.size() < length) {
        const auto& range = Ranges[random() % std::size(Ranges)];
        const char32_t c = range[0] + random() % (range[1] - range[0] + 1);
        if (c < 0x10000) {
            text += static_cast<char16_t>(c);
        } else {
            text += {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                     static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
        }
    }
    return text;
}

// Bytes of the page's own characters, broken ones, NUL and lead bytes at the end.
std::string RandomBytes(std::mt19937& random, std::size_t length, unsigned codePage) {
    std::string bytes;
    while (bytes.size() < length) {
        switch (random() % 4) {
            case 0:
                bytes += static_cast<char>(random());
                break;
            case 1:
                bytes += static_cast<char>(random() % 2 == 0 ? 0 : 0x80 + random() % 0x80);
                break;
            default:
                bytes += WindowsConversion::ToAnsi(RandomText(random, 1), codePage);
        }
    }
    return bytes;
}

// A new seed each run, or QUORVEL_SEED's to repeat one that failed.
unsigned Seed() {
    const char* given = std::getenv("QUORVEL_SEED");
    return given != nullptr ? static_cast<unsigned>(std::strtoul(given, nullptr, 10))
                            : std::random_device()();
}

TEST_P(Conformance, SeededRandomTexts) {
    const unsigned seed = Seed();
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QUORVEL_SEED=" + std::to_string(seed) + " repeats it)");
    std::mt19937 random(seed);
    Tally tally(GetParam(), "random texts and byte strings");
    for (int round = 0; round < 3000; ++round) {
        const std::size_t length = 1 + random() % (round % 100 == 0 ? 5000 : 40);
        tally.ToAnsi(RandomText(random, length));
        tally.FromAnsi(RandomBytes(random, length, GetParam()));
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Conformance, testing::ValuesIn(AllPageNumbers()));

}  // namespace
