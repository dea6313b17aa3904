#include "StartUp.h"

#include <QDir>
#include <QIcon>

#include "app/DesktopEntry.h"
#include "form/FormTexts.h"

namespace {

// The design's 24x24 picture, and the same drawing at the other usual sizes for the window manager
// and task switchers to choose from.
QIcon ProgramIcon() {
    QIcon icon(QStringLiteral(":/quorvel/icon.png"));
    for (const QFileInfo& size : QDir(QStringLiteral(":/quorvel/icons")).entryInfoList(QDir::Files))
        icon.addFile(size.filePath());
    return icon;
}

}  // namespace

std::unique_ptr<TForm1> StartUp(TApplication& application) {
    application.SetTitle(QString::fromUtf16(FormTexts::ApplicationTitle));
    // Before the first window: its app id on Wayland names the desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(DesktopEntry::AppId));
    application.setWindowIcon(ProgramIcon());
    auto window = std::make_unique<TForm1>();
    Form1 = window.get();
    Form1->show();  // centred on the desktop
    return window;
}
