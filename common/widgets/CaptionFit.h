#pragma once

class QWidget;

// A window's caption shows whole in the window system's title bar only when the window is at
// least this wide: the caption in a bold face, and room for the window's icon and buttons.
int CaptionWidth(const QWidget *window);
// Widens a window that is narrower than its caption (a fixed-size one stays fixed).
void FitCaption(QWidget *window);
