// SkinCaptionButton: a caption button of the skinned title bar (minimize, maximize or restore,
// close): a glyph on the title bar's band, lit while the mouse is over it and darker while pressed.
// Its colours come from the skin: skin.qss sets the three colour properties.
#pragma once

#include <QAbstractButton>
#include <QColor>

class SkinCaptionButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor glyphColor MEMBER glyphColor_)
    Q_PROPERTY(QColor hoverColor MEMBER hoverColor_)
    Q_PROPERTY(QColor pressedColor MEMBER pressedColor_)
public:
    enum Glyph { Minimize, Maximize, Restore, Close };
    Q_ENUM(Glyph)

    SkinCaptionButton(Glyph glyph, QWidget* parent);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);  // also names the button: the hint and the accessible name

    // Whether the hint naming the button shows when the mouse rests on it.
    void setHintShown(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateNames();

    Glyph glyph_;
    bool hintShown_ = true;
    QColor glyphColor_{Qt::white};
    QColor hoverColor_;
    QColor pressedColor_;
};
