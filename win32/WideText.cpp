/*
 * Fetches window text and converts ANSI text, both to UTF-16.
 */
#include "WideText.h"

#include "codepage/CodePage.h"

namespace WideText {

std::u16string OfWindow(HWND window) {
    std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(window)), u'\0');
    // The extra unit makes room for the terminating null.
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), int(text.size()) + 1);
    // The length asked for can exceed what was copied.
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::u16string FromAnsi(std::string_view text) { return CodePage::FromAnsi(text); }

}  // namespace WideText
