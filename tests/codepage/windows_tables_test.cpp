// The tables that stand in for Windows' conversions away from Windows, on their own (on Windows too):
// what the data generated from Windows must hold, and the one place where they read otherwise than
// Wine does.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CodePoints.h"
#include "PageNumbers.h"
#include "codepage/WindowsConversion.h"
#include "support/HexBytes.h"

namespace {

using HexBytes::FromHex;
using HexBytes::ToHex;
using WindowsConversion::FromAnsi;
using WindowsConversion::ToAnsi;

class EveryPage : public testing::TestWithParam<unsigned> {};

// What any byte or byte pair reads as is written as bytes that read as the same again: a text read
// from bytes survives a round trip, whatever the bytes were.
TEST_P(EveryPage, WhatBytesReadAsIsWrittenAsBytesThatReadTheSame) {
    int failures = 0;
    for (unsigned first = 0; first < 0x100; ++first) {
        for (unsigned second = 0; second < 0x100; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            const std::u16string text = FromAnsi(bytes, GetParam());
            const std::string written = ToAnsi(text, GetParam());
            if (FromAnsi(written, GetParam()) != text && ++failures <= 5)
                ADD_FAILURE() << "bytes " << ToHex(bytes) << " read as " << CodePoints(text)
                              << ", written as " << ToHex(written);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, EveryPage, testing::ValuesIn(AllPageNumbers()));

// Wine reads a UTF-8 sequence that announces more bytes than the input has left as one U+FFFD up to
// the end, ASCII and all; the tables read it as they would with more input to follow, so no byte
// that reads on its own is lost (docs/code-pages.md, named exceptions).
struct CutOffCase {
    const char* bytes;  // hex
    std::u16string text;
};

std::ostream& operator<<(std::ostream& out, const CutOffCase& c) { return out << c.bytes; }

class CutOffUtf8 : public testing::TestWithParam<CutOffCase> {};

TEST_P(CutOffUtf8, ReadsAsWithMoreInputToFollow) {
    EXPECT_EQ(CodePoints(FromAnsi(FromHex(GetParam().bytes), 65001)), CodePoints(GetParam().text));
}

const CutOffCase CutOffCases[] = {
    {"F09F41", u"\uFFFDA"},          // Wine: U+FFFD
    {"E441", u"\uFFFDA"},            // Wine: U+FFFD
    {"41E4B8E4", u"A\uFFFD\uFFFD"},  // as Wine
    {"F09F98", u"\uFFFD"},           // as Wine
    {"E080", u"\uFFFD"},             // as Wine: the second byte goes with the broken sequence
    {"F0E4B8AD", u"\uFFFD中"},       // Wine: U+FFFD
};

INSTANTIATE_TEST_SUITE_P(Table, CutOffUtf8, testing::ValuesIn(CutOffCases));

}  // namespace
