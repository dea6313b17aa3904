#include "TMemo.h"

#include <commctrl.h>
#include <richedit.h>

#include <climits>
#include <stdexcept>

namespace {

// The rich edit control's window class, registered when its library first loads.
const wchar_t* RichEditClass() {
    static const HMODULE Library = LoadLibraryW(L"Msftedit.dll");
    if (!Library) throw std::runtime_error("The rich edit control (Msftedit.dll) can't be loaded");
    return MSFTEDIT_CLASS;
}

// Tab and Shift+Tab move the focus on through the form, as in the other boxes, where the rich
// edit control would type a tab character; Escape goes to the form, which ignores it, where the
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
    : handle_(CreateWindowExW(0, RichEditClass(), L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL |
                                  ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                                  ES_NOHIDESEL,
                              0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr)) {
    // Plain text (one font, no formatting from the clipboard); a text of any length; the scroll
    // bars always there, as designed.
    SendMessageW(handle_, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
    SendMessageW(handle_, EM_EXLIMITTEXT, 0, INT_MAX - 1);
    SendMessageW(handle_, EM_SHOWSCROLLBAR, SB_VERT, TRUE);
    SendMessageW(handle_, EM_SHOWSCROLLBAR, SB_HORZ, TRUE);
    SetWindowSubclass(handle_, MemoProcedure, 0, 0);
    const std::u16string terminated(initialText);
    SETTEXTEX set{ST_DEFAULT | ST_UNICODE, 1200};
    SendMessageW(handle_, EM_SETTEXTEX, WPARAM(&set), LPARAM(terminated.c_str()));
}

std::u16string TMemo::Text() const {
    GETTEXTLENGTHEX length{GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
    const auto units =
        static_cast<std::size_t>(SendMessageW(handle_, EM_GETTEXTLENGTHEX, WPARAM(&length), 0));
    std::u16string text(units, u'\0');
    GETTEXTEX get{};
    get.cb = DWORD((units + 1) * sizeof(char16_t));
    get.flags = GT_USECRLF;
    get.codepage = 1200;  // UTF-16
    const auto copied = SendMessageW(handle_, EM_GETTEXTEX, WPARAM(&get), LPARAM(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void TMemo::SetText(std::u16string_view text) {
    const std::u16string terminated(text);
    SETTEXTEX set{ST_KEEPUNDO | ST_UNICODE, 1200};
    SendMessageW(handle_, EM_SETTEXTEX, WPARAM(&set), LPARAM(terminated.c_str()));
}

void TMemo::SetText(std::string_view ascii) {
    const std::string terminated(ascii);
    SETTEXTEX set{ST_KEEPUNDO, 1252};  // ASCII reads the same in this code page as in any
    SendMessageW(handle_, EM_SETTEXTEX, WPARAM(&set), LPARAM(terminated.c_str()));
}

void TMemo::Undo() { SendMessageW(handle_, EM_UNDO, 0, 0); }
