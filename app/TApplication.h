// TApplication — the application object: holds the application title apart from the window
// caption, and turns an error that leaves an event handler into an error box, then goes on.
#pragma once

#include <QApplication>
#include <QString>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);

    // The application title: the caption of the error boxes. Kept apart from the window caption.
    // (Not QGuiApplication's display name, which Qt appends to every window title on Linux.)
    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // Delivers an event; an exception that a handler lets out is shown and swallowed here.
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box: the message under the application title.
    void ShowException(const QString& message);

private:
    QString title_;
};
