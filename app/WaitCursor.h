// WaitCursor — the wait cursor over the whole program for as long as it lives. A command holds
// one from start to end, so a long one shows a sign of life, and the cursor comes back however
// the command ends, an error included (before the error box shows).
#pragma once

#include <QApplication>

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
