/*
 * Draws a window's title bar and frame inside its client area and turns the mouse's actions there
 * into system commands. The geometry starts from ClientArea: button, icon and hit-test rectangles
 * are worked out from it on each call, so painting, hints and clicks agree without stored
 * positions. Handle keeps the hover and press state that PaintButton shows, and invalidates the
 * band when that changes. Attach must come before whatever uses the window's handle. Commands go
 * back to the window as WM_SYSCOMMAND, which Handle lets through except for Alt+Space.
 */
#include "SkinCaption.h"

#include <commctrl.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/skin/SkinTextRows.h"
#include "win32/SkinColours.h"
#include "win32/UserLanguage.h"

namespace {

// The skin's colours have red in the high byte, a COLORREF has it in the low one: 0x112233 becomes
// 0x00332211.
COLORREF Colour(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void Fill(HDC dc, const RECT& area, std::uint32_t rgb) {
    HBRUSH brush = CreateSolidBrush(Colour(rgb));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// A hint or menu item in the user's language: Chinese where Windows speaks Chinese, English otherwise.
std::wstring SkinText(SkinTexts::Text text) {
    const SkinTexts::Row& row = SkinTexts::Rows[text];
    const char* utf8 = UserLanguage() == FormTexts::Language::Chinese ? row.chinese : row.english;
    // With a length of -1 the count includes the terminating null: a text of five letters gives 6,
    // and five remain once the null is dropped below.
    std::wstring wide(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), int(wide.size()));
    wide.pop_back();  // the terminating null
    return wide;
}

}  // namespace

void SkinCaption::Attach(HWND window) {
    window_ = window;
    hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    for (Part button : {MinimizeButton, MaximizeButton, CloseButton}) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tool tip control watches the window's mouse messages itself, so Handle need not pass
        // them on. The tools start with no area and an empty text; UpdateHints fills in both,
        // finding each tool by the same window and id.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = window_;
        tool.uId = button;
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(hints_, TTM_ADDTOOLW, 0, LPARAM(&tool));
    }
    UpdateHints();
}

void SkinCaption::SetScale(double scale) {
    scale_ = scale;
    UpdateHints();
}

// Rounded to whole pixels, halves upwards: at scale 1.5 the band is 38 (from 37.5) and the border
// 5 (from 4.5).
int SkinCaption::Band() const { return int(std::lround(25 * scale_)); }
int SkinCaption::Border() const { return int(std::lround(3 * scale_)); }

// At scale 1 a window of 400 by 300 gives {3, 28, 397, 297}; maximized, with no frame, the same
// size would give {0, 25, 400, 300}.
RECT SkinCaption::ClientArea() const {
    RECT area{};
    GetClientRect(window_, &area);
    const bool maximized = IsZoomed(window_);  // a maximized window shows no frame
    const int border = maximized ? 0 : Border();
    return {area.left + border, area.top + border + Band(), area.right - border, area.bottom - border};
}

// The reverse of ClientArea for a window that is not maximized: 394 by 269 at scale 1 gives 400 by
// 300.
SIZE SkinCaption::OuterSize(SIZE client) const {
    return {client.cx + 2 * Border(), client.cy + Band() + 2 * Border()};
}

// Counted from the right edge, each 1.6 bands wide. In the 400 by 300 window the width is 40:
// close takes 357 to 397, maximize 317 to 357, minimize 277 to 317, all from 3 to 28 in height. A
// part that is neither close nor maximize gets the minimize button's place.
RECT SkinCaption::ButtonRect(Part button) const {
    const RECT area = ClientArea();
    const int width = int(std::lround(Band() * 1.6));
    const int fromRight = button == CloseButton ? 1 : button == MaximizeButton ? 2 : 3;
    const int left = area.right - fromRight * width;
    return {left, area.top - Band(), left + width, area.top};
}

