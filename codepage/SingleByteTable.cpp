/*
 * Turns one 256-entry list into two lookup arrays, byte to character and its inverse, so that
 * converting is one array read per character or byte.
 */
#include "codepage/SingleByteTable.h"

#include <stdexcept>

#include "codepage/Utf16.h"

namespace CodePage {

SingleByteTable::SingleByteTable(std::u16string_view characterOfByte) {
    if (characterOfByte.size() != characterOf_.size())
        throw std::invalid_argument("a single-byte table needs one character per byte");
    // Must come before the loop: a character that no byte reads as keeps this "?".
    byteOf_.fill('?');
    for (std::size_t byte = 0; byte < characterOf_.size(); ++byte) {
        const char16_t character = characterOfByte[byte];
        if (IsSurrogate(character)) throw std::invalid_argument("a byte can't read as a surrogate");
        characterOf_[byte] = character;
        // U+FFFD claims no byte and so is written as "?"; if two bytes read as the same character,
        // the later one wins.
        if (character != u'\uFFFD') byteOf_[character] = static_cast<char>(byte);
    }
}

std::string SingleByteTable::ToAnsi(std::u16string_view text) const {
    // One byte per unit at most; a pair takes one for two units, so the surplus is cut at the end.
    std::string bytes(text.size(), '\0');
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        bytes[used++] = byteOf_[unit];  // "?" for every surrogate
        // Both halves of a pair are one character, beyond the BMP and so beyond the code page.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
    }
    bytes.resize(used);
    return bytes;
}

std::u16string SingleByteTable::FromAnsi(std::string_view bytes) const {
    std::u16string text(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[i] = characterOf_[static_cast<unsigned char>(bytes[i])];
    return text;
}

}  // namespace CodePage
