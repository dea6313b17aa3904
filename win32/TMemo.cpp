#include "TMemo.h"

#include <commctrl.h>

#include <new>

#include "form/FormCommands.h"
#include "win32/WideText.h"

namespace {

// Tab and Shift+Tab move the focus on through the form, as in the other boxes, where the edit
// control would type a tab character; Escape goes to the form, which ignores it, where the
// control would close the window.
LRESULT CALLBACK MemoProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    LRESULT result = DefSubclassProc(box, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key && key->message == WM_KEYDOWN && (key->wParam == VK_TAB || key->wParam == VK_ESCAPE))
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        result &= ~DLGC_WANTTAB;
    }
    return result;
}

}  // namespace

TMemo::TMemo(HWND parent, int id, std::u16string_view initialText)
    : handle_(CreateWindowExW(0, L"Edit", WideText::Of(FormCommands::AdjustLineBreaks(initialText)),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                  WS_CLIPSIBLINGS |  // a command's progress shows over it
                                  ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                                  ES_NOHIDESEL,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr)) {
    // A text of any length typed or pasted: the default limit is 30 000 characters.
    SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(handle_, MemoProcedure, 0, 0);
}

std::u16string TMemo::Text() const { return FormCommands::AdjustLineBreaks(WideText::OfWindow(handle_)); }

void TMemo::SetText(std::u16string_view text) { Replace(FormCommands::AdjustLineBreaks(text)); }

void TMemo::SetText(std::string_view ascii) { Replace(std::u16string(ascii.begin(), ascii.end())); }

// The whole text selected and replaced as an edit that can be undone, unlike WM_SETTEXT.
void TMemo::Replace(const std::u16string& text) {
    SendMessageW(handle_, EM_SETSEL, 0, -1);
    SendMessageW(handle_, EM_REPLACESEL, TRUE, LPARAM(WideText::Of(text)));
    // The control tells of running out of memory only to its parent (EN_ERRSPACE), keeping what
    // it could: a text not taken whole is an error and leaves the box empty, never a shorter text.
    if (std::size_t(GetWindowTextLengthW(handle_)) != text.size()) {
        SetWindowTextW(handle_, L"");
        throw std::bad_alloc();
    }
    SendMessageW(handle_, EM_SETSEL, 0, 0);  // shown from its start
    SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
}
