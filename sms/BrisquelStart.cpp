#include "sms/BrisquelStart.h"
#include "common/AppPaths.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/QtKorean.h"
#include "common/SingleInstance.h"
#include "common/UpdateCheck.h"
#include "sms/dariqconst.h"
#include "sms/uBrisquel.h"
#include <QApplication>
#include <QFile>
#include <QTimer>

int RunBrisquel(QApplication &app)
{
    Dlg::setAppTitle(QStringLiteral("메세지전송모듈"));
    QtKorean::installTranslations();
    AppPaths::installDefaults();

    SingleInstance one(QStringLiteral("메세지전송모듈"));
    if (!one.claim())
        return 0; // the running copy has been asked to come forward

    SendIniFileName = AppPaths::homeFile(QStringLiteral("brisquel.ini"));
    // It holds the gateway client code: owner-only, also when it was put there by hand.
    if (QFile::exists(SendIniFileName))
        QFile::setPermissions(SendIniFileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QStringList args = app.arguments();
    args.removeFirst();
    TFrmBrisquel main(args);
    QObject::connect(&one, &SingleInstance::activationRequested, &main, &TFrmBrisquel::BringAppToFront);
    QObject::connect(&main, &TFrmBrisquel::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);

    QTimer::singleShot(0, &main, [&main] {
        main.FormActivate();
        if (IsInternetConnected()) {
            TAutoUpgrader upgrader;
            upgrader.UpgradeMsg = QStringLiteral("\r\n문자 전송 프로그램\r\n\r\n");
            StartUpdateCheck(upgrader);
        }
    });
    // The program lives as long as a send window is open, or waits invisibly for the desk.
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
