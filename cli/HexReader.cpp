/*
 * Filters hex text down to its digits with a lookup table built at compile time, tracking the
 * position so that a bad byte can be reported exactly. The offset, line and line start carry over
 * between calls to Feed, so the input may be cut anywhere. Once a bad byte is found, every later
 * Feed returns false and adds nothing.
 */
#include "HexReader.h"

#include <array>
#include <cstdio>

namespace QuorvelCli {
namespace {

// Bad must stay the zero value: MakeKinds zero-initializes its table and marks only the accepted
// bytes.
enum class Kind : std::uint8_t { Bad, Digit, Skipped, LineFeed };

constexpr std::array<Kind, 256> MakeKinds() {
    std::array<Kind, 256> kinds{};  // Bad
    for (int c = '0'; c <= '9'; ++c) kinds[c] = Kind::Digit;
    for (int c = 'A'; c <= 'F'; ++c) kinds[c] = Kind::Digit;
    for (int c = 'a'; c <= 'f'; ++c) kinds[c] = Kind::Digit;
    kinds[' '] = kinds['\t'] = kinds['\r'] = Kind::Skipped;
    kinds['\n'] = Kind::LineFeed;
    return kinds;
}
constexpr auto Kinds = MakeKinds();

}  // namespace

std::string Describe(const BadCharacter& bad) {
    // The longest form, such as \x0A, takes four characters and the terminating null.
    char shown[8];
    // The blank, control bytes and bytes above 0x7E are shown as hex, since they would be
    // invisible or broken between quotes.
    if (bad.byte >= 0x21 && bad.byte <= 0x7E)
        std::snprintf(shown, sizeof shown, "'%c'", bad.byte);
    else
        std::snprintf(shown, sizeof shown, "\\x%02X", bad.byte);
    return std::string(shown) + " at byte offset " + std::to_string(bad.offset) + " (line " +
           std::to_string(bad.line) + ", column " + std::to_string(bad.column) + ")";
}

bool HexReader::Feed(std::string_view piece, std::string& digits) {
    if (bad_) return false;
    const std::size_t firstNew = digits.size();
    digits.resize(firstNew + piece.size());  // room for every byte being a digit
    char* out = digits.data() + firstNew;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const auto byte = static_cast<unsigned char>(piece[i]);
        switch (Kinds[byte]) {
            case Kind::Digit:
                *out++ = piece[i];
                break;
            case Kind::Skipped:
                break;
            case Kind::LineFeed:
                ++line_;
                // Offsets count from the start of the input, not of the piece. With "AB\nG" as the
                // first piece, the line feed at 2 sets the line start to 3, so G at offset 3 is in
                // column 1. Columns count bytes, not characters.
                lineStart_ = offset_ + i + 1;
                break;
            case Kind::Bad:
                const std::uint64_t at = offset_ + i;
                bad_ = BadCharacter{at, line_, at - lineStart_ + 1, byte};
                // Drops the unused room, leaving the digits that came before the bad byte.
                digits.resize(static_cast<std::size_t>(out - digits.data()));
                digitCount_ += digits.size() - firstNew;  // the digits before it count, however it was cut
                return false;
        }
    }
    const std::size_t added = static_cast<std::size_t>(out - digits.data()) - firstNew;
    digits.resize(firstNew + added);
    digitCount_ += added;
    offset_ += piece.size();
    return true;
}

}  // namespace QuorvelCli
