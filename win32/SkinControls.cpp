/*
 * Paints push buttons, group boxes and one-pixel box borders with GDI in the colours of
 * SkinColours. Group boxes and bordered boxes are subclassed once, and from then on their window
 * procedures here answer the paint messages and pass the rest to DefSubclassProc. Buttons have no
 * subclass: DrawButton paints one from the DRAWITEMSTRUCT it is given. Nothing is stored between
 * paints, so caption, font, focus and button state are read afresh each time.
 */
#include "SkinControls.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "win32/SkinColours.h"
#include "win32/WideText.h"

namespace {

// Takes 0xRRGGBB and gives a COLORREF, which holds red in the lowest byte: 0x123456 becomes
// 0x00563412. Passing the number straight to GDI would swap red and blue.
COLORREF Colour(std::uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// A rounded frame in the colour, over what is already there.
void Frame(HDC dc, const RECT& place, std::uint32_t rgb, int rounding) {
    HPEN pen = CreatePen(PS_SOLID, 1, Colour(rgb));
    HGDIOBJ previousPen = SelectObject(dc, pen);
    // RoundRect also fills its inside with the selected brush; the null brush keeps what was
    // painted there.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    RoundRect(dc, place.left, place.top, place.right, place.bottom, rounding, rounding);
    // The old objects go back before the delete, as a pen still selected into a DC can't be
    // deleted.
    SelectObject(dc, previousBrush);
    SelectObject(dc, previousPen);
    DeleteObject(pen);
}

void Fill(HDC dc, const RECT& place, std::uint32_t rgb) {
    HBRUSH brush = CreateSolidBrush(Colour(rgb));
    FillRect(dc, &place, brush);
    DeleteObject(brush);
}

void PaintGroupBox(HWND box) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    RECT all{};
    GetClientRect(box, &all);
    Fill(dc, all, SkinColours::Face);
    // BeginPaint's DC doesn't carry the control's font, and both the frame's height and the
    // caption's width are measured with it.
    HGDIOBJ previousFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // The top line runs through the middle of the caption: with a text height of 16 it lies 8
    // pixels down.
    Frame(dc, {all.left, all.top + metrics.tmHeight / 2, all.right, all.bottom}, SkinColours::GroupBorder, 8);
    const std::u16string caption = WideText::OfWindow(box);
    if (!caption.empty()) {
        SIZE text{};
        GetTextExtentPoint32W(dc, WideText::Of(caption), int(caption.size()), &text);
        // Three spare pixels on each side of the centred text: a caption 50 wide gets a place from
        // 8 to 64, its text starting at 11.
        RECT place{all.left + 8, all.top, all.left + 8 + text.cx + 6, all.top + text.cy};
        // Clears the frame's line behind the caption, so it must come after Frame; an empty
        // caption leaves the line unbroken.
        Fill(dc, place, SkinColours::Face);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Colour(SkinColours::GroupCaption));
        DrawTextW(dc, WideText::Of(caption), int(caption.size()), &place,
                  DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, previousFont);
    EndPaint(box, &paint);
}

LRESULT CALLBACK GroupBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                   DWORD_PTR) {
    switch (message) {
        case WM_PAINT:
            PaintGroupBox(box);
            return 0;
        case WM_ERASEBKGND:
            // PaintGroupBox fills the whole client area itself, so erasing first would only
            // flicker.
            return TRUE;
        default:
            return DefSubclassProc(box, message, wParam, lParam);
    }
}

LRESULT CALLBACK BorderProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
        case WM_NCPAINT: {  // the scroll bars as the system draws them, then the skin's frame over its border
            const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
            HDC dc = GetWindowDC(box);
            RECT whole{};
            GetWindowRect(box, &whole);
            // A window DC has its origin at the window's own corner, while GetWindowRect gives
            // screen coordinates: 300..500 becomes 0..200.
            OffsetRect(&whole, -whole.left, -whole.top);
            HBRUSH brush =
                CreateSolidBrush(Colour(GetFocus() == box ? SkinColours::Accent : SkinColours::Border));
            FrameRect(dc, &whole, brush);
            DeleteObject(brush);
            ReleaseDC(box, dc);
            return result;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
            // The frame's colour depends on the focus, and RDW_FRAME brings WM_NCPAINT only
            // together with RDW_INVALIDATE.
            RedrawWindow(box, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            return result;
        }
        default:
            return DefSubclassProc(box, message, wParam, lParam);
    }
}

}  // namespace

namespace SkinControls {

void SkinGroupBox(HWND box) { SetWindowSubclass(box, GroupBoxProcedure, 0, 0); }

void SkinBorder(HWND box) { SetWindowSubclass(box, BorderProcedure, 0, 0); }

void DrawButton(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    const RECT& place = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED, focused = item.itemState & ODS_FOCUS;
    const bool disabled = item.itemState & ODS_DISABLED;
    Fill(dc, place, SkinColours::Face);  // behind the rounded corners
    // The shade, top to bottom; the pressed colour while the button is down; flat while disabled.
    using Shade = std::pair<std::uint32_t, std::uint32_t>;
    // Disabled is tested before pressed, so it wins when both bits are set; equal ends make the
    // gradient flat.
    const auto [top, bottom] = disabled
                                   ? Shade{SkinColours::ButtonDisabledFace, SkinColours::ButtonDisabledFace}
                               : pressed ? Shade{SkinColours::ButtonPressed, SkinColours::ButtonPressed}
                                         : Shade{SkinColours::ButtonTop, SkinColours::ButtonBottom};
    // TRIVERTEX channels are 16 bits wide, so each 8-bit value moves to the high byte: 0x80
    // becomes 0x8000.
    TRIVERTEX ends[2] = {{place.left, place.top, COLOR16((top >> 16 & 0xFF) << 8),
                          COLOR16((top >> 8 & 0xFF) << 8), COLOR16((top & 0xFF) << 8), 0},
                         {place.right, place.bottom, COLOR16((bottom >> 16 & 0xFF) << 8),
                          COLOR16((bottom >> 8 & 0xFF) << 8), COLOR16((bottom & 0xFF) << 8), 0}};
    // Indexes into ends: the upper left corner, then the lower right.
    GRADIENT_RECT whole{0, 1};
    GradientFill(dc, ends, 2, &whole, 1, GRADIENT_FILL_RECT_V);
    Frame(dc, place,
          disabled             ? SkinColours::ButtonDisabledBorder
          : pressed || focused ? SkinColours::Accent
                               : SkinColours::Border,
          6);

    const std::u16string caption = WideText::OfWindow(item.hwndItem);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Colour(disabled ? SkinColours::ButtonDisabledText : SkinColours::Text));
    // DrawTextW takes a rectangle it may change, and the item's own is const.
    RECT text = place;
    DrawTextW(dc, WideText::Of(caption), int(caption.size()), &text,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace SkinControls
