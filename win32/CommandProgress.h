// CommandProgress — what a long command shows over the box that it writes: what it does
// ("Encrypting…"), a progress bar (the common controls' PROGRESS_CLASS) and a cancel button, all
// real controls of the form, so that screen readers find them. Made when the command has run for
// half a second, gone when it ends. The cancel button's id is IDCANCEL, Escape's, so that the form
// takes both alike.
#pragma once

#include <windows.h>

#include <string>

class CommandProgress {
public:
    // Over `box`, in the form `form`, in the form's font: `working` names what runs, `cancel` is the
    // button's caption.
    CommandProgress(HWND form, HWND box, HFONT font, double scale, const std::u16string& working,
                    const std::u16string& cancel);
    ~CommandProgress();
    CommandProgress(const CommandProgress&) = delete;
    CommandProgress& operator=(const CommandProgress&) = delete;

    void SetDone(double share);  // 0 to 1
    // Centred over `box` where it is now (the window maximized or restored meanwhile), at `scale`.
    void Place(HWND box, double scale);
    bool Holds(HWND control) const { return control == label_ || control == bar_ || control == cancel_; }

private:
    HWND label_, bar_, cancel_;
};
