/*
 * Puts a label, a progress bar and a cancel button over a box as children of the form. The
 * constructor makes them hidden and without size, and Place then sizes, stacks and shows them, so
 * it can be called again whenever the box or the scale changes. SetDone only moves the bar.
 */
#include "CommandProgress.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "form/CommandThread.h"
#include "win32/WideText.h"

namespace {

using FormCommands::BarSteps;
// At most, at the design's scale, in pixels: the whole, the rows, the button, the gaps.
constexpr int Width = 300, RowHeight = 20, ButtonWidth = 75, ButtonHeight = 25, Gap = 4;

}  // namespace

CommandProgress::CommandProgress(HWND form, HWND box, HFONT font, double scale, const std::u16string& working,
                                 const std::u16string& cancel) {
    // Each on top of the box, which leaves them alone when it paints (WS_CLIPSIBLINGS); the label
    // just before the bar, where screen readers look for the bar's name.
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    auto control = [&](const wchar_t* className, const std::u16string& text, DWORD style, int id) {
        HWND made =
            CreateWindowExW(0, className, WideText::Of(text), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
                            form, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        SendMessageW(made, WM_SETFONT, WPARAM(font), FALSE);
        return made;
    };
    label_ = control(L"Static", working, SS_CENTER | SS_NOPREFIX, 0);
    bar_ = control(PROGRESS_CLASSW, working, 0, 0);
    SendMessageW(bar_, PBM_SETRANGE32, 0, BarSteps);
    cancel_ = control(L"Button", cancel, BS_OWNERDRAW | WS_TABSTOP, IDCANCEL);
    Place(box, scale);
}

CommandProgress::~CommandProgress() {
    // The form is the controls' parent and would keep them until its own end, so they are
    // destroyed here.
    for (HWND control : {label_, bar_, cancel_}) DestroyWindow(control);
}

void CommandProgress::Place(HWND box, double scale) {
    auto scaled = [scale](int v) { return int(std::lround(v * scale)); };
    RECT over{};
    GetWindowRect(box, &over);
    // From screen to the form's client coordinates, in which child windows are placed; the two
    // points are the rectangle's corners.
    MapWindowPoints(nullptr, GetParent(label_), reinterpret_cast<POINT*>(&over), 2);
    const int width = std::min(scaled(Width), int(over.right - over.left));
    const int height = 2 * scaled(RowHeight) + scaled(ButtonHeight) + 2 * scaled(Gap);
    const int left = (over.left + over.right - width) / 2;
    // A box lower than the stack has it start at the box's top and run out below. At scale 1 a box
    // 400 by 200 at the origin gives width 300, height 73, left 50 and top 63; the rows then start
    // at 63, 87 and 111.
    int top = std::max(int(over.top), int(over.top + over.bottom - height) / 2);
    auto place = [&](HWND control, int x, int w, int h) {
        SetWindowPos(control, HWND_TOP, x, top, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        top += h + scaled(Gap);
    };
    place(label_, left, width, scaled(RowHeight));
    place(bar_, left, width, scaled(RowHeight));
    place(cancel_, (over.left + over.right - scaled(ButtonWidth)) / 2, scaled(ButtonWidth),
          scaled(ButtonHeight));
}

void CommandProgress::SetDone(double share) {
    SendMessageW(bar_, PBM_SETPOS, WPARAM(std::lround(share * BarSteps)), 0);
}
