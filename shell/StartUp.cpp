#include "shell/StartUp.h"
#include "common/AppPaths.h"
#include "common/CommonUtils.h"
#include "common/CryptoUtils.h"
#include "data/DbError.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/Schema.h"
#include "common/SingleInstance.h"
#include "data/uDm.h"
#include "shell/uLogIn.h"
#include "shell/uMain.h"
#include "shell/uSplash.h"
#include "shell/BackupRestore.h"
#include "data/EngineServices.h"
#include "common/QtKorean.h"
#include "members/uGoInput.h"
#include <QApplication>
#include <QFile>
#include <memory>

int RunVantorel(QApplication &app)
{
    KorFont::installSubstitutions();
    QtKorean::installTranslations();
    AppPaths::installDefaults();
    // SQLite spills large sorts and copied report rows to temporary files; keep them in the home
    // folder's own Temp rather than a folder other users share. SQLite reads this once, at its
    // first use, which is below.
    if (qEnvironmentVariableIsEmpty("SQLITE_TMPDIR"))
        qputenv("SQLITE_TMPDIR", QFile::encodeName(GetTempFolder()));
    CreateGlobalCrypto();

    auto splash = std::make_unique<TFrmSplash>();
    splash->show();
    splash->repaint(); // no events run during the schema work, so paint it now
    QApplication::processEvents();

    auto finish = [&](int code) {
        splash.reset();
        Schema::clearDataPath();
        FreeGlobalCrypto();
        return code;
    };

    {
        // An index made again over millions of visits takes a while: the splash says why, and
        // stays painted meanwhile.
        Schema::setConversionWatch({[&] {
                                        splash->showStatus(QStringLiteral("데이터 파일을 새 형식으로 변환하고 있습니다.\n"
                                                                          "잠시만 기다려 주십시오."));
                                        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                    },
                                    [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }});
        const bool ready = Schema::CreateDatabase() && Schema::UpgradeDatabase();
        Schema::setConversionWatch({});
        if (!ready)
            return finish(1);
    }
    Dlg::setAppTitle(QStringLiteral("반토렐"));

    std::unique_ptr<TDm> dm;
    for (;;) {
        try {
            dm = std::make_unique<TDm>();
            break;
        } catch (const DbError &e) {
            const QString file = Engine::databaseFile(DataPath);
            if ((e.busy() || e.replaced()) && Schema::askRetryWhileBusy(file, e.replaced()))
                continue;
            // Nothing may touch a data module that did not open: the start ends here.
            if (!e.busy() && !e.replaced())
                Schema::showDataFileError(file, e);
            IniFileName.clear();
            DataPath.clear();
            ImagesPath.clear();
            return finish(1);
        }
    }
    Dm = dm.get();

    auto main = std::make_unique<TFrmMain>();
    SingleInstance instance(QStringLiteral("반토렐"));
    if (!instance.claim()) {
        main->setEndSmsProgramOnDestroy(false);
        main.reset();
        dm.reset();
        Dm = nullptr;
        return finish(0);
    }
    // Only the one running copy may tidy up: another copy's restore may be staging right now.
    BackupRestore::removeLeftovers(DataPath, BackupRestore::backupFolder(dm->Database));
    QObject::connect(&instance, &SingleInstance::activationRequested, main.get(), &TFrmMain::bringToFront);
    splash.reset();
    // Whatever the outcome: the main window's first activation ends the program when nobody
    // logged in.
    ShowLogInDialog(nullptr);
    main->show();
    int code = app.exec();
    main.reset();
    dm.reset();
    Dm = nullptr;
    IniFileName.clear();
    DataPath.clear();
    ImagesPath.clear();
    return finish(code);
}
