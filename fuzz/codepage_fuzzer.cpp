// CodePage::FromAnsi and ToAnsi on any bytes and any UTF-16, in every code page the program can
// choose. The first input byte picks the code page, the second a place to cut the text at; the rest
// is the text, read as bytes for FromAnsi and as UTF-16 units (pairs of bytes) for ToAnsi.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "codepage/CodePage.h"

namespace {

using FuzzInput::Require;

constexpr unsigned CodePages[] = {874,  932,  936,  949,  950,  1250, 1251,          1252,
                                  1253, 1254, 1255, 1256, 1257, 1258, CodePage::Utf8};

// The pages whose reading joins a letter and a following accent into one character.
bool Composes(unsigned codePage) { return codePage == 1255 || codePage == 1258; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsWellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLowSurrogate(text[i])) return false;
        if (IsHighSurrogate(text[i]) && !(i + 1 < text.size() && IsLowSurrogate(text[++i]))) return false;
    }
    return true;
}

std::u16string WithoutReplacements(std::u16string_view text) {
    std::u16string kept;
    for (const char16_t unit : text)
        if (unit != u'\uFFFD') kept += unit;
    return kept;
}

std::size_t LastByteBelow0x40(std::string_view bytes) {
    for (std::size_t i = bytes.size(); i-- > 0;)
        if (static_cast<unsigned char>(bytes[i]) < 0x40) return i;
    return std::string_view::npos;
}

// Bytes below 0x40 are never the second or later byte of a character in these code pages, so such
// a byte ends whatever came before it and is read on its own.
void CheckFromAnsi(std::string_view bytes, unsigned codePage) {
    const std::u16string text = CodePage::FromAnsi(bytes, codePage);
    Require(IsWellFormed(text), "FromAnsi gave a lone surrogate");

    const std::size_t cut = LastByteBelow0x40(bytes);
    if (cut == std::string_view::npos) return;
    const std::u16string pieces = CodePage::FromAnsi(bytes.substr(0, cut), codePage) +
                                  static_cast<char16_t>(bytes[cut]) +
                                  CodePage::FromAnsi(bytes.substr(cut + 1), codePage);
    Require(text == pieces, "a byte below 0x40 did not read as itself, apart from what surrounds it");
}

// Every character is written on its own: a character the code page lacks and each lone surrogate as
// one "?", NUL as a zero byte, and nothing carries over from one character to the next.
void CheckToAnsi(std::u16string_view text, std::size_t cut, unsigned codePage) {
    if (cut > 0 && cut < text.size() && IsHighSurrogate(text[cut - 1]) && IsLowSurrogate(text[cut])) ++cut;
    const std::u16string_view head = text.substr(0, cut), tail = text.substr(cut);
    const std::string headBytes = CodePage::ToAnsi(head, codePage);
    const std::string tailBytes = CodePage::ToAnsi(tail, codePage);
    Require(CodePage::ToAnsi(text, codePage) == headBytes + tailBytes,
            "ToAnsi of a text differs from ToAnsi of its two parts");

    // A high surrogate before NUL and a low one after it are both lone, whatever surrounds them.
    const std::u16string loneAndNul =
        std::u16string(head) + char16_t{0xD800} + u'\0' + char16_t{0xDC00} + std::u16string(tail);
    Require(CodePage::ToAnsi(loneAndNul, codePage) == headBytes + std::string("?\0?", 3) + tailBytes,
            "a lone surrogate or NUL was not written as \"?\" or a zero byte");
}

// What FromAnsi reads, less its replacement characters, is written back to bytes that read as the
// same text. Where the code page composes, dropping a replacement can bring a letter next to an
// accent that was read on its own, which the second reading joins into one character: there the
// text must come back unchanged from its second round trip instead.
void CheckRoundTrip(std::string_view bytes, unsigned codePage) {
    const std::u16string characters = WithoutReplacements(CodePage::FromAnsi(bytes, codePage));
    const std::u16string once = CodePage::FromAnsi(CodePage::ToAnsi(characters, codePage), codePage);
    if (!Composes(codePage)) {
        Require(once == characters, "characters of the code page did not survive a round trip");
        return;
    }
    Require(once.find(u'\uFFFD') == std::u16string::npos, "a round trip gave a replacement character");
    const std::u16string twice = CodePage::FromAnsi(CodePage::ToAnsi(once, codePage), codePage);
    Require(twice == once, "characters of the code page changed on a second round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned codePage = CodePages[data[0] % std::size(CodePages)];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);

    CheckFromAnsi(bytes, codePage);
    CheckToAnsi(units, data[1] * units.size() / 256, codePage);
    CheckRoundTrip(bytes, codePage);
    return 0;
}
