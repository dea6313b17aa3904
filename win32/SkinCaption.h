// SkinCaption: the title bar and frame that the skin draws on the main window instead of the
// platform's: a band of the skin's colour holding the window's icon, its caption and the caption
// buttons (minimize, maximize or restore, close, each with a hint naming it), inside a thin frame.
// Dragging the caption moves the window (through the system's own move) and a double click
// maximizes or restores it; a click on the icon, a right click on the band and Alt+Space open the
// system menu.
#pragma once

#include <windows.h>

#include <string>

class SkinCaption {
public:
    // Takes over the window's title bar; the window has no caption of the platform's.
    void Attach(HWND window);
    void SetScale(double scale);  // places and sizes for the window font's height over 13 pixels

    // The window's client area less the band and the frame: where the form's controls go.
    RECT ClientArea() const;
    // The window's size for a form of the given client size.
    SIZE OuterSize(SIZE client) const;

    // The window's messages that concern the title bar: true when handled, with its result.
    bool Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    void ShowSystemMenu(POINT screen);

    // The caption buttons as a screen reader sees them, 0 to ButtonCount - 1 from the left: each
    // named by its hint, where it is on the screen, and pressing it.
    static constexpr int ButtonCount = 3;
    std::wstring ButtonName(int index) const;
    RECT ButtonOnScreen(int index) const;
    void PressButton(int index) { Press(ButtonAt(index)); }

private:
    enum Part { Nowhere, Icon, Caption, MinimizeButton, MaximizeButton, CloseButton };
    static Part ButtonAt(int index) { return Part(MinimizeButton + index); }
    std::wstring HintOf(Part button) const;
    int Band() const;    // the band's height
    int Border() const;  // the frame's width
    RECT ButtonRect(Part button) const;
    RECT IconRect() const;
    Part PartAt(POINT client) const;
    POINT MenuPlace() const;  // under the icon, on the screen
    void Paint(HDC dc) const;
    void PaintButton(HDC dc, Part button) const;
    void UpdateHints();
    void Press(Part button);

    HWND window_ = nullptr;
    HWND hints_ = nullptr;  // the tool tip control showing the caption buttons' names
    double scale_ = 1.0;
    bool active_ = true;
    Part hot_ = Nowhere;      // the caption button under the mouse
    Part pressed_ = Nowhere;  // the caption button the left button went down on
    bool dragArmed_ = false;  // the left button went down on the caption and has not moved far yet
    POINT pressPlace_{};      // where it went down
};
