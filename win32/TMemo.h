// TMemo — a multi-line text box: the system's rich edit control (Msftedit.dll) in plain-text mode,
// which holds texts of many megabytes well. Its text reads with CR LF line breaks, exactly as
// held; a lone CR or LF typed or pasted becomes a line break too.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class TMemo {
public:
    // A box with both scroll bars on parent, with the control id, holding the initial text as
    // ordinary text that no undo step takes away.
    TMemo(HWND parent, int id, std::u16string_view initialText);

    HWND Handle() const { return handle_; }

    // The whole text, lines joined by CR LF: nothing trimmed or added.
    std::u16string Text() const;
    // Replaces the whole text as one step that Ctrl+Z takes back.
    void SetText(std::u16string_view text);
    // The same from ASCII text (hex digits), never held as a whole UTF-16 copy here.
    void SetText(std::string_view ascii);
    void Clear() { SetText(std::u16string_view()); }
    void Undo();  // takes back the last step

private:
    HWND handle_;
};
