// The texts the skin shows on a window's title bar: the caption buttons' hints and the system
// menu's items, in the user's language (Chinese under a Chinese locale, English otherwise).
#pragma once

#include <QLocale>
#include <QString>

namespace SkinTexts {

enum Text {
    CloseHint,
    MinimizeHint,
    MaximizeHint,
    RestoreHint,
    RestoreItem,
    MoveItem,
    SizeItem,
    MinimizeItem,
    MaximizeItem,
    CloseItem,  // with its key, Alt+F4, after a tab
};

QString Of(Text text, const QLocale& locale = QLocale());

}  // namespace SkinTexts
