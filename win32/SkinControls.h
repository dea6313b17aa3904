// How the skin draws the window's controls in its colours (win32/SkinColours.h), as the Qt skin's
// style sheet does: push buttons with a soft shade and a rounded frame, the accent frame on the
// focused one; group boxes with a soft rounded frame and the caption on its top line; the text
// boxes' and the key box's frames, the accent while they have the focus.
#pragma once

#include <windows.h>

namespace SkinControls {

void SkinGroupBox(HWND box);                  // draws the group box from now on
void SkinBorder(HWND box);                    // draws the box's one-pixel frame from now on
void DrawButton(const DRAWITEMSTRUCT& item);  // an owner-drawn push button, on WM_DRAWITEM

}  // namespace SkinControls
