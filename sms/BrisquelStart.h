#pragma once
class QApplication;

// The SMS program from start to end: one copy per user, the invisible main object, the update
// check. Returns the exit code.
int RunBrisquel(QApplication &app);
