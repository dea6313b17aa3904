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

// How the heap serves a big text's buffers.
// - A paste or command on a big text works through it in pieces of a few MB. By default glibc maps
//   buffers of a few MB as fresh pages and unmaps them when freed, so every piece would pay a page
//   fault per 4 KiB again; served from the heap, a freed piece's room is reused by the next one.
// - The boxes' documents are the buffers that grow big (a 64 MiB text's hex: 256 MB). From 32 MiB
//   on they are mapped on their own, so one that grows is remapped where it stands; in the heap it
//   could be copied into room beside the old, twice its size for a moment.
// - Big pastes and commands work on threads of their own, each of which glibc would give a heap of
//   its own, keeping what was freed there for that heap only, so that each held its own peak (300 MB
//   more for 64 MiB pasted, encrypted and decrypted). One heap for all threads holds one.
// The price: the heap keeps the pieces' room once used (a few MB); it levels off, it doesn't grow.
void ServeBigTexts() {
#ifdef __GLIBC__
    constexpr int MappedFrom = 32 << 20, NeverTrimmed = 1 << 30;
    mallopt(M_MMAP_THRESHOLD, MappedFrom);
    mallopt(M_TRIM_THRESHOLD, NeverTrimmed);
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    ServeBigTexts();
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
