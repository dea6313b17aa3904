// Reads hex text as the window does (pairs of digits in either case; an odd last digit is a byte of
// its own value), except that blanks and line breaks are skipped anywhere, since files and pipes
// end in line breaks, and a UTF-8 byte-order mark that starts the first piece is skipped (editors
// write one). It only checks and gathers the digits: the cipher's hex layer
// (cipher/HexBlocks.h), which also serves the window's DecryptFromHex, reads them into bytes, so a
// digit is a digit here exactly when it is one there.
//
// Fed in pieces of any size; positions count from the start of the whole text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelCli {

// Where reading stopped: the first character that is neither a hex digit, a blank nor a line break.
struct BadCharacter {
    std::uint64_t offset;  // bytes before it, from 0
    std::uint64_t line;    // from 1; a line feed starts a new line
    std::uint64_t column;  // from 1, in bytes
    unsigned char byte;
};

// "'G' at byte offset 12 (line 2, column 3)"; a byte that isn't printable ASCII shows as \xNN.
std::string Describe(const BadCharacter& bad);

class HexReader {
public:
    // Appends the digits of `piece` to `digits`, up to the first bad character. False when there
    // is one (see Bad()); later calls then add nothing.
    bool Feed(std::string_view piece, std::string& digits);

    const std::optional<BadCharacter>& Bad() const { return bad_; }
    std::uint64_t DigitCount() const { return digitCount_; }
    bool SkippedByteOrderMark() const { return skippedByteOrderMark_; }

private:
    std::uint64_t offset_ = 0;
    std::uint64_t line_ = 1;
    std::uint64_t lineStart_ = 0;  // offset of the current line's first byte
    std::uint64_t digitCount_ = 0;
    std::optional<BadCharacter> bad_;
    bool skippedByteOrderMark_ = false;
};

}  // namespace QuorvelCli
