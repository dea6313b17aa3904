/*
 * Reports a left click only when the button is released inside the label, after QLabel's own
 * handling.
 */
#include "TLabel.h"

#include <QMetaMethod>
#include <QMouseEvent>

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Click();
}

bool TLabel::HasClickHandler() const { return isSignalConnected(QMetaMethod::fromSignal(&TLabel::Click)); }
