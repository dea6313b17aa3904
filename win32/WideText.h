// The bridge between the form's UTF-16 texts (std::u16string) and Windows' wide strings, which are
// UTF-16 too: the same units, seen as the other type.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace WideText {

inline const wchar_t* Of(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A window's whole text.
std::u16string OfWindow(HWND window);

// Text in the system's ANSI code page (such as an exception's message), as UTF-16.
std::u16string FromAnsi(std::string_view text);

}  // namespace WideText
