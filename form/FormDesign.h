// The main window's design as toolkit-free data: every control with its kind, parent, place, size,
// caption and tab order, and the window's size and fonts. The native Windows window is built from
// this table; the Qt window's design (app/Unit1.ui) is checked against it by
// tests/app/form_design_test.cpp, so both windows show the same form.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace FormDesign {

// The client area, in pixels, for a window font 13 pixels high (96 dots per inch).
inline constexpr int ClientWidth = 505;
inline constexpr int ClientHeight = 373;
inline constexpr int DesignTextHeight = 13;

// The window's font: "Tahoma", 11 pixels high.
inline constexpr std::u16string_view WindowFont = u"Tahoma";
inline constexpr int WindowFontPixels = 11;
// The advertising label's own font and colour: "宋体" 13 pixels high, purple.
inline constexpr std::u16string_view LinkFont = u"宋体";
inline constexpr int LinkFontPixels = 13;
inline constexpr std::uint32_t LinkColour = 0x800080;  // 0xRRGGBB

enum class Kind { Label, GroupBox, Button, Edit, PasswordEdit, Memo };

// How a control follows its parent's width: not at all, docked to the top (the parent's whole
// width, its own height), or filling the parent inside a 2-pixel margin below a 15-pixel caption.
enum class Dock { None, Top, Fill };
inline constexpr int FillMargin = 2;
inline constexpr int FillCaption = 15;

struct Control {
    std::string_view name;  // the design's name
    Kind kind;
    std::string_view parent;  // empty: the window
    int left, top, width, height;
    Dock dock;
    std::u16string_view caption;  // group caption, button or label text; the memos' lines are the prompts
    bool hidden = false;          // never shown, never takes the focus
};

// In the order the design builds them, which is also their stacking order.
// clang-format off
inline constexpr std::array Controls{
    Control{"Label9",       Kind::Label,        "",          10, 345, 272,  13, Dock::None, u"Zentovi算命网 八字 命理 解梦 周易 风水 占卜"},
    Control{"GroupBox1",    Kind::GroupBox,     "",           0, 147, 505,  48, Dock::Top,  u""},
    Control{"Label1",       Kind::Label,        "GroupBox1",  8,  20,  24,  13, Dock::None, u"密钥"},
    Control{"Button1",      Kind::Button,       "GroupBox1", 160, 17,  75,  25, Dock::None, u"加密"},
    Control{"Button2",      Kind::Button,       "GroupBox1", 256, 17,  75,  25, Dock::None, u"解密"},
    Control{"Edit1",        Kind::PasswordEdit, "GroupBox1", 36,  18, 110,  21, Dock::None, u""},
    Control{"GroupBox2",    Kind::GroupBox,     "",           0, 195, 505, 136, Dock::Top,  u"结果"},
    Control{"Memo2",        Kind::Memo,         "GroupBox2",  2,  15, 501, 119, Dock::Fill, u""},
    Control{"GroupBox3",    Kind::GroupBox,     "",           0,   0, 505, 147, Dock::Top,  u"内容"},
    Control{"Memo1",        Kind::Memo,         "GroupBox3",  2,  15, 501, 130, Dock::Fill, u""},
    Control{"Button3",      Kind::Button,       "",         422, 340,  75,  25, Dock::None, u"退出"},
    Control{"Button4",      Kind::Button,       "",         341, 340,  75,  25, Dock::None, u"更新"},
    Control{"Edit_SoftVer", Kind::Edit,         "",          80, 344, 121,  21, Dock::None, u"", true},
};
// clang-format on

// The focus moves with the Tab key through these, then back to the first, which has the focus
// when the window first becomes active.
inline constexpr std::array<std::string_view, 7> TabOrder{"Button1", "Button2", "Edit1",  "Memo2",
                                                          "Memo1",   "Button3", "Button4"};

// The control of that name; the table holds every name the program asks for.
constexpr const Control& Find(std::string_view name) {
    for (const Control& control : Controls)
        if (control.name == name) return control;
    throw std::out_of_range("FormDesign::Find: no control of that name");  // at compile time: no constant
}

}  // namespace FormDesign
