// Small facts of UTF-16 and ASCII that every converter needs.
#pragma once

#include <string_view>
#include <type_traits>

namespace CodePage {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The character that starts at `at`: a surrogate pair is one, above U+FFFF; a lone surrogate
// stands for itself. The pair back from a character above U+FFFF below.
constexpr char32_t CharacterAt(std::u16string_view text, std::size_t at) {
    if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]))
        return 0x10000 + ((char32_t{text[at]} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
    return text[at];
}
// Where the character that unit `at` belongs to starts: one unit back when `at` is the low half of a
// surrogate pair. A text cut there splits no pair.
constexpr std::size_t CharacterStart(std::u16string_view text, std::size_t at) {
    return at > 0 && at < text.size() && IsLowSurrogate(text[at]) && IsHighSurrogate(text[at - 1]) ? at - 1
                                                                                                   : at;
}
constexpr char16_t HighSurrogateOf(char32_t character) {
    return static_cast<char16_t>(0xD800 + ((character - 0x10000) >> 10));
}
constexpr char16_t LowSurrogateOf(char32_t character) {
    return static_cast<char16_t>(0xDC00 + ((character - 0x10000) & 0x3FF));
}

// Whether every unit is below 0x80. Every code page maps these to and from the same byte values.
template <typename Unit>
bool IsAscii(std::basic_string_view<Unit> text) {
    // No early exit, so that the loop vectorises.
    std::make_unsigned_t<Unit> allBits = 0;
    for (const Unit unit : text) allBits |= static_cast<std::make_unsigned_t<Unit>>(unit);
    return allBits < 0x80;
}

}  // namespace CodePage
