/*
 * Paints a caption button and keeps its names in step with its glyph. The constructor, setGlyph
 * and setHintShown all end in UpdateNames, which looks the text up through HintOf. Painting keeps
 * no state of its own: paintEvent reads the glyph, the colours and the mouse state afresh, so
 * whatever changes one of them has to ask for a repaint.
 */
#include "SkinCaptionButton.h"

#include <QPainter>
#include <QPainterPath>

#include "SkinTexts.h"

namespace {

SkinTexts::Text HintOf(SkinCaptionButton::Glyph glyph) {
    switch (glyph) {
        case SkinCaptionButton::Minimize:
            return SkinTexts::MinimizeHint;
        case SkinCaptionButton::Maximize:
            return SkinTexts::MaximizeHint;
        case SkinCaptionButton::Restore:
            return SkinTexts::RestoreHint;
        case SkinCaptionButton::Close:
            break;
    }
    // Close leaves the switch to land here, as would a value outside the enum.
    return SkinTexts::CloseHint;
}

}  // namespace

SkinCaptionButton::SkinCaptionButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph) {
    setFocusPolicy(Qt::NoFocus);  // caption buttons never take the focus from the window's controls
    UpdateNames();
}

void SkinCaptionButton::setGlyph(Glyph glyph) {
    glyph_ = glyph;
    UpdateNames();
    update();
}

void SkinCaptionButton::setHintShown(bool shown) {
    hintShown_ = shown;
    UpdateNames();
}

void SkinCaptionButton::UpdateNames() {
    const QString hint = SkinTexts::Of(HintOf(glyph_));
    setAccessibleName(hint);
    // An empty string takes the tool tip away; the accessible name stays even with hints off.
    setToolTip(hintShown_ ? hint : QString());
}

void SkinCaptionButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // paintEvent reads underMouse() only when it runs, so without this the hover colour would come
    // late.
    update();
}

void SkinCaptionButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

void SkinCaptionButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Pressed wins over hover. An invalid colour, also the state of one the skin never set, paints
    // nothing and the band shows through.
    const QColor background = isDown() ? pressedColor_ : underMouse() ? hoverColor_ : QColor();
    if (background.isValid()) painter.fillRect(rect(), background);

    // The glyph: a square of about 2/5 of the button's height, centred, drawn on half pixels so
    // that one-pixel lines stay sharp.
    const qreal side = qRound(height() * 0.4);
    // With a 48 by 30 button, side is 12 and the box starts at (18.5, 9.5); line is then 1.25.
    const QRectF box(qRound((width() - side) / 2) + 0.5, qRound((height() - side) / 2) + 0.5, side, side);
    const qreal line = qMax<qreal>(1.0, height() / 24.0);
    painter.setPen(QPen(glyphColor_, line, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    switch (glyph_) {
        case Minimize:
            painter.drawLine(box.bottomLeft(), box.bottomRight());
            break;
        case Maximize:
            painter.drawRect(box);
            painter.drawLine(box.topLeft() + QPointF(0, line), box.topRight() + QPointF(0, line));
            break;
        case Restore: {
            // A window in front, and the edges of one behind it, up and to the right.
            const qreal shift = qRound(side / 4);
            const QRectF front = box.adjusted(0, shift, -shift, 0);
            painter.drawRect(front);
            QPainterPath back;
            // With side 12, shift is 3: the path starts on the front window's top edge, 3 in from
            // its left, and ends on its right edge, 3 above its bottom, so the hidden part is
            // never drawn.
            back.moveTo(front.left() + shift, front.top());
            back.lineTo(box.left() + shift, box.top());
            back.lineTo(box.right(), box.top());
            back.lineTo(box.right(), front.bottom() - shift);
            back.lineTo(front.right(), front.bottom() - shift);
            painter.drawPath(back);
            break;
        }
        case Close:
            // Only the cross has slanting strokes, which would look jagged without antialiasing.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(glyphColor_, line * 1.4, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(box.topLeft(), box.bottomRight());
            painter.drawLine(box.bottomLeft(), box.topRight());
            break;
    }
}
