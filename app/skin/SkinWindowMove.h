// Moving a top-level window by the platform (the window manager on X11), with the pointer.
#pragma once

#include <QPoint>

class QWindow;

namespace SkinWindowMove {

// Starts a move of window that follows the pointer until the button is let go (or, when no
// button is down, until a click), keeping the window where it is relative to from, the pointer's
// place on the screen where the move began. Returns false where the platform can't move it.
bool Start(QWindow* window, QPoint from);

}  // namespace SkinWindowMove
