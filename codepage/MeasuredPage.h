// What Windows' own conversions do for one code page, as measured on Windows by codepage/generator/:
// the shape of the generated data in codepage/tables/, from which WindowsConversion converts.
#pragma once

#include <cstdint>
#include <span>

namespace CodePage {

struct LeadByteRange {
    unsigned char first, last;  // both included
};

// A UTF-16 unit and the bytes it is written as: one byte, or a lead and a second byte as lead << 8 | second.
struct WrittenAs {
    char16_t unit;
    std::uint16_t bytes;
};

struct MeasuredPage {
    unsigned number;
    std::uint16_t defaultBytes;  // what a character the page lacks is written as, if no similar one is
    char16_t defaultUnit;        // what bytes the page can't read become
    const char16_t* byteUnits;   // [256]: what each byte reads as on its own; a lead byte: defaultUnit
    std::span<const LeadByteRange> leadBytes;  // empty for a page of one byte per character
    const char16_t* pairUnits;  // per lead byte in order, [256]: what it reads as with each second byte
    std::span<const WrittenAs> writtenOtherwise;  // by unit; see PageConverter in WindowsConversion.cpp
};

}  // namespace CodePage
