#include "shell/StartUp.h"
#include "common/AppPaths.h"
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
#include <memory>

int RunVantorel(QApplication &app)
{
    KorFont::installSubstitutions();
    QtKorean::installTranslations();
    AppPaths::installDefaults();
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

    if (!Schema::CreateDatabase())
        return finish(1);
    Schema::UpgradeDatabase();
    Dlg::setAppTitle(QStringLiteral("반토렐"));

    std::unique_ptr<TDm> dm;
    try {
        dm = std::make_unique<TDm>();
    } catch (const DbError &e) {
        // Nothing may touch a data module that did not open: the start ends here.
        Schema::showDataFileError(Engine::databaseFile(DataPath), e);
        IniFileName.clear();
        DataPath.clear();
        ImagesPath.clear();
        return finish(1);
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
    BackupRestore::removeLeftovers(DataPath, BackupRestore::currentBackupFolder());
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
