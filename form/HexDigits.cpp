#include "form/HexDigits.h"

#include <array>
#include <cstdint>

#include "cipher/HexBlocks.h"
#include "codepage/CodePage.h"
#include "codepage/Utf16.h"

namespace HexDigits {
namespace {

// What an ASCII byte is to the reading: a digit, a blank or line break that the command line skips
// too, a line feed (which starts a line), or a byte that stops it.
enum Kind : std::uint8_t { Digit, Blank, LineFeed, Stop };

constexpr std::array<Kind, 128> Kinds = [] {
    std::array<Kind, 128> kinds{};
    for (int byte = 0; byte < 128; ++byte) {
        const char c = static_cast<char>(byte);
        kinds[byte] = HexBlocks::DigitValue(c) != HexBlocks::NotDigit ? Digit
                      : c == '\n'                                     ? LineFeed
                      : c == ' ' || c == '\t' || c == '\r'            ? Blank
                                                                      : Stop;
    }
    return kinds;
}();

// A character beyond ASCII as the code page writes it: where that is one ASCII byte (a full-width
// digit, on some pages), that byte; otherwise a byte that stops the reading.
char AsTheCodePageWritesIt(std::u16string_view character, unsigned codePage) {
    const std::string written = CodePage::ToAnsi(character, codePage);
    return written.size() == 1 && static_cast<unsigned char>(written[0]) < 0x80 ? written[0] : '\0';
}

}  // namespace

bool Reader::Add(std::u16string_view hex) {
    if (reading_.bad) return false;
    std::string& digits = reading_.digits;
    const std::size_t before = digits.size();
    digits.resize(before + hex.size());  // room for every unit being a digit
    char* out = digits.data() + before;
    for (std::size_t at = 0; at < hex.size(); ++offset_) {
        std::size_t units = 1;
        char byte = static_cast<char>(hex[at]);
        if (hex[at] >= 0x80) {
            units = CodePage::CharacterAt(hex, at) > 0xFFFF ? 2 : 1;
            byte = AsTheCodePageWritesIt(hex.substr(at, units), codePage_);
        }
        const Kind kind = Kinds[static_cast<unsigned char>(byte)];
        *out = byte;  // kept only when it is a digit
        out += kind == Digit;
        if (kind == LineFeed) {
            ++line_;
            lineStart_ = offset_ + 1;
        } else if (kind == Stop) {
            reading_.bad =
                BadCharacter{CodePage::CharacterAt(hex, at), offset_, line_, offset_ - lineStart_ + 1};
            break;
        }
        at += units;
    }
    digits.resize(static_cast<std::size_t>(out - digits.data()));
    return !reading_.bad;
}

}  // namespace HexDigits
