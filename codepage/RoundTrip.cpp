/*
 * Compares a text with its read-back unit by unit, and tests a single character by converting it
 * there and back.
 */
#include "codepage/RoundTrip.h"

#include <algorithm>

#include "codepage/CodePage.h"
#include "codepage/Utf16.h"

namespace CodePage {

std::size_t FirstLost(std::u16string_view text, std::u16string_view back) {
    // std::mismatch gets no end for `back`, so the shorter length keeps it within both texts.
    const std::size_t shorter = std::min(text.size(), back.size());
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(text.begin(), text.begin() + shorter, back.begin()).first - text.begin());
    // "abc" against "ab" also stops at `shorter`, so the sizes must match too.
    if (at == shorter && text.size() == back.size()) return text.npos;
    return CharacterStart(text, at);
}

bool Holds(std::u16string_view character, unsigned codePage) {
    return FromAnsi(ToAnsi(character, codePage), codePage) == character;
}

std::size_t CharacterCount(std::u16string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char16_t unit) { return !IsLowSurrogate(unit); }));
}

}  // namespace CodePage
