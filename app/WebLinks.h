// Opening a web page (its address: FormCommands::WebAddress) in the default browser.
#pragma once

#include <QString>

class QWidget;

namespace WebLinks {

// Hands the address to the desktop to open in the default browser; the outcome is not examined.
// Never goes through a shell.
void Open(const QString& address, QWidget* owner);

}  // namespace WebLinks
