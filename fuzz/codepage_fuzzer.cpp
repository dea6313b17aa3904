// CodePage::FromAnsi and ToAnsi on any bytes and any UTF-16, in every code page the program can
// choose. The first input byte picks the code page, the second a place to cut the text at; the rest
// is the text, read as bytes for FromAnsi and as UTF-16 units (pairs of bytes) for ToAnsi.
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "codepage/CodePage.h"
#include "codepage/CodePageTable.h"

namespace {

using FuzzInput::Require;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

bool IsWellFormed(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsLowSurrogate(text[i])) return false;
        if (IsHighSurrogate(text[i]) && !(i + 1 < text.size() && IsLowSurrogate(text[++i]))) return false;
    }
    return true;
}

// What a lone surrogate is written as: the page's default character "?", or U+FFFD in UTF-8.
std::string LoneSurrogateBytes(unsigned codePage) {
    return codePage == CodePage::Utf8 ? "\xEF\xBF\xBD" : "?";
}

// A NUL byte is never part of a character, not even after a lead byte, so it reads as U+0000 on its
// own and what is on either side of it reads as if it stood alone.
void CheckFromAnsi(std::string_view bytes, unsigned codePage) {
    const std::u16string text = CodePage::FromAnsi(bytes, codePage);
    Require(IsWellFormed(text), "FromAnsi gave a lone surrogate");
    Require(text.size() <= bytes.size(), "FromAnsi gave more characters than bytes");

    const std::size_t cut = bytes.rfind('\0');
    if (cut == std::string_view::npos) return;
    const std::u16string pieces = CodePage::FromAnsi(bytes.substr(0, cut), codePage) + u'\0' +
                                  CodePage::FromAnsi(bytes.substr(cut + 1), codePage);
    Require(text == pieces, "a NUL byte did not read as U+0000, apart from what surrounds it");
}

// Every UTF-16 unit is written on its own (UTF-8 alone joins a surrogate pair): a character the page
// lacks as a similar one or the default character, each lone surrogate as the default character, NUL
// as a zero byte, and nothing carries over from one unit to the next.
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
    const std::string lone = LoneSurrogateBytes(codePage);
    Require(
        CodePage::ToAnsi(loneAndNul, codePage) == headBytes + lone + std::string(1, '\0') + lone + tailBytes,
        "a lone surrogate or NUL was not written as the default character or a zero byte");
}

// Whatever bytes read as, default characters and U+FFFD included, is written as bytes that read as
// the same text again.
void CheckRoundTrip(std::string_view bytes, unsigned codePage) {
    const std::u16string text = CodePage::FromAnsi(bytes, codePage);
    Require(CodePage::FromAnsi(CodePage::ToAnsi(text, codePage), codePage) == text,
            "what the bytes read as did not survive a round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned codePage = CodePage::AllPages()[data[0] % CodePage::AllPages().size()].number;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 2), size - 2);

    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 + 2 * i] | data[3 + 2 * i] << 8);

    CheckFromAnsi(bytes, codePage);
    CheckToAnsi(units, data[1] * units.size() / 256, codePage);
    CheckRoundTrip(bytes, codePage);
    return 0;
}
