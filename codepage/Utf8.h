// UTF-8 (code page 65001) as Windows converts it with no flags.
#pragma once

#include <string>
#include <string_view>

namespace WindowsConversion {

// A lone surrogate becomes U+FFFD.
std::string Utf8FromUtf16(std::u16string_view text);

// Each broken sequence becomes one U+FFFD: a lead byte with the continuation bytes that follow it, up to
// the first byte that can't continue it, which is read afresh. Windows reads the second byte into the
// broken sequence even when its value rules the sequence out (E0 80, ED A0, F0 80, F4 90).
std::u16string Utf16FromUtf8(std::string_view bytes);

}  // namespace WindowsConversion
