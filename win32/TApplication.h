// TApplication — the application object: holds the application title apart from the window's
// caption, runs the message loop, and turns an error that leaves an event handler into an error
// box captioned with the title, then goes on.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

class TApplication {
public:
    // Sets up COM (the shell and the accessibility service use it) and the common controls (the
    // caption buttons' hints).
    explicit TApplication(HINSTANCE instance);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    HINSTANCE Instance() const { return instance_; }
    void SetTitle(std::u16string_view title) { title_ = title; }
    const std::u16string& Title() const { return title_; }

    // Handles messages one at a time until the main window ends the loop; the exit code, 0.
    // The keyboard works as in a dialog: Tab and Shift+Tab, Enter presses the focused button.
    int RunMessageLoop(HWND mainWindow);

    // Runs an event handler of the program. An error that leaves it is shown in the error box and
    // goes no further: it must not unwind through the system's code that called the window.
    template <class Handler>
    void Run(Handler&& handler) {
        try {
            handler();
        } catch (...) {
            ShowException();
        }
    }

    // The error box: the message under the application title, owned by the active window.
    void ShowException(std::u16string_view message) const;

private:
    void ShowException() const;  // of the error being handled

    HINSTANCE instance_;
    std::u16string title_;
};

extern TApplication* Application;  // the one application object
