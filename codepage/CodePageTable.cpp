#include "codepage/CodePageTable.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string>

#include "codepage/CodePage.h"
#include "codepage/WordList.h"

namespace CodePage {
namespace {

// Generated from Windows' own conversions (codepage/generator/): Cp874 and so on.
#include "codepage/tables/cp1250.inc"
#include "codepage/tables/cp1251.inc"
#include "codepage/tables/cp1252.inc"
#include "codepage/tables/cp1253.inc"
#include "codepage/tables/cp1254.inc"
#include "codepage/tables/cp1255.inc"
#include "codepage/tables/cp1256.inc"
#include "codepage/tables/cp1257.inc"
#include "codepage/tables/cp1258.inc"
#include "codepage/tables/cp874.inc"
#include "codepage/tables/cp932.inc"
#include "codepage/tables/cp936.inc"
#include "codepage/tables/cp949.inc"
#include "codepage/tables/cp950.inc"

// clang-format off
constexpr PageFacts Pages[] = {
//   number  names besides "CPnnnn"                 measured
    {874,    "windows-874",                         &Cp874},   // TIS-620 with Windows' additions
    {932,    "windows-31j shift_jis sjis ms932",    &Cp932},   // Microsoft's Shift_JIS
    {936,    "windows-936 gbk gb2312 ms936",        &Cp936},   // GBK with the euro sign at 0x80
    {949,    "windows-949 uhc euc-kr ms949",        &Cp949},   // UHC: EUC-KR plus 8822 syllables
    {950,    "windows-950 big5 ms950",              &Cp950},   // Big5 with the euro sign and ETEN
    {1250,   "windows-1250",                        &Cp1250},
    {1251,   "windows-1251",                        &Cp1251},
    {1252,   "windows-1252",                        &Cp1252},
    {1253,   "windows-1253",                        &Cp1253},
    {1254,   "windows-1254",                        &Cp1254},
    {1255,   "windows-1255",                        &Cp1255},
    {1256,   "windows-1256",                        &Cp1256},
    {1257,   "windows-1257",                        &Cp1257},
    {1258,   "windows-1258",                        &Cp1258},
    {Utf8,   "utf-8 utf8",                          nullptr},
};
// clang-format on

std::string Lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::optional<unsigned> Number(std::string_view digits) {
    unsigned number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return number;
}

bool IsAscii(unsigned char byte) { return byte < 0x80; }

}  // namespace

std::span<const PageFacts> AllPages() { return Pages; }

const PageFacts& PageOf(unsigned codePage) {
    for (const PageFacts& page : Pages)
        if (page.number == codePage) return page;
    throw std::invalid_argument("unknown code page " + std::to_string(codePage));
}

std::optional<unsigned> ByName(std::string_view nameOrNumber) {
    const std::string name = Lowercase(nameOrNumber);
    std::optional<unsigned> number = Number(name);
    if (!number && name.starts_with("cp")) number = Number(std::string_view(name).substr(2));
    for (const PageFacts& page : Pages) {
        if (number == page.number) return page.number;
        if (AnyWord(page.names, [&](std::string_view alias) { return alias == name; })) return page.number;
    }
    return std::nullopt;
}

Kind KindOf(const PageFacts& page) {
    if (page.measured == nullptr) return Kind::Unicode;
    return page.measured->leadBytes.empty() ? Kind::SingleByte : Kind::DoubleByte;
}

bool IsLeadByte(const PageFacts& page, unsigned char byte) {
    return page.measured != nullptr &&
           std::ranges::any_of(page.measured->leadBytes, [byte](const LeadByteRange& range) {
               return byte >= range.first && byte <= range.last;
           });
}

std::size_t ConvertibleFront(std::string_view ansi, unsigned codePage, std::size_t patience) {
    const PageFacts& page = PageOf(codePage);
    const auto bytes = reinterpret_cast<const unsigned char*>(ansi.data());
    const std::size_t size = ansi.size();
    if (KindOf(page) == Kind::SingleByte) return size;

    // Before an ASCII byte that follows an ASCII byte: no code page reads an ASCII byte as part of
    // a character that starts before it (an ASCII byte is never a lead byte).
    for (std::size_t i = size; i-- > 1;)
        if (IsAscii(bytes[i]) && IsAscii(bytes[i - 1])) return i;
    if (size <= patience) return 0;

    if (KindOf(page) == Kind::Unicode) {
        // Before the last byte that isn't a continuation byte, unless more than three continuation
        // bytes follow it: those past the third are read one by one anyway.
        std::size_t last = size;
        while (last > 0 && size - last <= 4 && (bytes[last - 1] & 0xC0) == 0x80) --last;
        return last > 0 && size - last < 4 ? last - 1 : size;
    }
    std::size_t front = 0;
    while (front + 2 <= size) front += IsLeadByte(page, bytes[front]) ? 2u : 1u;
    return front;
}

}  // namespace CodePage
