// Drives and looks at the running Quorvel window's commands from outside, as another program of the
// desktop would, for tests/system/win32-long-command-test.sh. The text boxes are the window's
// multi-line edit controls in the design's tab order: the result box, then the content box.
//   command_probe.exe fill BOX CHARACTERS [chinese]
//                                           pastes lines of ASCII (or Chinese) text of that length
//                                           into the box (content or result), through the clipboard
//   command_probe.exe key KEY               types the key into the key box (WM_SETTEXT)
//   command_probe.exe text BOX              prints the box's length and a hash of its text
//   command_probe.exe state                 prints how the window stands, a line each: "answers"
//                                           (WM_NULL answered within 100 ms) or "hung", "focus
//                                           CAPTION|content|result|key|window|none", then "button CAPTION
//                                           enabled|disabled msaa=ROLE:NAME" (what a screen reader learns),
//                                           "box content|result|key read-only|editable", "progress N
//                                           msaa=ROLE:NAME" (N of 1000)
//   command_probe.exe run CAPTION           clicks the button and waits for the command's end,
//                                           saying whether it ran in the background
//   command_probe.exe watch CAPTION escape|escape-in-content|cancel CANCEL|close
//                                           clicks the button, waits for the command's progress,
//                                           prints the state, then stops the command: Escape to
//                                           the focused control (or, first, the focus put in the
//                                           content box), a click on the button CANCEL, or closing
//                                           the window
// windows.h first: the others need its types.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <initguid.h>  // the accessibility ids defined here, for oleacc.h below
#include <oleacc.h>
#include <shellapi.h>
// clang-format on

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(std::size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), int(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 60000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, LPARAM(text.data()), SMTO_NORMAL, 60000, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> Children(HWND form) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool IsButton(HWND window) {
    return lstrcmpiW(ClassOf(window).c_str(), L"Button") == 0 &&
           (GetWindowLongPtrW(window, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
}

bool IsEdit(HWND window) { return lstrcmpiW(ClassOf(window).c_str(), L"Edit") == 0; }

// The text boxes, by creation order (the design's tab order): result, content. The progress
// controls, placed on top while a command runs, are no edit controls.
HWND Box(HWND form, const std::string& which) {
    std::vector<HWND> boxes;
    for (HWND child : Children(form))  // top down: the first made on top
        if (IsEdit(child) && (GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE)) boxes.push_back(child);
    if (boxes.size() != 2) return nullptr;
    return which == "result" ? boxes[0] : which == "content" ? boxes[1] : nullptr;
}

// The text: numbered lines, CR LF between them, `characters` in all; Chinese (two bytes a character
// in code page 936) or ASCII.
std::wstring Lines(std::size_t characters, bool chinese) {
    std::wstring text;
    text.reserve(characters);
    for (std::size_t line = 1; text.size() < characters; ++line)
        text += chinese ? L"第" + std::to_wstring(line) + L"行：一个很长的命令的中文文本\r\n"
                        : L"line " + std::to_wstring(line) + L" of a long command's text\r\n";
    text.resize(characters);
    if (!text.empty() && text.back() == L'\r') text.back() = L'.';  // no lone CR at the end
    return text;
}

bool PutOnClipboard(const std::wstring& text) {
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (!memory) return false;
    void* locked = GlobalLock(memory);
    if (locked) {
        std::memcpy(locked, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
        GlobalUnlock(memory);
    }
    if (!locked || !OpenClipboard(nullptr)) {
        GlobalFree(memory);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_UNICODETEXT, memory);  // the clipboard owns it once taken
    CloseClipboard();
    if (!put) GlobalFree(memory);
    return put;
}

std::uint64_t Hash(const std::wstring& text) {  // FNV-1a over the UTF-16 units
    std::uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : text) hash = (hash ^ std::uint64_t(unit)) * 1099511628211ull;
    return hash;
}

bool Answers(HWND form) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(form, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, 100, &ignored) != 0;
}

// What a screen reader learns of a control: "msaa=ROLE:NAME".
std::string Accessible(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, DWORD(OBJID_CLIENT), IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
        return "msaa=none";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT role;
    VariantInit(&role);
    BSTR name = nullptr;
    object->get_accRole(self, &role);
    object->get_accName(self, &name);
    std::string said = "msaa=" + std::to_string(role.vt == VT_I4 ? role.lVal : 0L) + ":" +
                       (name ? Utf8(name) : std::string("(none)"));
    SysFreeString(name);
    object->Release();
    return said;
}

// The control that has the keyboard focus: "focus CAPTION" (a button), "focus content|result|key",
// "focus window" (the window itself) or "focus none".
void PrintFocus(HWND form) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
    HWND focus = thread.hwndFocus;
    const std::string name = !focus                          ? "none"
                             : focus == form                 ? "window"
                             : IsButton(focus)               ? Utf8(TextOf(focus))
                             : focus == Box(form, "content") ? "content"
                             : focus == Box(form, "result")  ? "result"
                             : IsEdit(focus)                 ? "key"
                                                             : "other";
    std::printf("focus %s\n", name.c_str());
}

void PrintState(HWND form) {
    std::printf("%s\n", Answers(form) ? "answers" : "hung");
    PrintFocus(form);
    for (HWND child : Children(form)) {
        if (!IsWindowVisible(child)) continue;
        const std::wstring kind = ClassOf(child);
        if (IsButton(child)) {
            std::printf("button %s %s %s\n", Utf8(TextOf(child)).c_str(),
                        IsWindowEnabled(child) ? "enabled" : "disabled", Accessible(child).c_str());
        } else if (IsEdit(child)) {
            const bool multiLine = GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE;
            const char* name = !multiLine ? "key" : child == Box(form, "content") ? "content" : "result";
            std::printf("box %s %s\n", name,
                        GetWindowLongPtrW(child, GWL_STYLE) & ES_READONLY ? "read-only" : "editable");
        } else if (lstrcmpiW(kind.c_str(), PROGRESS_CLASSW) == 0) {
            DWORD_PTR position = 0;
            SendMessageTimeoutW(child, PBM_GETPOS, 0, 0, SMTO_NORMAL, 1000, &position);
            std::printf("progress %lu %s\n", static_cast<unsigned long>(position), Accessible(child).c_str());
        }
    }
    std::fflush(stdout);
}

HWND ProgressBar(HWND form) {
    for (HWND child : Children(form))
        if (IsWindowVisible(child) && lstrcmpiW(ClassOf(child).c_str(), PROGRESS_CLASSW) == 0) return child;
    return nullptr;
}

HWND ButtonOf(HWND form, const std::wstring& caption) {
    for (HWND child : Children(form))
        if (IsButton(child) && TextOf(child) == caption) return child;
    return nullptr;
}

int Fail(const char* what) {
    std::fprintf(stderr, "command_probe: %s\n", what);
    return 1;
}

}  // namespace

