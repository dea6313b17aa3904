// The two web pages: their addresses, and opening an address in the default browser.
#pragma once

#include <QString>

class QWidget;

namespace WebLinks {

// "http://" + host + "/?qq=Quorvel" + the version text, the version's blank left as it is.
QString Address(const QString& host, const QString& versionText);

// Hands the address to the desktop to open in the default browser; the outcome is not examined.
// Never goes through a shell.
void Open(const QString& address, QWidget* owner);

}  // namespace WebLinks
