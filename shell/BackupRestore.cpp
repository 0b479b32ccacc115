#include "shell/BackupRestore.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/DiskSpace.h"
#include "common/KorCodec.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/PageLog.h"
#include "data/RestoredDatabase.h"
#include "data/SqliteDb.h"
#include "data/uDm.h"
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace BackupRestore {
namespace {

const QFileDevice::Permissions kOwnerFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
const QString kStagingPrefix = QStringLiteral(".restore-");
const QString kCopyPrefix = QStringLiteral("backup-");
// How long a restore waits for another program to finish its write before it refuses.
const int kHoldWaitMs = 3000;
// Free space a backup or restore leaves on the disk for the desk's own work.
constexpr qint64 kDiskReserve = qint64(64) << 20;
// Archives of one second: the first under the plain name, the others numbered.
const int kArchivesPerSecond = 99;

// A backup or restore holds the folder it works in (shared) while the work lasts; tidying takes
// it exclusively and without waiting, so it removes only what no running program still owns.
// The lock is on the folder itself: nothing is added to it.
class FolderLock
{
public:
    enum Kind { Working, Tidying };
    FolderLock(const QString &folder, Kind kind)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        const int how = kind == Working ? LOCK_SH : (LOCK_EX | LOCK_NB);
        int rc = -1;
        if (m_fd >= 0)
            do
                rc = ::flock(m_fd, how);
            while (rc != 0 && errno == EINTR);
        m_held = rc == 0;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

// Removes the entries of folder that match, when no program works in it.
void tidy(const QString &folder, QDir::Filters kind, const QRegularExpression &leftover)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    const FolderLock idle(folder, FolderLock::Tidying);
    if (!idle.held())
        return; // another program's work in progress; its leftovers go another time
    for (const QFileInfo &fi : QDir(folder).entryInfoList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!leftover.match(fi.fileName()).hasMatch() || fi.isSymLink())
            continue;
        if (fi.isDir())
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

std::function<void()> &undoWatch()
{
    static std::function<void()> watch;
    return watch;
}

// Takes the database's exclusive lock, waiting a short time for another program's write to end,
// so that no write is halfway (its journal beside the file) when the file is replaced. A missing
// file needs no lock. Restored when held (or not needed), otherwise why the restore must stop.
RestoreResult holdDatabase(SqliteDb &hold, const QString &file, QString *detail)
{
    if (!QFileInfo::exists(file))
        return RestoreResult::Restored;
    try {
        hold.open(file, SqliteDb::OpenMode::ReadWrite);
        hold.execScript(QStringLiteral("PRAGMA busy_timeout=%1; BEGIN EXCLUSIVE;").arg(kHoldWaitMs));
        return RestoreResult::Restored;
    } catch (const DbError &e) {
        hold.close();
        if (detail)
            *detail = e.message();
        return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED ? RestoreResult::DataInUse : RestoreResult::ArchiveFault;
    }
}

// The change counter of a staged database, which every commit moves on; 0 when unreadable. Read
// before the swap: the file keeps it when it is moved in, and nobody else has it yet.
quint32 stagedCounter(const QString &file)
{
    try {
        SqliteDb db;
        db.open(file, SqliteDb::OpenMode::ReadOnly);
        return Engine::changeCounter(db);
    } catch (const DbError &) {
        return 0;
    }
}

QString canonicalOrClean(const QString &path)
{
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

bool moveFile(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Renames reach the disk only with their folder.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The backup folder of the data module's database, where a backup or restore works.
QString dataModuleBackupFolder(QString *why = nullptr) { return Dm ? backupFolder(Dm->Database, why) : backupFolder(QString()); }

bool reopenDataModule(QString *why, bool *busy = nullptr)
{
    if (busy)
        *busy = false;
    if (!Dm)
        return false;
    try {
        Dm->DataModuleOpen();
        return true;
    } catch (const DbError &e) {
        if (why)
            *why = e.message();
        if (busy)
            *busy = e.busy();
        try { Dm->DataModuleClose(); } catch (...) {}
        return false;
    }
}

// Files moved into the data folder by one swap, and what each replaced, so it can be undone.
// Each file is replaced by one rename, so a program reading the data folder meanwhile finds
// the old file or the new one, never none or half of one.
int hardLink(const char *from, const char *to) { return ::link(from, to); }

std::function<int(const char *, const char *)> &linkCall()
{
    static std::function<int(const char *, const char *)> call = hardLink;
    return call;
}

class Swap
{
public:
    // hold: the connection holding the database's exclusive lock while the swap runs.
    Swap(QString data, QString keep, SqliteDb &hold) : m_data(std::move(data)), m_keep(std::move(keep)), m_hold(hold) {}

    // Moves the named files from staged into the data folder; a copy of every file replaced (a
    // hard link, no bytes copied, or where the file system has none a copy of the bytes) and the
    // old database's journals go to the keep folder first. False after undoing a partial swap.
    bool run(const QString &staged, const QStringList &names)
    {
        m_noRoom = false;
        const QString db = Engine::databaseFileName();
        bool ok = true;
        for (const char *suffix : {"-journal", "-wal", "-shm"}) {
            const QString name = db + QLatin1String(suffix);
            if (ok && QFileInfo::exists(live(name))) {
                ok = moveFile(live(name), kept(name));
                if (ok)
                    m_journals << name;
            }
        }
        for (const QString &name : names) {
            if (!ok)
                break;
            const bool had = QFileInfo::exists(live(name));
            if (had && !keep(name, db)) {
                ok = false;
                break;
            }
            ok = moveFile(staged + QLatin1Char('/') + name, live(name));
            if (ok)
                m_moved.push_back({name, had});
        }
        if (!ok)
            undo();
        syncFolder(m_data);
        return ok;
    }

    void undo()
    {
        for (auto it = m_moved.crbegin(); it != m_moved.crend(); ++it) {
            if (it->second)
                moveFile(kept(it->first), live(it->first));
            else
                QFile::remove(live(it->first));
        }
        for (const QString &name : m_journals)
            moveFile(kept(name), live(name));
        m_moved.clear();
        m_journals.clear();
        syncFolder(m_data);
    }

    // The last run failed for want of room for the copies of the files it replaces.
    bool noRoom() const { return m_noRoom; }

private:
    QString live(const QString &name) const { return m_data + QLatin1Char('/') + name; }
    QString kept(const QString &name) const { return m_keep + QLatin1Char('/') + name; }

    // The kept copy of a live file. FAT and many network shares have no hard links: the bytes
    // are copied then, the database's through the connection that holds its lock, when the disk
    // has room for them and the desk's own work.
    bool keep(const QString &name, const QString &db)
    {
        if (linkCall()(QFile::encodeName(live(name)).constData(), QFile::encodeName(kept(name)).constData()) == 0)
            return true;
        const auto noRoom = [&] {
            const qint64 free = DiskSpace::available(m_keep);
            return free >= 0 && free < QFileInfo(live(name)).size() + kDiskReserve;
        };
        if (noRoom()) {
            qWarning().noquote() << "restore: no room for a copy of" << name;
            m_noRoom = true;
            return false;
        }
        if (name == db) {
            const QString error = Engine::copyHeldFile(m_hold, kept(name));
            if (!error.isEmpty())
                qWarning().noquote() << "restore: no copy of the old database:" << error;
            m_noRoom = !error.isEmpty() && noRoom();
            return error.isEmpty();
        }
        const bool copied = QFile::copy(live(name), kept(name));
        m_noRoom = !copied && noRoom();
        return copied;
    }

    bool m_noRoom = false;
    QString m_data, m_keep;
    SqliteDb &m_hold;
    std::vector<std::pair<QString, bool>> m_moved; // name, whether it replaced a file
    QStringList m_journals;
};

// Moves the files of a swap back, under the database's lock and only when nobody has written the
// swapped-in database since (its change counter still swappedIn): another program's writes
// would go into a file no longer there. False when the files were left as they are.
// The counter is read through the connection that holds the lock: a descriptor of the file
// opened and closed beside it would let go of every lock the process holds on the file.
bool undoUnlessWritten(Swap &swap, SqliteDb &hold, const QString &live, quint32 swappedIn)
{
    bool untouched = holdDatabase(hold, live, nullptr) == RestoreResult::Restored && hold.isOpen();
    try {
        untouched = untouched && Engine::changeCounter(hold) == swappedIn;
    } catch (const DbError &) {
        untouched = false;
    }
    if (untouched && undoWatch())
        undoWatch()();
    if (untouched)
        swap.undo();
    hold.close();
    return untouched;
}

// The files beside the database are few and small: in all they may unpack to this much at any
// ratio, and beyond it only at a ratio real files pack to. Each entry under the ratio rule's
// floor is not judged alone, so without this a mix of them fills the live data folder.
constexpr qint64 kBesideBytes = qint64(64) << 20;
constexpr qint64 kBesideRatio = 20;

// Extracts an archive into a fresh staging folder and checks its database.
RestoreResult stage(const QString &archive, const QTemporaryDir &staging, const RestoreRequest &req,
                    QStringList &names, QString *detail, qint64 *spaceNeeded)
{
    const QString db = Engine::databaseFileName();
    QVector<ZipArchive::Entry> entries;
    if (!ZipArchive::list(archive, entries, detail))
        return RestoreResult::UnreadableArchive;
    bool hasDb = false, paradox = false;
    qint64 beside = 0, besidePacked = 0;
    for (const auto &e : entries) {
        hasDb = hasDb || e.name == db;
        paradox = paradox || e.name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
        if (e.name != db) {
            beside += e.size;
            besidePacked += e.packedSize;
        }
    }
    if (!hasDb) {
        if (detail)
            *detail = QStringLiteral("no database in the archive");
        return paradox ? RestoreResult::OldProgramArchive : RestoreResult::ArchiveFault;
    }
    if (beside > kBesideBytes && (besidePacked <= 0 || beside / besidePacked >= kBesideRatio)) {
        if (detail)
            *detail = QStringLiteral("the files beside the database unpack to %1 bytes from %2").arg(beside).arg(besidePacked);
        return RestoreResult::ArchiveFault;
    }
    ZipArchive::ExtractRequest x;
    x.archive = archive;
    x.folder = staging.path();
    x.accept = [](const QString &name) { return !isJournalName(name) && !name.startsWith(kStagingPrefix); };
    x.askPassword = req.askPassword;
    x.progress = req.progress;
    // Every plain file is restored, but not a bomb: room is left on the disk for the desk's own
    // work, and nothing unpacks at a ratio no real data packs to.
    x.limits.diskReserve = kDiskReserve;
    x.limits.maxRatio = 200;
    const ZipArchive::Status s = ZipArchive::extract(x, &names, spaceNeeded);
    if (s != ZipArchive::Status::Ok) {
        if (detail)
            *detail = QStringLiteral("extraction failed (%1)").arg(int(s));
        if (s == ZipArchive::Status::DiskFull)
            return RestoreResult::DiskFull;
        if (s == ZipArchive::Status::WrongPassword)
            return RestoreResult::WrongPassword;
        if (s == ZipArchive::Status::NotAnArchive)
            return RestoreResult::UnreadableArchive;
        return RestoreResult::ArchiveFault;
    }
    for (QString &n : names)
        n = QFileInfo(n).fileName();
    const QString stagedDb = staging.path() + QLatin1Char('/') + db;
    bool diskFull = false;
    const QString problem = RestoredDatabase::checkAndUpgrade(stagedDb, Engine::databaseFile(DataPath), &diskFull);
    if (!problem.isEmpty()) {
        if (detail)
            *detail = problem;
        if (diskFull) {
            // The staged file and the upgrade's journal, which holds at most the file once more.
            if (spaceNeeded)
                *spaceNeeded = 2 * QFileInfo(stagedDb).size() + kDiskReserve;
            return RestoreResult::DiskFull;
        }
        return RestoreResult::DataRejected;
    }
    return RestoreResult::Restored;
}

} // namespace

QString backupFolder(const QString &backupPath)
{
    const QString p = backupPath.trimmed();
    if (p.isEmpty())
        return AppPaths::homeFile(QStringLiteral("Backup"));
    return QDir::isRelativePath(p) ? QDir::cleanPath(AppPaths::home() + QLatin1Char('/') + p) : p;
}

void removeLeftovers(const QString &dataFolder, const QString &backupFolder)
{
    // Only names this program makes: another program's ".part" download in the same folder stays.
    static const QRegularExpression part(QStringLiteral("^(auto_)?\\d{6}_\\d{6}(_\\d+)?\\.zip\\.part(\\.[A-Za-z0-9]{6})?$"));
    static const QRegularExpression staging(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    static const QRegularExpression copy(QStringLiteral("^backup-[A-Za-z0-9]{6}$"));
    tidy(backupFolder, QDir::Files, part);
    tidy(dataFolder, QDir::Dirs, staging);
    tidy(AppPaths::homeFile(QStringLiteral("Temp")), QDir::Dirs, copy);
    if (!dataFolder.isEmpty())
        PageLog::removeIfUnused(Engine::databaseFile(dataFolder));
}

QString backupFolder(SqliteDb &db, QString *why)
{
    QString path;
    try {
        if (db.isOpen())
            path = db.scalar(QStringLiteral("SELECT BackupPath FROM Setup ORDER BY rowid LIMIT 1")).toString();
    } catch (const DbError &e) {
        if (why)
            *why = e.message();
        return {}; // not known: never another folder in its place
    }
    return backupFolder(path);
}

QString archiveName(const QString &folder, const QDateTime &now, const QString &prefix, int number)
{
    const QString numbered = number > 1 ? QStringLiteral("_%1").arg(number) : QString();
    return folder + QLatin1Char('/') + prefix + now.toString(QStringLiteral("yyMMdd_HHmmss")) + numbered + QStringLiteral(".zip");
}

bool ensureFolder(const QString &folder)
{
    QStringList missing;
    for (QString p = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); !QFileInfo::exists(p);
         p = QFileInfo(p).path()) {
        missing.prepend(p);
        if (p == QFileInfo(p).path())
            break;
    }
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &p : missing)
        QFile::setPermissions(p, kOwnerFolder);
    return QFileInfo(folder).isDir();
}

bool isJournalName(const QString &name)
{
    for (const char *suffix : {"-journal", "-wal", "-shm", "-pages"})
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QStringList filesToBackUp(const QString &dataFolder, const QString &backupFolder)
{
    const bool archivesHere = canonicalOrClean(dataFolder) == canonicalOrClean(backupFolder);
    QStringList files;
    const auto list = QDir(dataFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fi : list) {
        const QString name = fi.fileName();
        if (isJournalName(name))
            continue;
        if (archivesHere && (name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)
                             || name.endsWith(QLatin1String(".zip.part"), Qt::CaseInsensitive)))
            continue;
        files << fi.absoluteFilePath();
    }
    return files;
}

QString dataFaultMessage()
{
    return QStringLiteral("사본을 저장하였으나 데이터 파일에 오류가 있습니다. 사본에는 자료가 지금 상태 그대로 들어 있습니다.\r\r"
                          "[자료관리] - [자료 정리]를 실행하면 데이터 파일의 오류를 고칩니다.");
}

QString tempFullMessage(const BackupResult &r)
{
    return QStringLiteral("디스크 공간이 부족하여 사본을 만들 수 없습니다.\r\r"
                          "임시 폴더(%1)가 있는 디스크에 %2의 빈 공간이 필요합니다. (남은 공간: %3)")
        .arg(QDir::cleanPath(GetTempFolder()), DiskSpace::sizeText(r.tempNeeded),
             DiskSpace::sizeText(qMax<qint64>(r.tempFree, 0)));
}

QString failureMessage(const BackupResult &r, const QString &failedText)
{
    if (r.tempNeeded > 0)
        return tempFullMessage(r);
    const QString reason = KoreanReason(r.error);
    return reason.isEmpty() ? failedText : failedText + QStringLiteral("\r\n") + reason;
}

QString passwordProblem(const QString &password)
{
    QString refused;
    for (const char32_t c : password.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (KorCodec::decode(KorCodec::encode(one)) != one && !refused.contains(one))
            refused += one;
    }
    if (refused.isEmpty())
        return {};
    return QStringLiteral("압축 암호에는 한글, 영문, 숫자와 키보드의 기호만 쓸 수 있습니다.\r\r쓸 수 없는 글자: ") + refused;
}

BackupResult makeBackup(const BackupRequest &req)
{
    BackupResult r;
    QString why;
    const QString folder = dataModuleBackupFolder(&why);
    if (folder.isEmpty()) {
        r.error = why + QStringLiteral("\nthe backup folder could not be read from the settings");
        return r;
    }
    removeLeftovers(DataPath, folder);
    const QDateTime started = Clock::currentDateTime();
    r.archive = archiveName(folder, started, req.prefix);
    if (req.onArchiveName)
        req.onArchiveName(r.archive);
    if (!ensureFolder(folder)) {
        r.error = QStringLiteral("백업 폴더를 만들 수 없습니다. (%1)\ncannot create it").arg(folder);
        return r;
    }
    const FolderLock writing(folder, FolderLock::Working);
    // Other desks may write the database meanwhile: the archive gets a copy of it taken as one
    // committed state, never the live file as it lies.
    const QString temp = GetTempFolder();
    const FolderLock copying(temp, FolderLock::Working);
    const QTemporaryDir staging(temp + kCopyPrefix + QStringLiteral("XXXXXX"));
    const QString live = Engine::databaseFile(DataPath);
    const QString copy = staging.path() + QLatin1Char('/') + Engine::databaseFileName();
    QStringList files = filesToBackUp(DataPath, folder);
    const auto isLive = [](const QString &f) { return QFileInfo(f).fileName() == Engine::databaseFileName(); };
    const qsizetype at = std::find_if(files.cbegin(), files.cend(), isLive) - files.cbegin();
    if (!staging.isValid() || at == files.size()) {
        r.error = QStringLiteral("no database to copy in ") + DataPath;
        return r;
    }
    // The copy is the size of the file; room is left for the desk's own work.
    const qint64 needed = QFileInfo(live).size() + kDiskReserve;
    if (const qint64 free = DiskSpace::available(temp); free >= 0 && free < needed) {
        r.tempNeeded = needed;
        r.tempFree = free;
        r.error = QStringLiteral("no room for the copy in ") + temp;
        return r;
    }
    bool damaged = false;
    r.error = Engine::copyDatabase(live, copy, &damaged);
    if (!r.error.isEmpty() && !damaged)
        return r;
    if (damaged) {
        // A backup is the last copy a centre may have: the data as it is, and the user is told.
        qWarning().noquote() << "kept as it is:" << r.error;
        r.dataFault = true;
        r.error.clear();
    }
    files[at] = copy;
    // An archive of the same second (this desk's or another's) keeps its name: this one is
    // numbered after it.
    for (int number = 1; number <= kArchivesPerSecond; ++number) {
        const QString name = archiveName(folder, started, req.prefix, number);
        if (name != r.archive) {
            r.archive = name;
            if (req.onArchiveName)
                req.onArchiveName(r.archive);
        }
        bool taken = false;
        r.ok = ZipArchive::write(r.archive, files, req.password, req.progress, &r.error, &taken);
        if (!taken)
            break;
    }
    return r;
}

namespace {
std::function<void()> &swapWatch()
{
    static std::function<void()> watch;
    return watch;
}

std::function<void()> &reopenFailedWatch()
{
    static std::function<void()> watch;
    return watch;
}
} // namespace

void setSwapWatch(std::function<void()> watch) { swapWatch() = std::move(watch); }
void setUndoWatch(std::function<void()> watch) { undoWatch() = std::move(watch); }
void setReopenFailedWatch(std::function<void()> watch) { reopenFailedWatch() = std::move(watch); }

void setLinkCall(std::function<int(const char *, const char *)> call)
{
    linkCall() = call ? std::move(call) : hardLink;
}

RestoreResult restoreArchive(const RestoreRequest &req, QString *detail, qint64 *spaceNeeded)
{
    const QString data = DataPath;
    removeLeftovers(data, dataModuleBackupFolder());
    const FolderLock working(data, FolderLock::Working);
    QTemporaryDir staging(data + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    QTemporaryDir keep(data + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
    if (!staging.isValid() || !keep.isValid()) {
        if (detail)
            *detail = QStringLiteral("no staging folder in ") + data;
        return RestoreResult::ArchiveFault;
    }
    QStringList names;
    const RestoreResult staged = stage(req.archive, staging, req, names, detail, spaceNeeded);
    if (staged != RestoreResult::Restored)
        return staged; // the live data and the data module were never touched

    if (Dm)
        Dm->DataModuleClose();
    const QString live = Engine::databaseFile(data);
    SqliteDb hold;
    if (const RestoreResult held = holdDatabase(hold, live, detail); held != RestoreResult::Restored) {
        reopenDataModule(nullptr);
        return held; // another program is writing: nothing was changed
    }
    const quint32 swappedIn = stagedCounter(staging.path() + QLatin1Char('/') + Engine::databaseFileName());
    // Where the old files must be copied (no hard links), the disk holds the staged files and
    // those copies at once.
    qint64 swapBytes = kDiskReserve;
    for (const QString &name : std::as_const(names))
        swapBytes += QFileInfo(staging.path() + QLatin1Char('/') + name).size() + QFileInfo(data + QLatin1Char('/') + name).size();
    Swap swap(data, keep.path(), hold);
    const bool swapped = swap.run(staging.path(), names);
    hold.close();
    // A swap that could not be made was undone: the old files are in place, the archive is
    // not at fault.
    if (!swapped && reopenDataModule(detail)) {
        if (!swap.noRoom())
            return RestoreResult::FilesNotReplaced;
        if (detail)
            *detail = QStringLiteral("no room for copies of the files replaced");
        if (spaceNeeded)
            *spaceNeeded = swapBytes;
        return RestoreResult::DiskFull;
    }
    if (swapped && swapWatch())
        swapWatch()();
    bool busy = false;
    if (swapped && reopenDataModule(detail, &busy))
        return RestoreResult::Restored;
    if (swapped && reopenFailedWatch())
        reopenFailedWatch()();

    // The new files stay where another program has taken them.
    if (swapped && !undoUnlessWritten(swap, hold, live, swappedIn))
        return busy ? RestoreResult::RestoredInUse : RestoreResult::LiveDataLost;
    if (reopenDataModule(detail))
        return RestoreResult::DataRejected;

    // The old files do not open either: the safety archive is the last way back.
    if (!req.safetyArchive.isEmpty()) {
        QTemporaryDir again(data + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
        QTemporaryDir keep2(data + QLatin1Char('/') + kStagingPrefix + QStringLiteral("XXXXXX"));
        QStringList safetyNames;
        RestoreRequest safety = req;
        safety.askPassword = nullptr;
        if (again.isValid() && keep2.isValid()
            && stage(req.safetyArchive, again, safety, safetyNames, nullptr, nullptr) == RestoreResult::Restored) {
            Swap back(data, keep2.path(), hold);
            const quint32 backCounter = stagedCounter(again.path() + QLatin1Char('/') + Engine::databaseFileName());
            if (holdDatabase(hold, live, nullptr) != RestoreResult::Restored)
                return RestoreResult::LiveDataLost;
            const bool backIn = back.run(again.path(), safetyNames);
            hold.close();
            if (backIn && reopenDataModule(detail))
                return RestoreResult::DataRejected;
            if (backIn)
                undoUnlessWritten(back, hold, live, backCounter);
        }
    }
    return RestoreResult::LiveDataLost;
}

} // namespace BackupRestore