// Waits until `done` or the deadline; whether it came.
template <class Done>
bool WaitFor(Done done, ULONGLONG deadline) {
    while (!done()) {
        if (GetTickCount64() > deadline) return false;
        Sleep(20);
    }
    return true;
}

// Clicks `caption` and waits for the command's end: the click answered (a command that ends within a
// moment is answered at its end), then the button enabled again; prints "in the background" when
// the button was still disabled once the click was answered, and how long it took.
int Run(HWND form, const std::wstring& caption) {
    HWND button = ButtonOf(form, caption);
    if (!button) return Fail("no button of that caption");
    const ULONGLONG clicked = GetTickCount64();
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_NORMAL, 600000, &ignored))
        return Fail("the click wasn't answered");
    const ULONGLONG answered = GetTickCount64();
    const bool background = !IsWindowEnabled(button);
    if (!WaitFor([&] { return IsWindowEnabled(button) != 0; }, answered + 600000))
        return Fail("the command didn't end");
    std::printf("click answered after %llu ms%s, ended after %llu ms\n", answered - clicked,
                background ? " (running in the background)" : "", GetTickCount64() - clicked);
    return 0;
}

// Clicks `caption`, waits for the command's progress, prints the state, then stops it: Escape to
// the control that has the focus (as the keyboard gives it, through the window's message loop), a
// click on the button `cancel`, or closing the window; prints how long each step took.
int Watch(HWND form, const std::wstring& caption, const std::string& action, const std::wstring& cancel) {
    HWND button = ButtonOf(form, caption);
    if (!button) return Fail("no button of that caption");
    const ULONGLONG clicked = GetTickCount64(), deadline = clicked + 120000;
    PostMessageW(button, BM_CLICK, 0, 0);
    // Disabled once the window has read the boxes and the command runs; enabled again at its end.
    if (!WaitFor([&] { return !IsWindowEnabled(button); }, deadline)) return Fail("the command didn't start");
    if (!WaitFor([&] { return ProgressBar(form) || IsWindowEnabled(button); }, deadline) ||
        !ProgressBar(form))
        return Fail("the command showed no progress");
    std::printf("progress shown after %llu ms\n", GetTickCount64() - clicked);
    PrintState(form);
    const ULONGLONG asked = GetTickCount64();
    if (action == "escape" || action == "escape-in-content") {
        const DWORD formThread = GetWindowThreadProcessId(form, nullptr);
        if (action == "escape-in-content") {  // the focus moved into the content box first, as a click would
            AttachThreadInput(GetCurrentThreadId(), formThread, TRUE);
            SetFocus(Box(form, "content"));
            AttachThreadInput(GetCurrentThreadId(), formThread, FALSE);
        }
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        GetGUIThreadInfo(formThread, &thread);
        HWND focus = thread.hwndFocus ? thread.hwndFocus : form;
        PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    } else if (action == "cancel") {
        HWND cancelButton = ButtonOf(form, cancel);
        if (!cancelButton) return Fail("no cancel button");
        PostMessageW(cancelButton, BM_CLICK, 0, 0);
    } else if (action == "close") {
        PostMessageW(form, WM_CLOSE, 0, 0);
        if (!WaitFor([&] { return !IsWindow(form); }, deadline)) return Fail("the window didn't close");
        std::printf("closed after %llu ms\n", GetTickCount64() - asked);
        return 0;
    } else {
        return Fail("no such action");
    }
    if (!WaitFor([&] { return IsWindowEnabled(button) != 0; }, deadline))
        return Fail("the command didn't end");
    std::printf("ended after %llu ms\n", GetTickCount64() - asked);
    return 0;
}

