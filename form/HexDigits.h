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
    std::string digits;  // the digits, blanks and line breaks left out; a caller may take them from the front
    std::optional<BadCharacter> bad;
};

// Reads the hex in pieces, each cut where no surrogate pair is split; places count from the start of
// the whole hex.
class Reader {
public:
    explicit Reader(unsigned codePage) : codePage_(codePage) {}
    // Reads the next piece; false once a bad character has stopped the reading (the rest is not read).
    bool Add(std::u16string_view piece);
    Reading& Result() { return reading_; }

private:
    unsigned codePage_;
    Reading reading_;
    std::size_t offset_ = 0, line_ = 1, lineStart_ = 0;  // lineStart_: the offset that begins the line
};

}  // namespace HexDigits
