#pragma once
// Only for tests that link Brisquel: the home folder its group window is brought up in.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "sms/dariqconst.h"

// A fresh home folder whose settings file names the stand-in gateway library built beside the
// tests, with every box answered from a script; the settings file is forgotten afterwards.
struct GroupWindowHome
{
    TestSupport::TempHome home;
    TestSupport::ScriptedDialogs dialogs;

    GroupWindowHome()
    {
        SendIniFileName = home.file(QStringLiteral("brisquel.ini"));
        IniFile(SendIniFileName)
            .writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"),
                         TestSupport::builtProgram(QStringLiteral("tests/sms/standin/libdariq.so")));
    }
    ~GroupWindowHome() { SendIniFileName.clear(); }

    // A file in the home folder written with these bytes: its path, empty when it could not be written.
    QString fileWith(const QString &name, const QByteArray &bytes) const
    {
        const QString path = home.file(name);
        return TestSupport::putFile(path, bytes) ? path : QString();
    }
};
