#pragma once
#include "common/ZipArchive.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class SqliteDb;

// The work behind the backup and restore windows, without widgets: archive names, what a backup
// holds, writing it with the data module closed, and a restore that never leaves half-replaced
// data behind (staged, checked, swapped in by rename, put back when anything fails).
namespace BackupRestore {

// BackupPath of the settings row, or home + "/Backup" when it is empty; a relative path is a
// folder below the home folder, wherever the program was started.
QString backupFolder(const QString &backupPath);
// The backup folder named by the settings row of db as stored; the default one when db is not
// open or has no settings row; empty when the row cannot be read (another program holds the file),
// with the engine's words in why.
QString backupFolder(SqliteDb &db, QString *why = nullptr);
// "<folder>/<prefix>yyMMdd_HHmmss.zip", from the second one of the same second on
// "<folder>/<prefix>yyMMdd_HHmmss_<number>.zip".
QString archiveName(const QString &folder, const QDateTime &now, const QString &prefix = {}, int number = 1);
// Creates the folder with any missing parents; the levels it creates are owner-only.
bool ensureFolder(const QString &folder);
// Removes what a backup or restore that was killed left behind: unfinished archives of the
// program's own names in the backup folder, staging folders (full copies of the data) in the
// data folder and in the home's Temp folder, and the log of writes of a backup's copy. Runs at
// start and before each backup and restore; a folder another running backup or restore (of any
// desk) is working in is left for later.
void removeLeftovers(const QString &dataFolder, const QString &backupFolder);
// Every plain file directly in the data folder that belongs in a backup: no sub-folders, links
// or journal files, and no archives when the backups are written into the data folder itself.
QStringList filesToBackUp(const QString &dataFolder, const QString &backupFolder);

// Why a backup password cannot be used, in Korean; empty when it can. The password is kept in
// the Korean code page, so a character outside it would turn into "?" in the archive.
QString passwordProblem(const QString &password);

struct BackupRequest
{
    QString prefix;   // "" for backups, "auto_" for the safety archive before a restore
    QString password; // AES-256 when not empty
    ZipArchive::Progress progress;
    std::function<void(const QString &)> onArchiveName; // told before the archive is written
};
struct BackupResult
{
    bool ok = false;
    QString archive;
    QString error;
    // The copy of the database failed its check: the archive holds the data as it is (the last
    // copy a centre may have), and the user is told that 자료 정리 mends the file.
    bool dataFault = false;
    // The home's Temp folder, where the database is copied first, had no room: bytes needed, free.
    qint64 tempNeeded = 0;
    qint64 tempFree = 0;
};
// MakeBackup: zips the data folder into the backup folder named by the settings row, the database
// as a checked copy of one committed state, while the data module and other desks go on. An
// archive is never replaced: a second one of the same second gets the next number.
BackupResult makeBackup(const BackupRequest &req);
// What a backup window says after a backup with dataFault, and after one refused for lack of room
// in Temp.
QString dataFaultMessage();
QString tempFullMessage(const BackupResult &r);
// What a window says after a failed backup: failedText, with the reason when the engine gave one
// the user can act on (another program holds the file, the disk is full), or the Temp message.
QString failureMessage(const BackupResult &r, const QString &failedText);

enum class RestoreResult {
    Restored,
    ArchiveFault,      // hostile or incomplete archive, too large, no password given: nothing changed
    WrongPassword,     // the password does not open the archive: nothing changed
    UnreadableArchive, // damaged, or packed in a way the program cannot unpack: nothing changed
    OldProgramArchive, // tables of the older Windows program: nothing changed
    DataRejected,      // the archive's database failed the check: nothing changed
    DataInUse,         // another program kept writing the database: nothing changed
    LiveDataLost,      // the data module could not be opened again, on the new data or the old
    RestoredInUse,     // the archive's data is in place, but another program took it at once and
                       // held it past the wait: the data module is closed until the next start
    DiskFull,          // the unpacked files do not fit in the disk's free space: nothing changed
    FilesNotReplaced,  // the data folder's files could not be replaced (or kept): nothing changed
};
struct RestoreRequest
{
    QString archive;
    QString safetyArchive; // taken just before; the last way back when the swap cannot be undone
    std::function<bool(QString &)> askPassword;
    ZipArchive::Progress progress;
};
// Extracts into a staging folder inside the data folder, checks and upgrades the staged
// database, then swaps the files in with the data module closed and the database's exclusive
// lock held (refused when another program keeps writing), and reopens the data module. Any failure
// before the swap leaves the live files untouched and the data module open; a failure after it
// moves the old files back (or restores the safety archive) and reopens, unless another program
// has taken or written the new files meanwhile: they are then left as they are (RestoredInUse when
// the data module could not open them because that program held them, else LiveDataLost). On DiskFull,
// spaceNeeded tells the free bytes the restore takes.
RestoreResult restoreArchive(const RestoreRequest &req, QString *detail = nullptr, qint64 *spaceNeeded = nullptr);

// Run right after a restore has swapped the files in and let go of the database's lock, before
// the data module opens them again (tests use it to let another program take the new file first).
void setSwapWatch(std::function<void()> watch);
// Makes the hard links a restore keeps the replaced files by (tests stand in a file system
// without them); an empty call brings the real one back.
void setLinkCall(std::function<int(const char *from, const char *to)> call);
// Run on the way back from a swap, with the swapped-in database's lock held and its counter found
// unchanged, just before the old files are moved back (tests let another program try to write).
void setUndoWatch(std::function<void()> watch);
// Run when the data module could not open the swapped-in files, before the way back looks at
// them (tests let the other program that held them go at this point).
void setReopenFailedWatch(std::function<void()> watch);

// True for names a restore must never write into the data folder (journals of the database and
// the log of writes of a backup's copy).
bool isJournalName(const QString &name);

} // namespace BackupRestore
