// Small facts of UTF-16 and ASCII that every converter needs.
#pragma once

#include <string_view>
#include <type_traits>

namespace CodePage {

constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// Whether every unit is below 0x80. Every code page maps these to and from the same byte values.
template <typename Unit>
bool IsAscii(std::basic_string_view<Unit> text) {
    // No early exit, so that the loop vectorises.
    std::make_unsigned_t<Unit> allBits = 0;
    for (const Unit unit : text) allBits |= static_cast<std::make_unsigned_t<Unit>>(unit);
    return allBits < 0x80;
}

}  // namespace CodePage
