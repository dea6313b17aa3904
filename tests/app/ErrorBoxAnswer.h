// Answers the next error box as soon as it is up, keeping its caption and message. The box is modal:
// the test's own code goes on once the box is answered.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <utility>

class ErrorBoxAnswer {
public:
    // `whileUp` runs first, while the box is still up.
    explicit ErrorBoxAnswer(std::function<void()> whileUp = {}) {
        QObject::connect(&timer_, &QTimer::timeout, [this, whileUp = std::move(whileUp)] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (whileUp) whileUp();
            caption_ = box->windowTitle();
            message_ = box->text();
            box->accept();
            timer_.stop();
        });
        timer_.start(10);
    }

    QString Caption() const { return caption_; }
    QString Message() const { return message_; }

private:
    QTimer timer_;
    QString caption_;
    QString message_;
};
