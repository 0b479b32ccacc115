#pragma once
#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class SqliteDb;

// The automatic backup at close: due when at least BackupChk days lie between today and the last
// automatic backup (BackupDate of the settings row), counted in either direction. An empty date
// counts as today; a date that cannot be read is due, so the next backup writes a good one.
bool AutoBackupDue(const QString &backupDate, int backupChk, const QDate &today);

// Runs the rule on the settings row of db as stored and, when due, stores today in BackupDate,
// in one write, so that of two desks closing the same day only one backs up. True when due.
// Throws DbError with nothing written.
bool ClaimAutoBackup(SqliteDb &db, const QDate &today);

// ClaimAutoBackup for today and, when due, the automatic backup window with owner as its owner
// (whatever the backup's outcome, BackupDate stays stored). True when the backup was due.
bool RunAutoBackupCheck(SqliteDb &db, QWidget *owner);

// The automatic backup window registers how it is shown (created with owner, modal, freed).
void SetAutoBackupWindow(std::function<void(QWidget *owner)> show);
