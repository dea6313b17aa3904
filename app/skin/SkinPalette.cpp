/*
 * Turns a style sheet into a QPalette by letting the sheet write this widget's colour properties,
 * then copying them into the roles of each colour group. The members are not reset between calls,
 * so a colour that a later sheet omits keeps its earlier value.
 */
#include "SkinPalette.h"

SkinPalette::SkinPalette() { setAttribute(Qt::WA_DontShowOnScreen); }

QPalette SkinPalette::Colours(const QString& sheet) {
    setStyleSheet(sheet);
    // A widget that is never shown isn't polished by itself, and the members must be filled before
    // the palette is built from them.
    ensurePolished();
    QPalette palette(face_, face_);  // button and window colours; the shades (light, mid, dark...) follow
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Disabled differs from the other groups only in these three foreground roles.
        const QColor& foreground = group == QPalette::Disabled ? mutedText_ : text_;
        palette.setColor(group, QPalette::WindowText, foreground);
        palette.setColor(group, QPalette::ButtonText, foreground);
        palette.setColor(group, QPalette::Text, foreground);
        palette.setColor(group, QPalette::Base, surface_);
        palette.setColor(group, QPalette::AlternateBase, face_);
        palette.setColor(group, QPalette::ToolTipBase, surface_);
        palette.setColor(group, QPalette::ToolTipText, text_);
        palette.setColor(group, QPalette::PlaceholderText, mutedText_);
        palette.setColor(group, QPalette::Mid, border_);
        palette.setColor(group, QPalette::Highlight, accent_);
        palette.setColor(group, QPalette::HighlightedText, accentText_);
        palette.setColor(group, QPalette::Link, accent_);
        // A factor of 130 divides the brightness by 1.3, so 130 becomes 100.
        palette.setColor(group, QPalette::LinkVisited, accent_.darker(130));
        palette.setColor(group, QPalette::BrightText, accentText_);
    }
    return palette;
}
