#pragma once

class QScreen;
class QWidget;

// Places a window, at its present size, in the middle of the screen's free area (the primary
// screen when none is named).
void CentreOnScreen(QWidget &window, const QScreen *screen = nullptr);
