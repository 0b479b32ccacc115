/*
 * Moves a window so that its centre meets that of the screen's available area; without any screen
 * it stays put.
 */
#include "common/widgets/CentreOnScreen.h"
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnScreen(QWidget &window, const QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window.move(screen->availableGeometry().center() - window.rect().center());
}
