// Windows' own conversions between UTF-16 text and a code page, on every platform: the bytes and
// characters that MultiByteToWideChar and WideCharToMultiByte give with no flags and no default
// character of the caller's, as measured on Windows (codepage/generator/) for the single- and
// double-byte pages, and by code for UTF-8. Tables are built at first use, thread-safely, and never
// change, so the conversions may run on several threads at once.
#pragma once

#include <string>
#include <string_view>

namespace WindowsConversion {

// UTF-16 text -> bytes of the code page. Each UTF-16 unit is written on its own: as its bytes, as a
// similar character's ("best fit"), or as the page's default character, so a character beyond the BMP
// gives two default characters. UTF-8: a lone surrogate becomes U+FFFD. Throws std::invalid_argument
// for a code page that the table lacks.
std::string ToAnsi(std::u16string_view text, unsigned codePage);

// Bytes of the code page -> UTF-16 text. A lead byte takes the next byte with it unless that is NUL or
// there is none, and a pair the page lacks reads as its default character (U+30FB on 932, "?" on the
// other double-byte pages). UTF-8: each broken sequence reads as one U+FFFD. Throws
// std::invalid_argument for a code page that the table lacks.
std::u16string FromAnsi(std::string_view bytes, unsigned codePage);

}  // namespace WindowsConversion
