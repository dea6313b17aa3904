#include "form/HexDigits.h"

#include "cipher/HexBlocks.h"
#include "codepage/CodePage.h"
#include "codepage/Utf16.h"

namespace HexDigits {
namespace {

// The blanks and line breaks that the command line skips too.
bool Skipped(char byte) { return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n'; }

bool IsDigit(char byte) { return HexBlocks::DigitValue(byte) != HexBlocks::NotDigit; }

}  // namespace

Reading Read(std::u16string_view hex, unsigned codePage) {
    Reading reading;
    reading.digits.reserve(hex.size());
    std::size_t offset = 0, line = 1, lineStart = 0;  // lineStart: the offset that begins the line
    for (std::size_t at = 0; at < hex.size(); ++offset) {
        const char32_t character = CodePage::CharacterAt(hex, at);
        const std::size_t units = character > 0xFFFF ? 2 : 1;
        // As the code page writes it: ASCII as itself; any other character counts only where the
        // code page writes it as one ASCII digit or blank (a full-width digit, on some pages).
        char byte = static_cast<char>(character);
        if (character >= 0x80) {
            const std::string written = CodePage::ToAnsi(hex.substr(at, units), codePage);
            byte = written.size() == 1 && static_cast<unsigned char>(written[0]) < 0x80 ? written[0] : '\0';
        }
        at += units;
        if (IsDigit(byte)) {
            reading.digits += byte;
        } else if (byte == '\n') {
            ++line;
            lineStart = offset + 1;
        } else if (!Skipped(byte)) {
            reading.bad = BadCharacter{character, offset, line, offset - lineStart + 1};
            break;
        }
    }
    return reading;
}

}  // namespace HexDigits
