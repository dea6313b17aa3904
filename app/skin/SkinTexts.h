// The texts the skin shows on a window's title bar (SkinTextRows.h), in the user's language:
// Chinese under a Chinese locale, English otherwise.
#pragma once

#include <QLocale>
#include <QString>

#include "SkinTextRows.h"

namespace SkinTexts {

QString Of(Text text, const QLocale& locale = QLocale());

}  // namespace SkinTexts
