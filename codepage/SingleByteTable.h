// Conversions by table for a code page of one byte per character, where each byte reads as one
// character on its own and each of those characters is written as that byte.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace CodePage {

class SingleByteTable {
public:
    // characterOfByte[b]: what byte b reads as, U+FFFD for a byte that the code page leaves undefined.
    // Throws std::invalid_argument unless it holds 256 BMP characters, no surrogates among them.
    explicit SingleByteTable(std::u16string_view characterOfByte);

    // A character that the code page lacks becomes one "?", a surrogate pair and a lone surrogate too.
    std::string ToAnsi(std::u16string_view text) const;
    // An undefined byte becomes one U+FFFD.
    std::u16string FromAnsi(std::string_view bytes) const;

private:
    std::array<char16_t, 0x100> characterOf_;
    std::array<char, 0x10000> byteOf_;  // "?" for a character that the code page lacks
};

}  // namespace CodePage
