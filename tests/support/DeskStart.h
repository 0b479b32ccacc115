#pragma once
// Only for tests that link the shell: the program's own start-up routine.
#include "DataFixture.h"
#include "common/AppState.h"
#include "common/IniFile.h"
#include "shell/StartUp.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>
#include <functional>

namespace TestSupport {

struct StartOutcome
{
    int code = -1;
    bool reachedLogIn = false; // the log-in dialog came up over an open data module
    QStringList messages;      // every box the start showed
};

// Starts the desk as the program does (RunVantorel) in the fixture's home folder; nobody logs
// in, so the main window ends the run at once. The data module must be closed before. atLogIn
// runs while the log-in dialog is up, over the data module the start opened.
inline StartOutcome startTheDesk(DataFixture &f, const std::function<void()> &atLogIn = {})
{
    // A lock folder of this run's own, so no other copy of the program meets this one.
    const QString run = f.home.file(QStringLiteral("run"));
    QDir().mkpath(run);
    QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(run));
    IniFile(f.home.file(QStringLiteral("Vantorel.ini"))).writeInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), 0);

    LoggedIn = false; // as a fresh process starts
    StartOutcome out;
    ModalScript modals;
    modals.on(QStringLiteral("FrmLogIn"), [&](QDialog *) {
        out.reachedLogIn = Dm && Dm->isOpen() && Dm->DbGomast->active();
        if (out.reachedLogIn && atLogIn)
            atLogIn();
        return int(QDialog::Rejected);
    });
    QTimer guard; // never hang on a failure
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    guard.start(30000);
    f.dialogs.clear();
    out.code = RunVantorel(*qApp);
    out.messages = f.dialogs.texts();
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    return out;
}

} // namespace TestSupport
