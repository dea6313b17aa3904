// The window's control of a given object name, for tests that drive it; a test can't go on without it.
#pragma once

#include <QObject>
#include <QString>

template <class T>
T* FormControl(const QObject& form, const QString& name) {
    T* control = form.findChild<T*>(name);
    if (!control) qFatal("no control %s", qPrintable(name));
    return control;
}
