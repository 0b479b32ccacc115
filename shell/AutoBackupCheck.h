#pragma once
#include <QDate>
#include <QString>
#include <functional>

class QWidget;

// The automatic backup at close: due when at least BackupChk days lie between today and the last
// automatic backup (BackupDate of the settings row), counted in either direction. An empty date
// counts as today; a date that cannot be read is due, so the next backup writes a good one.
bool AutoBackupDue(const QString &backupDate, int backupChk, const QDate &today);

// Runs the rule on the settings row of the data module. When due it first stores today in
// BackupDate (posted, whatever the backup's outcome) and then shows the automatic backup window
// with owner as its owner. True when the backup was due.
bool RunAutoBackupCheck(QWidget *owner);

// The automatic backup window registers how it is shown (created with owner, modal, freed).
void SetAutoBackupWindow(std::function<void(QWidget *owner)> show);
