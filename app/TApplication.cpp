#include "TApplication.h"

#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <new>

#include "PlatformTexts.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    LoadPlatformTexts(*this, QLocale::system());
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
    }
    return false;
}

void TApplication::HandleException() {
    auto* application = qobject_cast<TApplication*>(qApp);
    if (!application) throw;  // no error box without the application object
    try {
        throw;
    } catch (const std::bad_alloc&) {
        application->ShowException(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        application->ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        application->ShowException(QStringLiteral("Unknown error"));
    }
}

void TApplication::ShowException(const QString& message) {
    QMessageBox::critical(activeWindow(), title_, message);
}
