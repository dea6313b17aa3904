#include "TApplication.h"

#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <new>

#include "form/FormMessages.h"
#include "win32/UserLanguage.h"
#include "win32/WideText.h"

TApplication* Application = nullptr;

namespace {

// Enter on a focused push button presses it, as on Windows' dialogs; Enter anywhere else is left
// to the control (a line break in a text box, nothing in the key box).
bool PressFocusedButton(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
    HWND focused = GetFocus();
    wchar_t className[16] = {};
    if (!focused || !GetClassNameW(focused, className, 16) || lstrcmpiW(className, L"Button") != 0)
        return false;
    const LONG_PTR kind = GetWindowLongPtrW(focused, GWL_STYLE) & BS_TYPEMASK;
    if (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON && kind != BS_OWNERDRAW) return false;
    SendMessageW(focused, BM_CLICK, 0, 0);
    return true;
}

}  // namespace

TApplication::TApplication(HINSTANCE instance) : instance_(instance) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
}

TApplication::~TApplication() { CoUninitialize(); }

int TApplication::RunMessageLoop(HWND mainWindow) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PressFocusedButton(message)) continue;
        if (IsDialogMessageW(mainWindow, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;  // closing the main window ends the program normally, whatever it held
}

void TApplication::ShowException() const {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ShowException(FormMessages::OutOfMemory(UserLanguage()));
    } catch (const std::exception& error) {
        ShowException(WideText::FromAnsi(error.what()));
    } catch (...) {
        ShowException(FormMessages::UnknownError(UserLanguage()));
    }
}

void TApplication::ShowException(std::u16string_view message) const {
    const std::u16string text(message);  // null-terminated
    MessageBoxW(GetActiveWindow(), WideText::Of(text), WideText::Of(title_), MB_OK | MB_ICONERROR);
}
