#pragma once

class QApplication;

// The start of the desk program in its fixed order: splash, schema creation and upgrade, title,
// data module, main window with the one-copy check, then the event loop. Returns the exit code.
int RunVantorel(QApplication &app);