int main() {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> words(arguments + 1, arguments + count);
    LocalFree(arguments);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HWND form = FindWindowW(L"QuorvelForm1", nullptr);
    if (!form) return Fail("no Quorvel window");
    const std::string verb = words.empty() ? "" : Utf8(words[0]);
    if (verb == "fill" && (words.size() == 3 || (words.size() == 4 && words[3] == L"chinese"))) {
        HWND box = Box(form, Utf8(words[1]));
        if (!box) return Fail("no such box");
        const std::wstring text = Lines(std::stoul(words[2]), words.size() == 4);
        if (!PutOnClipboard(text)) return Fail("the clipboard didn't take the text");
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(box, EM_SETSEL, 0, -1, SMTO_NORMAL, 60000, &ignored);
        if (!SendMessageTimeoutW(box, WM_PASTE, 0, 0, SMTO_NORMAL, 600000, &ignored) || TextOf(box) != text)
            return Fail("the box didn't take the text");
        return 0;
    }
    if (verb == "key" && words.size() == 2) {
        for (HWND child : Children(form))
            if (IsEdit(child) && !(GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE))
                return SendMessageW(child, WM_SETTEXT, 0, LPARAM(words[1].c_str())) ? 0
                                                                                    : Fail("no key taken");
        return Fail("no key box");
    }
    if (verb == "text" && words.size() == 2) {
        HWND box = Box(form, Utf8(words[1]));
        if (!box) return Fail("no such box");
        const std::wstring text = TextOf(box);
        std::printf("%zu %016llx\n", text.size(), static_cast<unsigned long long>(Hash(text)));
        return 0;
    }
    if (verb == "state" && words.size() == 1) {
        PrintState(form);
        return 0;
    }
    if (verb == "run" && words.size() == 2) return Run(form, words[1]);
    if (verb == "watch" && (words.size() == 3 || words.size() == 4))
        return Watch(form, words[1], Utf8(words[2]), words.size() == 4 ? words[3] : L"");
    return Fail(
        "usage: fill BOX CHARACTERS [chinese] | key KEY | text BOX | state | run CAPTION | watch CAPTION "
        "escape|escape-in-content|cancel CANCEL|close");
}
