/*
 * Opens a web address through ShellExecuteW on Windows and through QDesktopServices elsewhere.
 */
#include "WebLinks.h"

#include <QWidget>

#ifdef _WIN32
#include <shellapi.h>
#include <windows.h>
#else
#include <QDesktopServices>
#include <QUrl>
#endif

namespace WebLinks {

void Open(const QString& address, QWidget* owner) {
#ifdef _WIN32
    // The owner must not be null here: its window handle becomes the parent of any error box.
    ShellExecuteW(reinterpret_cast<HWND>(owner->winId()), nullptr, reinterpret_cast<LPCWSTR>(address.utf16()),
                  nullptr, nullptr, SW_SHOWNORMAL);
#else
    Q_UNUSED(owner);
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
#endif
}

}  // namespace WebLinks
