// The texts that Qt itself shows (context menus of the text boxes, the error box's button, …) in
// the user's language, as the platform gives them on Windows.
#pragma once

class QCoreApplication;
class QLocale;

// Loads Qt's own translations for the locale into the application; without a translation for
// it (the C locale, or the translations not installed) Qt's texts stay English.
void LoadPlatformTexts(QCoreApplication& application, const QLocale& locale);
