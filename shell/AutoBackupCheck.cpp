/*
 * Decides whether a backup is owed and shows its window: a date rule without side effects, a claim
 * that applies it to the settings row and stamps that row, and a check that opens the registered
 * window only after the claim succeeds.
 */
#include "shell/AutoBackupCheck.h"
#include "common/Clock.h"
#include "common/DTCalc.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include <cmath>
#include <cstdlib>

namespace {
std::function<void(QWidget *)> g_showBackupWindow;
}

bool AutoBackupDue(const QString &backupDate, int backupChk, const QDate &today)
{
    const QString text = backupDate.trimmed();
    // An empty date gives a distance of zero, so it is due only when backupChk is zero or less.
    QDate last = text.isEmpty() ? today : Dates::fromText(text);
    if (!last.isValid())
        return true;
    TDTCalc calc;
    calc.SetStartTime(today);
    calc.SetEndTime(last);
    // With backupChk 7, dates 7 days apart are due and 6 are not.
    return std::llabs(calc.Days()) >= backupChk;
}

bool ClaimAutoBackup(SqliteDb &db, const QDate &today)
{
    bool due = false;
    RunUserAction(db, {}, [&] {
        // The rowid is read too, so the update below hits this same row.
        const auto rows = db.rows(QStringLiteral("SELECT rowid, BackupDate, BackupChk FROM Setup ORDER BY rowid LIMIT 1"));
        if (rows.empty())
            return;
        const QVariantList &setup = rows.front();
        due = AutoBackupDue(setup.at(1).toString(), int(std::llround(setup.at(2).toDouble())), today);
        if (due)
            db.exec(QStringLiteral("UPDATE Setup SET BackupDate = ? WHERE rowid = ?"), {Dates::toText(today), setup.at(0)});
    });
    return due;
}

bool RunAutoBackupCheck(SqliteDb &db, QWidget *owner)
{
    if (!db.isOpen() || !ClaimAutoBackup(db, Clock::today()))
        return false;
    // With no window registered the result is still true and the date stays claimed.
    if (g_showBackupWindow)
        g_showBackupWindow(owner);
    return true;
}

void SetAutoBackupWindow(std::function<void(QWidget *owner)> show) { g_showBackupWindow = std::move(show); }
