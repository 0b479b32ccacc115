#include "StartUp.h"
#include "AppPaths.h"
#include "CryptoUtils.h"
#include "DbError.h"
#include "Dialogs.h"
#include "KorFont.h"
#include "common/QtKorean.h"
#include "Schema.h"
#include "SingleInstance.h"
#include "uDm.h"
#include "uLogIn.h"
#include "uMain.h"
#include "uSplash.h"
#include "uGoInput.h"
#include <QApplication>
#include <memory>

int RunVantorel(QApplication &app)
{
    KorFont::installSubstitutions();
    QtKorean::installTranslations();
    AppPaths::installDefaults();
    CreateGlobalCrypto();
    RegisterMemberEntryDialog();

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
    QApplication::setApplicationDisplayName(QStringLiteral("반토렐"));

    std::unique_ptr<TDm> dm;
    try {
        dm = std::make_unique<TDm>();
    } catch (const DbError &e) {
        // Shown as any other error; the program goes on with what could be opened.
        Dlg::error(e.message());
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
