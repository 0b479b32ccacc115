#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Zip archives of the desk's files (backups, restores, downloaded data). Entries are always bare
// file names: an archive from outside is read only through extract(), which refuses paths, links
// and oversized contents before it writes a byte, and writes only into the folder it is given.
namespace ZipArchive {

struct Entry
{
    QString name;
    qint64 size = 0;       // unpacked bytes
    qint64 packedSize = 0; // bytes in the archive
    bool encrypted = false;
};

// Fraction done, 0..1.
using Progress = std::function<void(double)>;

// Writes files (full paths) under their bare names into a new archive at path, deflated; with a
// non-empty password every entry is encrypted with AES-256. The files are streamed from disk.
// The archive appears under its name only when complete (owner-only), and never over another
// file: when the name is taken, or another writer is writing under it, the result is false
// with taken set. False with a reason otherwise, and nothing is left behind.
bool write(const QString &path, const QStringList &files, const QString &password, const Progress &progress,
           QString *error = nullptr, bool *taken = nullptr);

// The entries of an archive; false when it cannot be read as one.
bool list(const QString &path, QVector<Entry> &entries, QString *error = nullptr);

// A name an entry may be extracted under: one plain file name, nothing that could leave the
// folder it is written to.
bool isBareName(const QString &name);

enum class Status {
    Ok,
    NotAnArchive,  // unreadable, truncated or damaged, or packed in a way this program cannot unpack
    UnsafeEntry,   // a path, a link, a directory, a duplicate or a refused name
    TooLarge,      // over the caps, or packed at an absurd ratio
    NoPassword,    // encrypted and no password given
    WrongPassword,
    WriteFailed,
    DiskFull,      // the unpacked files and the reserve do not fit in the disk's free space
};

struct Limits
{
    qint64 maxEntryBytes = qint64(16) << 30;
    qint64 maxTotalBytes = qint64(16) << 30;
    int maxEntries = 1000;
    // Unpacked bytes that must stay free on the disk beside the files.
    qint64 diskReserve = 0;
    // An entry (or the whole archive) over ratioFloor unpacked bytes may unpack to at most
    // maxRatio times its packed size; 0: no bound. Real data packs a few times smaller, a
    // decompression bomb a thousand times.
    int maxRatio = 0;
    qint64 ratioFloor = qint64(64) << 20;
};

// Whether unpacked bytes from packed bytes stay within the ratio bound of limits.
bool plausibleRatio(qint64 unpacked, qint64 packed, const Limits &limits);
// Whether unpacked bytes fit on a disk with available bytes free, leaving the reserve.
bool fitsDisk(qint64 unpacked, qint64 available, const Limits &limits);

struct ExtractRequest
{
    QString archive;
    QString folder;                                  // must exist; receives the files
    std::function<bool(const QString &)> accept;     // names allowed besides the bare-name rule
    std::function<bool(QString &)> askPassword;      // asked once when an entry is encrypted
    Progress progress;
    Limits limits;
};

// Checks every entry first, then extracts each one into the folder under its bare name
// (owner-only files). On any failure the files it wrote are removed again. When the disk is too
// full, spaceNeeded tells the free bytes it would take (the files and the reserve).
Status extract(const ExtractRequest &req, QStringList *written = nullptr, qint64 *spaceNeeded = nullptr);

} // namespace ZipArchive
