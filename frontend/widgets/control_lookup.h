#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

namespace kivo::gui {

/// The control of type T named `name` among the children of `window`, for tests and tools that
/// drive a window as a user would; stops the program when the window has no such control.
template <class T>
T* Control(const QObject& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) qFatal("The window has no control \"%s\"", name);
    return control;
}

}  // namespace kivo::gui
