#pragma once
#include <QString>

class SqliteDb;

// What the settings dialog checks before the settings row is stored.
namespace SetupRules {

struct Values
{
    QString port;  // card reader
    QString port2; // caller-ID device / receipt printer
    double readStart = 1, readEnd = 5, birthChk = 0, backupChk = 0, cashRate = 0, creditRate = 0;
};

// The reader and the caller-ID device on one port (the reader's "NONE" never clashes).
bool portsClash(const QString &port, const QString &port2);

// The message refusing the values, or empty when they may be stored.
QString refusal(const Values &v);

// Inside the write that stores the settings row (rowid row): an empty 백업경로 becomes
// backupPath (nothing when that is empty) and an empty last backup date becomes today, decided
// on the row as stored now, so a folder or date another desk stored meanwhile stays.
void FillBlanks(SqliteDb &db, qint64 row, const QString &backupPath, const QString &today);

} // namespace SetupRules
