/*
 * Picks a text's row by its enum value, which works because SkinTextRows.h asserts the order at
 * compile time.
 */
#include "SkinTexts.h"

QString SkinTexts::Of(Text text, const QLocale& locale) {
    const Row& row = Rows[text];
    return QString::fromUtf8(locale.language() == QLocale::Chinese ? row.chinese : row.english);
}
