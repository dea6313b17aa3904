// The texts the skin shows on a window's title bar, in English and Chinese (UTF-8): the caption
// buttons' hints and the system menu's items. Toolkit-free, so that the Qt skin (SkinTexts) and
// the native Windows window's title bar (win32/SkinCaption) read the same rows.
#pragma once

#include <array>
#include <cstddef>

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

struct Row {
    Text text;
    const char* english;
    const char* chinese;  // UTF-8
};

// The menu items carry the access keys of the platform's own system menu.
// clang-format off
inline constexpr std::array Rows{
    Row{CloseHint,    "Close",          "关闭"},
    Row{MinimizeHint, "Minimize",       "最小化"},
    Row{MaximizeHint, "Maximize",       "最大化"},
    Row{RestoreHint,  "Restore",        "还原"},
    Row{RestoreItem,  "&Restore",       "还原(&R)"},
    Row{MoveItem,     "&Move",          "移动(&M)"},
    Row{SizeItem,     "&Size",          "大小(&S)"},
    Row{MinimizeItem, "Mi&nimize",      "最小化(&N)"},
    Row{MaximizeItem, "Ma&ximize",      "最大化(&X)"},
    Row{CloseItem,    "&Close\tAlt+F4", "关闭(&C)\tAlt+F4"},
};
// clang-format on

constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].text != static_cast<Text>(i)) return false;
    return Rows.back().text == CloseItem;
}
static_assert(RowsInOrder(), "one row per text, in the order of SkinTexts::Text");

}  // namespace SkinTexts