RECT SkinCaption::IconRect() const {
    const RECT area = ClientArea();
    // At scale 1 the margin is 5 and the side 13, so the icon in the 400 by 300 window lies at
    // {10, 9, 23, 22}.
    const int margin = Band() / 5, side = Band() - 2 * margin - 2;
    const int top = area.top - Band() + (Band() - side) / 2;
    return {area.left + margin + 2, top, area.left + margin + 2 + side, top + side};
}

SkinCaption::Part SkinCaption::PartAt(POINT client) const {
    const RECT area = ClientArea();
    const RECT band{area.left, area.top - Band(), area.right, area.top};
    // The frame around the band counts as Nowhere. PtInRect leaves out the right and bottom edges,
    // so neighbouring buttons share no pixel.
    if (!PtInRect(&band, client)) return Nowhere;
    for (Part button : {MinimizeButton, MaximizeButton, CloseButton}) {
        const RECT place = ButtonRect(button);
        if (PtInRect(&place, client)) return button;
    }
    // The icon answers to the whole height of the band, as the platform's does.
    return client.x < IconRect().right + Band() / 5 ? Icon : Caption;
}

POINT SkinCaption::MenuPlace() const {
    POINT place{IconRect().left, ClientArea().top};
    ClientToScreen(window_, &place);
    return place;
}

std::wstring SkinCaption::HintOf(Part button) const {
    return SkinText(button == CloseButton      ? SkinTexts::CloseHint
                    : button == MinimizeButton ? SkinTexts::MinimizeHint
                    : IsZoomed(window_)        ? SkinTexts::RestoreHint
                                               : SkinTexts::MaximizeHint);
}

std::wstring SkinCaption::ButtonName(int index) const { return HintOf(ButtonAt(index)); }

RECT SkinCaption::ButtonOnScreen(int index) const {
    RECT place = ButtonRect(ButtonAt(index));
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void SkinCaption::UpdateHints() {
    // SetScale may come before Attach, when there is no tool tip control yet; Attach then calls
    // this itself.
    if (!hints_) return;
    for (Part button : {MinimizeButton, MaximizeButton, CloseButton}) {
        std::wstring hint = HintOf(button);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window_;
        tool.uId = button;
        tool.rect = ButtonRect(button);
        tool.lpszText = hint.data();
        SendMessageW(hints_, TTM_NEWTOOLRECTW, 0, LPARAM(&tool));
        SendMessageW(hints_, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
    }
}

// Sent, not posted: the command has been carried out when this returns, and closing may have
// destroyed the window by then. Callers therefore settle their own state first.
void SkinCaption::Press(Part button) {
    const WPARAM command = button == MinimizeButton ? SC_MINIMIZE
                           : button == CloseButton  ? SC_CLOSE
                           : IsZoomed(window_)      ? SC_RESTORE
                                                    : SC_MAXIMIZE;
    SendMessageW(window_, WM_SYSCOMMAND, command, 0);
}

// The system menu as the skin shows it, with the skin's items in the user's language (as the Qt
// window's); the chosen command goes to the window as the system menu's would.
void SkinCaption::ShowSystemMenu(POINT screen) {
    const bool maximized = IsZoomed(window_), minimized = IsIconic(window_);
    HMENU menu = CreatePopupMenu();
    const auto item = [menu](UINT command, SkinTexts::Text text, bool enabled) {
        const std::wstring caption = SkinText(text);
        AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, caption.c_str());
    };
    item(SC_RESTORE, SkinTexts::RestoreItem, maximized || minimized);
    item(SC_MOVE, SkinTexts::MoveItem, !maximized);
    item(SC_SIZE, SkinTexts::SizeItem, false);  // the border is fixed
    item(SC_MINIMIZE, SkinTexts::MinimizeItem, !minimized);
    item(SC_MAXIMIZE, SkinTexts::MaximizeItem, !maximized);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    item(SC_CLOSE, SkinTexts::CloseItem, true);
    SetMenuDefaultItem(menu, SC_CLOSE, FALSE);
    SetForegroundWindow(window_);  // so that a click elsewhere closes the menu
    // TPM_RETURNCMD makes the choice the return value instead of a WM_COMMAND to the window; 0
    // means that the menu was closed without a choice.
    const UINT command = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_RIGHTBUTTON, screen.x,
                                             screen.y, 0, window_, nullptr));
    DestroyMenu(menu);
    // Posted, so that the handler that opened the menu returns before a move or a close begins.
    if (command) PostMessageW(window_, WM_SYSCOMMAND, command, 0);
}

