// TApplication — the application object: holds the application title apart from the window
// caption, and turns an error that leaves an event handler into an error box, then goes on.
// Qt's own texts follow the user's language from the start.
#pragma once

#include <QApplication>
#include <QString>
#include <string>

#include "form/FormTexts.h"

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

    // Runs an event handler of the program's own. An error that leaves it goes to the error box
    // like any other, but is caught here, before it can unwind through Qt's code, which is not
    // written to be unwound through (it would leak, or leave a widget half-updated).
    template <class Handler>
    static void Run(Handler&& handler) {
        try {
            handler();
        } catch (...) {
            HandleException();
        }
    }

    // In a catch block: shows the error being handled in the error box, and goes on.
    static void HandleException();

    // The error box: the message under the application title.
    void ShowException(const QString& message);
    // The error box for memory that can't be had, refusing something the user asked for.
    static void ShowOutOfMemory();

    // The language of the program's own messages: the skin's rule, Chinese under a Chinese locale.
    static FormTexts::Language MessageLanguage();
    // A message of the form layer's (FormMessages) that needs nothing filled in, in that language.
    static QString Say(std::u16string (*message)(FormTexts::Language));

private:
    QString title_;
};
