// What a screen reader (MSAA, and UI Automation through it) learns of the window beyond what
// Windows' own controls tell: the text boxes and the key box are named by their captions (the
// groups' and the key caption's), as the Qt window names them over AT-SPI, and the advertising
// label is a link. Windows' key box, a password box, never gives its text to a screen reader.
// The names are Windows' dynamic annotations, taken back when the window goes.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string_view>
#include <vector>

struct IAccPropServices;

class Accessibility {
public:
    struct Name {
        HWND control;
        std::u16string_view name;
    };
    // Names the controls, and gives the link its role.
    Accessibility(std::initializer_list<Name> names, HWND link);
    ~Accessibility();
    Accessibility(const Accessibility&) = delete;
    Accessibility& operator=(const Accessibility&) = delete;

private:
    IAccPropServices* services_ = nullptr;  // none where the system has no annotation service
    std::vector<HWND> annotated_;
};