void SkinCaption::Paint(HDC dc) const {
    const std::uint32_t band = active_ ? SkinColours::TitleActive : SkinColours::TitleInactive;
    RECT all{};
    GetClientRect(window_, &all);
    const RECT area = ClientArea();
    // The frame and the band: everything around the form's client area.
    const RECT strips[] = {{all.left, all.top, all.right, area.top},
                           {all.left, area.top, area.left, all.bottom},
                           {area.right, area.top, all.right, all.bottom},
                           {area.left, area.bottom, area.right, all.bottom}};
    // In the 400 by 300 window the strips are {0, 0, 400, 28}, {0, 28, 3, 300}, {397, 28, 400,
    // 300} and {3, 297, 397, 300}: they don't overlap and leave the form's area untouched.
    // Maximized, the lower three are empty.
    for (const RECT& strip : strips) Fill(dc, strip, band);

    const RECT icon = IconRect();
    const int side = icon.right - icon.left;
    // A shared icon belongs to the system, so it is not destroyed here; if it can't be loaded, its
    // place keeps the band's colour.
    if (auto* picture = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON, side, side, LR_SHARED)))
        DrawIconEx(dc, icon.left, icon.top, picture, side, side, 0, nullptr, DI_NORMAL);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // A negative height asks for the height of the characters, without the cell's extra leading.
    // The face stays the one the user has set for captions.
    metrics.lfCaptionFont.lfHeight = -int(std::lround(12 * scale_));
    metrics.lfCaptionFont.lfWeight = FW_NORMAL;
    HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Colour(SkinColours::TitleText));
    const int margin = Band() / 5;
    // Between the icon and the minimize button: 30 to 272 in the 400 by 300 window. A longer
    // caption ends in an ellipsis.
    RECT text{icon.right + margin + 2, area.top - Band(), ButtonRect(MinimizeButton).left - margin, area.top};
    wchar_t caption[256] = {};
    GetWindowTextW(window_, caption, 256);
    DrawTextW(dc, caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    // The font has to be out of the device context before it is deleted.
    SelectObject(dc, previous);
    DeleteObject(font);

    for (Part button : {MinimizeButton, MaximizeButton, CloseButton}) PaintButton(dc, button);
}

