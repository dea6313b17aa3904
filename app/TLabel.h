// TLabel — a caption that reports a click (button pressed and released over it).
#pragma once

#include <QLabel>

class TLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void Click();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
