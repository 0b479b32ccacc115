#pragma once
#include <QString>
#include <cstdint>

// A backup copies the database in short steps so that other desks' writes go on meanwhile; to end
// with one committed state it must know which parts of the file were written between its steps.
// While a backup runs, the file "<database>-pages" exists, and every connection of this program
// notes there where it writes the database (and the change counter of each commit) before it
// writes. The program's connections all go through this file layer.
namespace PageLog {

// Makes the noting file layer the engine's default for this process (once; later calls do nothing).
void install();

// "<database>-pages"
QString logFile(const QString &database);

// One note: a write of amount bytes at offset; counter is the change counter the write put into
// the file's header, when it wrote the header (hasCounter).
struct Record
{
    uint32_t magic;
    uint32_t counter;
    int64_t offset;
    int32_t amount;
    uint32_t hasCounter;
};
static_assert(sizeof(Record) == 24, "one note is 24 bytes");
constexpr uint32_t kMagic = 0x56504731; // "VPG1"

// Removes the log of database when no backup holds it; a log a killed backup left behind would
// make every write note itself for nothing.
void removeIfUnused(const QString &database);

} // namespace PageLog