void SkinCaption::PaintButton(HDC dc, Part button) const {
    const RECT place = ButtonRect(button);
    const bool close = button == CloseButton;
    // The pressed colour shows only while the pointer is still on the button that went down;
    // dragged off it, the button looks plain again. A button with neither state is not filled, so
    // Paint must have laid the band's colour first.
    if (pressed_ == button && hot_ == button)
        Fill(dc, place, close ? SkinColours::ClosePressed : SkinColours::CaptionPressed);
    else if (hot_ == button)
        Fill(dc, place, close ? SkinColours::CloseHover : SkinColours::CaptionHover);

    // The glyph: a square of 2/5 of the band's height, centred.
    const int side = int(std::lround(Band() * 0.4));
    // For the minimize button at {277, 3, 317, 28} the side is 10, which puts the glyph at 292,
    // 10.
    const int left = (place.left + place.right - side) / 2, top = (place.top + place.bottom - side) / 2;
    // At least one pixel, however small the scale; at 1.5 it is 2.
    const int line = std::max(1, int(std::lround(scale_)));
    HPEN pen = CreatePen(PS_SOLID, line, Colour(SkinColours::CaptionGlyph));
    HGDIOBJ previous = SelectObject(dc, pen);
    // Rectangle would otherwise fill its inside and cover the hover colour.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    switch (button) {
        case MinimizeButton:
            MoveToEx(dc, left, top + side, nullptr);
            LineTo(dc, left + side, top + side);
            break;
        case MaximizeButton:
            if (IsZoomed(window_)) {  // restore: a window in front, the edges of one behind it
                // With a side of 10 the shift is 2: the front window spans 0 to 8 across and 2 to
                // 10 down, and the one behind shows only the edges that stick out above and to the
                // right.
                const int shift = side / 4;
                Rectangle(dc, left, top + shift, left + side - shift, top + side);
                MoveToEx(dc, left + shift, top + shift, nullptr);
                LineTo(dc, left + shift, top);
                LineTo(dc, left + side, top);
                LineTo(dc, left + side, top + side - shift);
                LineTo(dc, left + side - shift, top + side - shift);
            } else {
                Rectangle(dc, left, top, left + side, top + side);
                // A second line under the top edge makes it look like a window's title bar.
                MoveToEx(dc, left, top + line, nullptr);
                LineTo(dc, left + side, top + line);
            }
            break;
        default:  // close: a cross, a little bolder
            // Each pass moves both strokes one pixel to the right, line + 1 passes in all. LineTo
            // leaves out its end point, so with a thin pen the falling stroke covers rows top to
            // top + side - 1, and the rising one starts and ends one row higher to cover the same.
            for (int offset = 0; offset <= line; ++offset) {
                MoveToEx(dc, left + offset, top, nullptr);
                LineTo(dc, left + side + offset, top + side);
                MoveToEx(dc, left + offset, top + side - 1, nullptr);
                LineTo(dc, left + side + offset, top - 1);
            }
            break;
    }
    // The old objects go back first, since a pen still selected can't be deleted; the stock brush
    // needs no deleting.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

