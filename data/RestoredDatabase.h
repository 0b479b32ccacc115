#pragma once
#include <QString>

// A database file that comes from a backup archive, before it may replace the live one.
namespace RestoredDatabase {

// Empty when the file is one of ours, whole (integrity check), holds the desk's tables, each
// defined exactly as the program defines it (so no rule of its own binds what the desk writes),
// was not written by a newer version and has a key left to give in every table; then it has also
// been made ready to replace the live file: every table, trigger, view and index it brought that
// is not exactly the program's own is gone (before the check, which so evaluates none of them)
// and the program's own are made again, a table it lacks is copied from the live file (liveFile)
// as it is there, and it has the current schema. Otherwise why it cannot be used.
// Only ever called on a staged copy; diskFull tells whether the disk ran out of space meanwhile.
QString checkAndUpgrade(const QString &file, const QString &liveFile = QString(), bool *diskFull = nullptr);

} // namespace RestoredDatabase
