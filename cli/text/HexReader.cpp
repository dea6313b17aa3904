#include "HexReader.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cipher/HexBlocks.h"

namespace QuorvelCli {
namespace {

constexpr bool IsDigit(char c) { return HexBlocks::DigitValue(c) != HexBlocks::NotDigit; }

// 1 for a blank or a line break, which the command line skips. The four tests are added, not
// ORed: ORed, the compiler makes them one bit test, and the pass below is no longer vector code.
std::uint8_t Skipped(char c) {
    return static_cast<std::uint8_t>((c == ' ') + (c == '\t') + (c == '\r') + (c == '\n'));
}

// What a piece holds besides digits, found in one pass of vector code.
struct PieceContents {
    bool skipped = false;  // a blank or a line break
    bool bad = false;      // anything else
};

PieceContents ContentsOf(std::string_view piece) {
    std::uint8_t skipped = 0, bad = 0;
    for (const char c : piece) {
        const std::uint8_t skip = Skipped(c);
        skipped |= skip;
        bad |= static_cast<std::uint8_t>(!(skip | IsDigit(c)));
    }
    return {skipped != 0, bad != 0};
}

std::size_t FirstBad(std::string_view piece) {
    return static_cast<std::size_t>(
        std::find_if(piece.begin(), piece.end(), [](char c) { return !IsDigit(c) && !Skipped(c); }) -
        piece.begin());
}

// 1 for a hex digit, 0 for any other byte. Looked up, not computed, where the loop is not vector
// code: a branch on whether a digit is a letter would be mispredicted on every third byte or so.
constexpr std::array<std::uint8_t, 256> DigitTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) table[byte] = IsDigit(static_cast<char>(byte));
    return table;
}();

// Appends the digits of a piece that holds digits, blanks and line breaks only: each byte is
// stored, and the end moves on past the digits only.
void AppendDigits(std::string_view piece, std::string& digits) {
    const std::size_t at = digits.size();
    digits.resize(at + piece.size());  // room for every byte being a digit
    char* out = digits.data() + at;
    for (const char c : piece) {
        *out = c;
        out += DigitTable[static_cast<unsigned char>(c)];
    }
    digits.resize(static_cast<std::size_t>(out - digits.data()));
}

}  // namespace

std::string Describe(const BadCharacter& bad) {
    char shown[8];
    if (bad.byte >= 0x21 && bad.byte <= 0x7E)
        std::snprintf(shown, sizeof shown, "'%c'", bad.byte);
    else
        std::snprintf(shown, sizeof shown, "\\x%02X", bad.byte);
    return std::string(shown) + " at byte offset " + std::to_string(bad.offset) + " (line " +
           std::to_string(bad.line) + ", column " + std::to_string(bad.column) + ")";
}

bool HexReader::Feed(std::string_view piece, std::string& digits) {
    if (bad_) return false;
    if (offset_ == 0 && piece.starts_with("\xEF\xBB\xBF")) {  // an editor's UTF-8 byte-order mark
        skippedByteOrderMark_ = true;
        offset_ = lineStart_ = 3;
        piece.remove_prefix(3);
    }
    const PieceContents contents = ContentsOf(piece);
    const std::string_view good = contents.bad ? piece.substr(0, FirstBad(piece)) : piece;

    const std::size_t before = digits.size();
    if (contents.skipped) {
        AppendDigits(good, digits);
        if (const std::size_t lineFeed = good.rfind('\n'); lineFeed != std::string_view::npos) {
            line_ += static_cast<std::uint64_t>(std::count(good.begin(), good.end(), '\n'));
            lineStart_ = offset_ + lineFeed + 1;
        }
    } else {
        digits.append(good);
    }
    digitCount_ += digits.size() - before;  // the digits before a bad character count, however cut

    if (contents.bad) {
        const std::uint64_t at = offset_ + good.size();
        bad_ = BadCharacter{at, line_, at - lineStart_ + 1, static_cast<unsigned char>(piece[good.size()])};
        return false;
    }
    offset_ += piece.size();
    return true;
}

}  // namespace QuorvelCli