// False leaves the message to the caller, even where state was changed here, as for WM_MOUSEMOVE
// or WM_SIZE. Only WM_SETTEXT writes result; for the other handled messages the caller's own
// starting value stands.
bool SkinCaption::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    const auto refresh = [this] {
        RECT all{};
        GetClientRect(window_, &all);
        all.bottom = ClientArea().top;
        InvalidateRect(window_, &all, FALSE);
    };
    switch (message) {
        case WM_RBUTTONUP: {
            // The coordinates are signed 16-bit values: 0xFFFB is -5, not 65531. With the mouse
            // captured, points left of or above the window do occur.
            POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            if (PartAt(at) != Caption && PartAt(at) != Icon) return false;
            ClientToScreen(window_, &at);
            ShowSystemMenu(at);
            return true;
        }
        case WM_LBUTTONDBLCLK:
            if (PartAt({short(LOWORD(lParam)), short(HIWORD(lParam))}) != Caption) return false;
            dragArmed_ = false;
            Press(MaximizeButton);  // maximize or restore
            return true;
        case WM_SYSCOMMAND:  // Alt+Space
            // The system uses the low four bits of wParam itself, so they are masked off before
            // comparing. Other menu keys are not taken.
            if ((wParam & 0xFFF0) != SC_KEYMENU || lParam != L' ') return false;
            ShowSystemMenu(MenuPlace());
            return true;
        case WM_MOUSEMOVE: {
            // A move starts once the pointer has gone a drag's distance with the button down, so
            // that a double click stays a double click; the system then moves the window (the
            // window manager's own move on X11), keeping its snapping.
            const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            if (dragArmed_ && (wParam & MK_LBUTTON) &&
                (std::abs(at.x - pressPlace_.x) >= GetSystemMetrics(SM_CXDRAG) ||
                 std::abs(at.y - pressPlace_.y) >= GetSystemMetrics(SM_CYDRAG))) {
                dragArmed_ = false;
                // The system's move captures the mouse for itself, so this capture has to end
                // first.
                ReleaseCapture();
                // HTCAPTION in the low bits says that the mouse is dragging the caption; SC_MOVE
                // alone would start a move by the keyboard.
                SendMessageW(window_, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
                return true;
            }
            const Part part = PartAt({short(LOWORD(lParam)), short(HIWORD(lParam))});
            const Part hot =
                part == MinimizeButton || part == MaximizeButton || part == CloseButton ? part : Nowhere;
            // Repaints only when the button under the mouse changes. A leave request is used up by
            // one WM_MOUSELEAVE, but that resets hot_, so coming back onto a button makes a new
            // one.
            if (hot != hot_) {
                hot_ = hot;
                refresh();
                TRACKMOUSEEVENT leave{sizeof leave, TME_LEAVE, window_, 0};
                TrackMouseEvent(&leave);
            }
            return false;
        }
        case WM_MOUSELEAVE:
            hot_ = Nowhere;
            refresh();
            return false;
        case WM_LBUTTONDOWN: {
            const POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
            const Part part = PartAt(at);
            if (part == Icon) return true;  // the menu opens as the button comes up, and then stays
            if (part == Caption) {
                dragArmed_ = true;
                pressPlace_ = at;
                // Captured, so that moves and the button's release arrive here even from outside
                // the window.
                SetCapture(window_);
                return true;
            }
            if (part != MinimizeButton && part != MaximizeButton && part != CloseButton) return false;
            pressed_ = hot_ = part;
            SetCapture(window_);
            refresh();
            return true;
        }
        case WM_LBUTTONUP: {
            // A caption button that went down and is released over the icon must not open the
            // menu, hence the test of pressed_.
            if (pressed_ == Nowhere && PartAt({short(LOWORD(lParam)), short(HIWORD(lParam))}) == Icon) {
                ShowSystemMenu(MenuPlace());
                return true;
            }
            // The button came up before the pointer had gone far enough for a move: a plain click,
            // which does nothing.
            if (dragArmed_) {
                dragArmed_ = false;
                ReleaseCapture();
                return true;
            }
            if (pressed_ == Nowhere) return false;
            // State and capture are cleared before Press, which may maximize or close the window.
            // Letting go anywhere but on the same button cancels the press.
            const Part pressed = pressed_;
            pressed_ = Nowhere;
            ReleaseCapture();
            refresh();
            if (PartAt({short(LOWORD(lParam)), short(HIWORD(lParam))}) == pressed) Press(pressed);
            return true;
        }
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window_, &paint);
            Paint(dc);
            EndPaint(window_, &paint);
            return true;
        }
        // Not reported as handled, so that the activation itself still takes its normal course.
        case WM_NCACTIVATE:
            active_ = wParam != FALSE;
            refresh();
            return false;
        case WM_SETTEXT:
            // The new text has to be stored first, because Paint reads the caption back from the
            // window.
            result = DefWindowProcW(window_, message, wParam, lParam);
            refresh();
            return true;
        case WM_SIZE:
            // A new size moves the buttons, and maximizing or restoring also changes the middle
            // button's hint.
            UpdateHints();
            InvalidateRect(window_, nullptr, FALSE);
            return false;
        case WM_GETMINMAXINFO: {  // maximized: the monitor's work area, the task bar left free
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            // The position counts from the monitor's own corner, not the desktop's. On a 1920 by
            // 1080 monitor with a task bar 40 wide at its left, the position is 40, 0 and the size
            // 1880 by 1080.
            limits->ptMaxPosition = {monitor.rcWork.left - monitor.rcMonitor.left,
                                     monitor.rcWork.top - monitor.rcMonitor.top};
            limits->ptMaxSize = {monitor.rcWork.right - monitor.rcWork.left,
                                 monitor.rcWork.bottom - monitor.rcWork.top};
            return true;
        }
        default:
            return false;
    }
}
