// Moving a top-level window by the platform (the window manager on X11), with the pointer, and
// where the platform has the window.
#pragma once

#include <QPoint>

class QWindow;

namespace SkinWindowMove {

// Starts a move of window that follows the pointer until the button is let go (or, when no
// button is down, until a click), keeping the window where it is relative to from, the pointer's
// place on the screen where the move began. Returns false where the platform can't move it.
bool Start(QWindow* window, QPoint from);

// Where the window's top-left corner is on the screen, as the platform has it. On X11 Qt 6.4's
// own idea can lag behind a window manager that reparents the window (it may hold 0,0 after the
// window is first shown), so the X server is asked there.
QPoint ScreenOrigin(QWindow* window);

}  // namespace SkinWindowMove
