// Reads the result box's hex as the decrypt command always has (the text in the code page, read as
// hex digits of either case), except that blanks and line breaks are skipped anywhere, as the
// command line skips them: a trailing Enter, a space, lines from an e-mail. Anything else stops
// the reading, and where it stands is told.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace HexDigits {

// The first character that is neither a hex digit, a blank nor a line break.
struct BadCharacter {
    char32_t character;
    std::size_t offset;  // characters before it, from 0 (a surrogate pair counts once)
    std::size_t line;    // from 1; a line feed starts a new line
    std::size_t column;  // from 1, in characters
};

struct Reading {
    std::string digits;  // the digits, blanks and line breaks left out
    std::optional<BadCharacter> bad;
};

Reading Read(std::u16string_view hex, unsigned codePage);

}  // namespace HexDigits
