#include "PlatformTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void LoadPlatformTexts(QCoreApplication& application, const QLocale& locale) {
    auto* translator = new QTranslator(&application);
    // qtbase_<language>.qm: the user's languages in order of preference, the first one found.
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
