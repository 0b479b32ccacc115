#pragma once
#include <QString>

// A database file that comes from a backup archive, before it may replace the live one.
namespace RestoredDatabase {

// Empty when the file is one of ours, whole (integrity check), holds the desk's tables and was
// not written by a newer version; then it has also been brought to the current schema.
// Otherwise why it cannot be used. Only ever called on a staged copy.
QString checkAndUpgrade(const QString &file);

} // namespace RestoredDatabase
