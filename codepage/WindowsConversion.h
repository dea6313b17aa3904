// CodePage's conversions done without Windows: what they give is CodePage::ToAnsi and FromAnsi's
// contract (codepage/CodePage.h). The single- and double-byte pages convert by the tables measured on
// Windows (codepage/generator/), UTF-8 by code (codepage/Utf8.h). Built on every platform, so that the
// Windows build's tests compare it with Windows' own conversions. Tables are built at first use,
// thread-safely, and never change, so the conversions may run on several threads at once.
#pragma once

#include <string>
#include <string_view>

namespace WindowsConversion {

// CodePage::ToAnsi for the pages of the table; std::invalid_argument for any other.
std::string ToAnsi(std::u16string_view text, unsigned codePage);

// CodePage::FromAnsi for the pages of the table; std::invalid_argument for any other.
std::u16string FromAnsi(std::string_view bytes, unsigned codePage);

}  // namespace WindowsConversion
