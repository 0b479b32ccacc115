#include "shell/AutoBackupCheck.h"
#include "common/Clock.h"
#include "common/DTCalc.h"
#include "data/uDm.h"
#include <cstdlib>

namespace {
std::function<void(QWidget *)> g_showBackupWindow;
}

bool AutoBackupDue(const QString &backupDate, int backupChk, const QDate &today)
{
    const QString text = backupDate.trimmed();
    QDate last = text.isEmpty() ? today : Dates::fromText(text);
    if (!last.isValid())
        return true;
    TDTCalc calc;
    calc.SetStartTime(today);
    calc.SetEndTime(last);
    return std::llabs(calc.Days()) >= backupChk;
}

bool RunAutoBackupCheck(QWidget *owner)
{
    Table *setup = Dm ? Dm->DbSetUp : nullptr;
    if (!setup || !setup->active() || setup->isEmpty())
        return false;
    const QDate today = Clock::today();
    if (!AutoBackupDue(setup->fieldByName(QStringLiteral("BackupDate")).asString(),
                       setup->fieldByName(QStringLiteral("BackupChk")).asInteger(), today))
        return false;
    setup->edit();
    try {
        setup->fieldByName(QStringLiteral("BackupDate")).setAsString(Dates::toText(today));
        setup->post();
    } catch (...) {
        setup->cancel();
        throw;
    }
    if (g_showBackupWindow)
        g_showBackupWindow(owner);
    return true;
}

void SetAutoBackupWindow(std::function<void(QWidget *owner)> show) { g_showBackupWindow = std::move(show); }
