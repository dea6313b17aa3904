// TMemo — a multi-line text box: the system's edit control, with both scroll bars, its lines not
// wrapped (the horizontal scroll bar shows the rest). Of Windows' text boxes it is the one that
// holds a hex line of megabytes well: a wrapped line is laid out again and again as it grows, and
// a rich edit control lays out even an unwrapped line slowly (README, "The Windows program").
// Its text reads with CR LF line breaks: a lone CR or LF, pasted or written, is a line break too.
//
// Ctrl+Z takes back the last step, a typed edit or a whole-text replacement (SetText), and a
// second Ctrl+Z takes that back again: the control keeps one replaced text, never more.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class TMemo {
public:
    // A box on parent, with the control id, holding the initial text as ordinary text that no undo
    // step takes away.
    TMemo(HWND parent, int id, std::u16string_view initialText);

    HWND Handle() const { return handle_; }

    // The whole text, lines joined by CR LF: nothing trimmed or added.
    std::u16string Text() const;
    // Replaces the whole text as one step that Ctrl+Z takes back. A text the control can't hold
    // whole empties the box and throws std::bad_alloc.
    void SetText(std::u16string_view text);
    // The same from ASCII text (hex digits).
    void SetText(std::string_view ascii);

private:
    void Replace(const std::u16string& text);

    HWND handle_;
};
