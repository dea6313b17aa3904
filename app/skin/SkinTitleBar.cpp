#include "SkinTitleBar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "SkinCaptionButton.h"
#include "SkinWindowMove.h"

SkinTitleBar::SkinTitleBar(QWidget* parent)
    : QWidget(parent),
      minimize_(new SkinCaptionButton(SkinCaptionButton::Minimize, this)),
      maximize_(new SkinCaptionButton(SkinCaptionButton::Maximize, this)),
      close_(new SkinCaptionButton(SkinCaptionButton::Close, this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    close_->setObjectName(QStringLiteral("CloseButton"));  // the skin gives it a colour of its own
}

// The band is the text's height with some air; the margins and buttons follow from it, so the
// title bar grows with the font as the window's controls do.
QSize SkinTitleBar::sizeHint() const { return QSize(200, fontMetrics().height() + 12); }

int SkinTitleBar::Margin() const { return height() / 5; }

QRect SkinTitleBar::iconRect() const {
    const int side = height() - 2 * Margin() - 2;
    return QRect(Margin() + 2, (height() - side) / 2, side, side);
}

void SkinTitleBar::resizeEvent(QResizeEvent*) {
    // Right-aligned, close rightmost; buttons as high as the band and a half again as wide.
    const QSize button(qRound(height() * 1.6), height());
    int x = width();
    for (SkinCaptionButton* each : {close_, maximize_, minimize_}) {
        x -= button.width();
        each->setGeometry(QRect(QPoint(x, 0), button));
    }
}

QPoint SkinTitleBar::menuPlace() const {
    QWindow* platformWindow = window()->windowHandle();
    if (!platformWindow) return mapToGlobal(MenuOffset());
    return SkinWindowMove::ScreenOrigin(platformWindow) + mapTo(window(), MenuOffset());
}

QPoint SkinTitleBar::MenuOffset() const { return QPoint(iconRect().left(), height()); }

SkinTitleBar::Part SkinTitleBar::partAt(QPoint pos) const {
    if (!rect().contains(pos)) return Nowhere;
    if (minimize_->geometry().contains(pos)) return MinimizeButton;
    if (maximize_->geometry().contains(pos)) return MaximizeButton;
    if (close_->geometry().contains(pos)) return CloseButton;
    // The icon answers to the whole height of the band, as the platform's does.
    if (pos.x() < iconRect().right() + Margin()) return Icon;
    return Caption;
}

QColor SkinTitleBar::bandColor() const { return isActiveWindow() ? activeColor_ : inactiveColor_; }

void SkinTitleBar::setMaximized(bool maximized) {
    maximize_->setGlyph(maximized ? SkinCaptionButton::Restore : SkinCaptionButton::Maximize);
}

bool SkinTitleBar::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowTitleChange:
        case QEvent::WindowIconChange:
            update();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

void SkinTitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), bandColor());
    const QRect icon = iconRect();
    window()->windowIcon().paint(&painter, icon);

    const int textLeft = icon.right() + Margin() + 2;
    const QRect textArea(textLeft, 0, minimize_->x() - textLeft - Margin(), height());
    painter.setPen(textColor_);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                     fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, textArea.width()));
}

void SkinTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    switch (partAt(event->position().toPoint())) {
        case Icon:  // placed from the event's own screen position, as for moves below
            emit systemMenuRequested((event->globalPosition() - event->position()).toPoint() + MenuOffset());
            break;
        case Caption:
            dragArmed_ = true;
            pressPos_ = event->position().toPoint();
            break;
        default:
            break;
    }
}

void SkinTitleBar::mouseMoveEvent(QMouseEvent* event) {
    // A move starts only once the pointer has gone a drag's distance, so that a double click
    // stays a double click and never becomes a move.
    const bool dragged =
        dragArmed_ && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance();
    if (dragged) {
        dragArmed_ = false;
        // From the press, so the window keeps its place under the pointer. The event's screen
        // position comes from the platform with the event; mapToGlobal would trust Qt's idea of
        // where the window is, which can lag behind the window manager's.
        const QPoint sincePress = event->position().toPoint() - pressPos_;
        emit moveRequested(event->globalPosition().toPoint() - sincePress);
    }
}

void SkinTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    dragArmed_ = false;
    QWidget::mouseReleaseEvent(event);
}

void SkinTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && partAt(event->position().toPoint()) == Caption) {
        dragArmed_ = false;
        emit maximizeOrRestoreRequested();
    }
}

void SkinTitleBar::contextMenuEvent(QContextMenuEvent* event) {
    const Part part = partAt(event->pos());
    if (part == Icon || part == Caption) emit systemMenuRequested(event->globalPos());
}
