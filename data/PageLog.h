#pragma once
#include <QString>
#include <cstdint>

// A backup copies the database in short steps so that other desks' writes go on meanwhile; to end
// with one committed state it must know which parts of the file were written between its steps.
// While a backup runs, the file "<database>-pages" exists, and every connection of this program
// notes there where it writes the database before it writes, and each commit of its own that
// finished. The program's connections all go through this file layer.
namespace PageLog {

// Makes the noting file layer the engine's default for this process (once; later calls do nothing).
void install();

// "<database>-pages"
QString logFile(const QString &database);

// One note: a write of amount bytes at offset; or (finished) a commit that finished: it moved the
// file's change counter from counter - 1 to counter, every write of it was noted, and when it let
// go of the write lock the file was in rollback-journal mode with its journal gone. A commit that
// was killed, failed or rolled back never gets that note, so its counter vouches for nothing.
struct Record
{
    uint32_t magic;
    uint32_t counter;
    int64_t offset;
    int32_t amount;
    uint32_t finished;
};
static_assert(sizeof(Record) == 24, "one note is 24 bytes");
constexpr uint32_t kMagic = 0x56504732; // "VPG2"

// Opens the log of database for a backup, creating it owner-only: a descriptor, or -1 when the
// name holds anything but a plain file of its own (a link, a FIFO, a second name of another file).
int openForBackup(const QString &database);

// Removes the log of database when no backup holds it; a log a killed backup left behind would
// make every write note itself for nothing. Anything else under its name is removed too.
void removeIfUnused(const QString &database);

} // namespace PageLog
