#include "TApplication.h"

#include <QLocale>
#include <QMessageBox>
#include <exception>
#include <new>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Accessibility.h"
#include "PlatformTexts.h"
#include "form/FormMessages.h"

namespace {

// A command on a big text allocates buffers of tens of MB (the text as UTF-16, as ANSI, as hex).
// By default glibc maps each such buffer as fresh pages and unmaps it when freed, so every command
// pays a page fault per 4 KiB again: about half the time of a 16 MiB command on the build machine.
// Served from the heap, a freed buffer is reused by the next one instead. The price: the working
// memory of the biggest command so far stays with the process (it levels off; it doesn't grow).
void KeepBigBuffersForReuse() {
#ifdef __GLIBC__
    constexpr int Limit = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, Limit);
    mallopt(M_TRIM_THRESHOLD, Limit);
#endif
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    KeepBigBuffersForReuse();
    LoadPlatformTexts(*this, QLocale::system());
    Accessibility::Install();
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
        ShowOutOfMemory();
    } catch (const std::exception& error) {
        application->ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        application->ShowException(Say(FormMessages::UnknownError));
    }
}

void TApplication::ShowOutOfMemory() {
    if (auto* application = qobject_cast<TApplication*>(qApp))
        application->ShowException(Say(FormMessages::OutOfMemory));
}

FormTexts::Language TApplication::MessageLanguage() {
    return QLocale().language() == QLocale::Chinese ? FormTexts::Language::Chinese
                                                    : FormTexts::Language::English;
}

QString TApplication::Say(std::u16string (*message)(FormTexts::Language)) {
    const std::u16string text = message(MessageLanguage());
    return QStringView(text).toString();
}

void TApplication::ShowException(const QString& message) {
    QMessageBox::critical(activeWindow(), title_, message);
}
