// TLabel — a caption that reports a click (button pressed and released over it). One with a click
// handler is a link to assistive technology (Accessibility).
#pragma once

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    bool HasClickHandler() const;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
