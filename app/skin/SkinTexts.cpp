#include "SkinTexts.h"

#include <array>

namespace {

struct Row {
    SkinTexts::Text text;
    const char* english;
    const char* chinese;  // UTF-8
};

// The menu items carry the access keys of the platform's own system menu.
// clang-format off
constexpr std::array Rows{
    Row{SkinTexts::CloseHint,    "Close",          "关闭"},
    Row{SkinTexts::MinimizeHint, "Minimize",       "最小化"},
    Row{SkinTexts::MaximizeHint, "Maximize",       "最大化"},
    Row{SkinTexts::RestoreHint,  "Restore",        "还原"},
    Row{SkinTexts::RestoreItem,  "&Restore",       "还原(&R)"},
    Row{SkinTexts::MoveItem,     "&Move",          "移动(&M)"},
    Row{SkinTexts::SizeItem,     "&Size",          "大小(&S)"},
    Row{SkinTexts::MinimizeItem, "Mi&nimize",      "最小化(&N)"},
    Row{SkinTexts::MaximizeItem, "Ma&ximize",      "最大化(&X)"},
    Row{SkinTexts::CloseItem,    "&Close\tAlt+F4", "关闭(&C)\tAlt+F4"},
};
// clang-format on

constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].text != static_cast<SkinTexts::Text>(i)) return false;
    return Rows.back().text == SkinTexts::CloseItem;
}
static_assert(RowsInOrder(), "one row per text, in the order of SkinTexts::Text");

}  // namespace

QString SkinTexts::Of(Text text, const QLocale& locale) {
    const Row& row = Rows[text];
    return QString::fromUtf8(locale.language() == QLocale::Chinese ? row.chinese : row.english);
}
