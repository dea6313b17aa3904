// UTF-8 (code page 65001) as Windows converts it with no flags: WindowsConversion's code for the one
// page that has no measured table.
#pragma once

#include <string>
#include <string_view>

namespace WindowsUtf8 {

// UTF-16 text -> UTF-8. A lone surrogate becomes U+FFFD.
std::string FromUtf16(std::u16string_view text);

// UTF-8 -> UTF-16 text. Each broken sequence becomes one U+FFFD: a lead byte with the continuation bytes that
// follow it, up to the first byte that can't continue it, which is read afresh. Windows reads the second byte
// into the broken sequence even when its value rules the sequence out (E0 80, ED A0, F0 80, F4 90).
std::u16string ToUtf16(std::string_view bytes);

}  // namespace WindowsUtf8
