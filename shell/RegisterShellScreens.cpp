/*
 * Connects menu item names to the code that opens their screens. Most entries use the show
 * template, which builds a dialog on the stack, runs it modally and returns once it is closed. The
 * clean-up entries share two helpers that bind the kind of data to a callback.
 * RegisterShellScreens also sets two hooks that are not menu items, for the automatic backup
 * window and the zip-code search.
 */
#include "shell/RegisterShellScreens.h"
#include "common/Dialogs.h"
#include "common/ScreenRegistry.h"
#include "data/uDm.h"
#include "masterdata/uFindZipcode.h"
#include "members/uGoInput.h"
#include "shell/AutoBackupCheck.h"
#include "shell/DataCleanup.h"
#include "shell/uAbout.h"
#include "shell/uAutoBackup.h"
#include "shell/uBackup.h"
#include "shell/uDataCleanup.h"
#include "shell/uDataRebuild.h"
#include "shell/uDownload.h"
#include "shell/uHelpDown.h"
#include "shell/uMain.h"
#include "shell/uRestore.h"
#include "shell/uSetup.h"
#include "shell/uSoundDownload.h"
#include "shell/uUser.h"
#include "shell/uUserList.h"
#include "shell/uZipcodeDownload.h"

namespace {

// Created with its owner, modal, freed when it closes; screens on the tables need the data module.
template <class Screen, bool needsData = true>
void show(QWidget *owner)
{
    // Without the data module the command ends silently and no dialog is built.
    if (needsData && !Dm)
        return;
    Screen screen(owner);
    Dlg::execModal(&screen);
}

void registerPeriod(const char *name, DataCleanup::Period kind)
{
    // The kind is captured by value because the callback runs long after this function has
    // returned.
    RegisterScreen(QLatin1String(name), [kind](QWidget *owner) { menuClearPeriod(int(kind), owner); });
}

void registerMembers(const char *name, DataCleanup::Members kind)
{
    RegisterScreen(QLatin1String(name), [kind](QWidget *owner) { menuClearMembers(int(kind), owner); });
}

} // namespace

void RegisterShellScreens()
{
    RegisterScreen(QStringLiteral("menuBackup"), show<TFrmBackup>);
    RegisterScreen(QStringLiteral("menuRestore"), [](QWidget *owner) {
        // The call returns only after the dialog has closed, so the rights are applied to the
        // state the restore left behind. An owner that is not the main window is skipped by the
        // cast.
        show<TFrmRestore>(owner);
        // A failed restore may have logged everybody out.
        if (auto *main = qobject_cast<TFrmMain *>(owner))
            main->ApplyMenuRights();
    });
    RegisterScreen(QStringLiteral("menuSetup"), OpenSetup);
    RegisterScreen(QStringLiteral("menuUser"), show<TFrmUser>);
    RegisterScreen(QStringLiteral("menuManager"), show<TFrmUserList>);
    RegisterScreen(QStringLiteral("menuDataRebuild"), show<TFrmDataRebuild>);
    // The false lets this screen open even when there is no data module.
    RegisterScreen(QStringLiteral("menuAbout"), show<TFrmAbout, false>);
    registerPeriod("menuClearVisit", DataCleanup::Period::Visits);
    registerPeriod("menuClearRegist", DataCleanup::Period::EnrolmentAmounts);
    registerPeriod("menuClearTicket", DataCleanup::Period::DayTickets);
    registerPeriod("menuClearSalesList", DataCleanup::Period::GoodsSales);
    registerMembers("menuClearCustomerPay", DataCleanup::Members::ClearSales);
    registerMembers("menuClearCustomerJuno", DataCleanup::Members::ClearJuno);
    RegisterScreen(QStringLiteral("MenuTel"), RunTelephoneReformat);
    RegisterScreen(QStringLiteral("menuUtilDown"), show<TFrmDownload, false>);
    RegisterScreen(QStringLiteral("menuHelpDown"), show<TFrmHelpDown, false>);
    RegisterScreen(QStringLiteral("menuSoundDownload"), show<TFrmSoundDownload, false>);
    RegisterScreen(QStringLiteral("menuZipcodeDown"), show<TFrmZipcodeDownload>);
    SetAutoBackupWindow(show<TFrmAutoBackup>);
    SetZipcodeSearch(FindZipcodeForMember);
}
