// SkinPalette: the skin's colours as a palette, for what no rule of the style sheet draws itself:
// disabled icons, focus frames, text carets, the shades of frames the platform's style draws.
// While the skin is active, TSkinData makes it the application palette, so that none of those
// read a colour from the platform's theme (a dark one above all).
//
// The colours come from the skin itself: SkinPalette is a widget that is never shown, and the
// skin's style sheet sets its colour properties (qproperty-face and so on) when it is polished.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

class SkinPalette : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor face MEMBER face_)              // windows, buttons
    Q_PROPERTY(QColor surface MEMBER surface_)        // text boxes, menus, tool tips
    Q_PROPERTY(QColor text MEMBER text_)              // text on either
    Q_PROPERTY(QColor mutedText MEMBER mutedText_)    // disabled text, placeholders
    Q_PROPERTY(QColor border MEMBER border_)          // frames and their shades
    Q_PROPERTY(QColor accent MEMBER accent_)          // selections, links
    Q_PROPERTY(QColor accentText MEMBER accentText_)  // text on the accent
public:
    SkinPalette();

    // The palette of the colours that sheet sets (polishes the widget with it).
    QPalette Colours(const QString& sheet);

private:
    QColor face_, surface_, text_, mutedText_, border_, accent_, accentText_;
};
