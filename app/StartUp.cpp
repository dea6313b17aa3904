#include "StartUp.h"

#include <QIcon>

std::unique_ptr<TForm1> StartUp(TApplication& application) {
    application.SetTitle(QString::fromUtf16(ApplicationTitle));
    application.setWindowIcon(QIcon(QStringLiteral(":/quorvel/icon.png")));
    auto window = std::make_unique<TForm1>();
    Form1 = window.get();
    Form1->show();  // centred on the desktop
    return window;
}
