// Conversions with glibc's iconv, with the replacement rules of CodePage::ToAnsi and FromAnsi. iconv
// converts a whole run of convertible text in one call; each character or byte that it can't convert
// costs one or a few more calls, however long the text.
#pragma once

#include <string>
#include <string_view>

namespace CodePage {

// UTF-16 text -> bytes of the code page that iconv knows as iconvName.
std::string IconvToAnsi(const char* iconvName, std::u16string_view text);

// Bytes of the code page that iconv knows as iconvName -> UTF-16 text.
std::u16string IconvFromAnsi(const char* iconvName, std::string_view bytes);

}  // namespace CodePage
