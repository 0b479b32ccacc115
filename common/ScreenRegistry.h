#pragma once
#include "common/Dialogs.h"
#include <QString>
#include <functional>

class QWidget;

// Screens reached by name, so that menus and other screens open them without including them.
// Each screen folder registers its screens once at start-up (Register...Screens, called by the
// program's main); the main window's menu items use their own object names ("menuAccount", ...).
using ScreenOpener = std::function<void(QWidget *owner)>;

void RegisterScreen(const QString &name, ScreenOpener open);
// Opens the screen registered under name; false (and nothing shown) when none is registered.
bool OpenScreen(const QString &name, QWidget *owner);
bool HasScreen(const QString &name);

// The usual opener: the screen is modal over its owner and freed when it closes.
template <class Screen>
void RegisterModalScreen(const QString &name)
{
    RegisterScreen(name, [](QWidget *owner) {
        Screen screen(owner);
        Dlg::execModal(&screen);
    });
}
