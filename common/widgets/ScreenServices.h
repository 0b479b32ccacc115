#pragma once

class QWidget;

// The on-screen side of the seams in common/Dialogs.h and common/Sound.h: message, question,
// input and file boxes, QDialog::exec() for modal dialogs, and the speaker. A program that links
// this library has them installed before main() runs; the plain library only knows the seams.
namespace Dlg {
// The on-screen boxes use this as their parent when set (the active window otherwise).
void setParentWidget(QWidget *w);
} // namespace Dlg

// Installs the on-screen services as the defaults; done at start-up, calling it again is harmless.
void InstallScreenServices();
