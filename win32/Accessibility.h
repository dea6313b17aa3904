// What a screen reader (MSAA, and UI Automation through it) learns of the window beyond what
// Windows' own controls tell: the text boxes and the key box are named by their captions (the
// groups' and the key caption's), as the Qt window names them over AT-SPI; the skin's caption
// buttons are push buttons named by their hints, which the reader can press; the advertising
// label is a link whose action, "Press", opens it. Windows' key box, a password box, never gives
// its text to a screen reader. The names are Windows' dynamic annotations, taken back when the
// window goes.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "win32/AccessibleObject.h"

struct IAccPropServices;

class Accessibility {
public:
    struct Name {
        HWND control;
        std::u16string_view name;
    };
    // Names the controls; adds the window's own parts (the caption buttons) to the form's object;
    // makes the link a link that pressLink opens.
    Accessibility(std::initializer_list<Name> names, HWND form, std::vector<AccessibleObject::Part> formParts,
                  HWND link, std::function<void()> pressLink);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

private:
    static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR self);

    IAccPropServices* services_ = nullptr;  // none where the system has no annotation service
    std::vector<HWND> annotated_;
    HWND form_;
    std::vector<AccessibleObject::Part> formParts_;
    HWND link_;
    AccessibleObject::Part linkSelf_;
};
