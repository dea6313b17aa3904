// Every code page that the program converts, and all that the rest of the program knows of each:
// adding a code page means adding one row to the table in CodePageTable.cpp.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "codepage/MeasuredPage.h"

namespace CodePage {

enum class Kind {
    SingleByte,  // one byte per character
    DoubleByte,  // a lead byte and the byte after it make one character; other bytes stand alone
    Unicode,     // UTF-8: one to four bytes per character
};

struct PageFacts {
    unsigned number;
    std::string_view names;        // --code-page's names besides "CPnnnn": lower case, blank-separated
    const MeasuredPage* measured;  // Windows' conversions, lead bytes included; null for UTF-8 (by code)
};

// Told by the measured data: UTF-8 has none, a double-byte page has lead bytes.
Kind KindOf(const PageFacts& page);

// The whole table, in order of number.
std::span<const PageFacts> AllPages();

// The row of a code page; throws std::invalid_argument for one that the table lacks.
const PageFacts& PageOf(unsigned codePage);

// The code page for a number ("936") or a name in any case ("GBK", "cp936", "windows-1252", "UTF-8");
// nothing for one that the table lacks.
std::optional<unsigned> ByName(std::string_view nameOrNumber);

// Whether `byte` can start a two-byte character of the page.
bool IsLeadByte(const PageFacts& page, unsigned char byte);

// How much of the front of `ansi` converts (FromAnsi) on its own to what it gives as part of the
// whole text, `ansi` and whatever follows: up to a byte where no character can be cut. In a stretch
// of `ansi` longer than `patience` bytes where no safe place shows, the place is found by the code
// page's lead bytes, which holds for all text that the code page can hold.
std::size_t ConvertibleFront(std::string_view ansi, unsigned codePage, std::size_t patience = 1 << 20);

}  // namespace CodePage
