#include "data/PageLog.h"
#include <QFile>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PageLog {
namespace {

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// The engine's file of a main database, followed in memory by the real file's own state.
struct File
{
    sqlite3_file base;
    char *logPath;     // "<database>-pages"
    char *journalPath; // "<database>-journal"
    int logFd;         // open while this hold of the write lock notes its writes
    int decided;       // whether this hold of the write lock looked for the log yet
    // The commit of this hold: the change counter when it took the write lock (known), and whether
    // every write of the header put that counter plus one there (spoilt once one did not).
    uint32_t startCounter;
    int known;
    int wroteHeader;
    int spoilt;
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(this) + kRealAt); }
    static const size_t kRealAt;
};
const size_t File::kRealAt = (sizeof(File) + 15) & ~size_t(15);

File *self(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
sqlite3_file *real(sqlite3_file *f) { return self(f)->real(); }

uint32_t be32(const unsigned char *b) { return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]); }

// The log is used only as a plain file of its own: a link or a second name would make the notes
// land in (and a failure change) a file outside the data folder, and a FIFO would hang every write.
int openRegular(const char *path, int flags, mode_t mode = 0)
{
    const int fd = ::open(path, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void stopNoting(File *f)
{
    if (f->logFd >= 0)
        ::close(f->logFd); // the log's own descriptor: no lock of the database hangs on it
    f->logFd = -1;
}

// A log that missed a note cannot be trusted: it goes, which a backup holding it sees (no name
// left). This hold notes nothing more, so its commit is never vouched for, even when the name
// could not be removed.
void dropLog(File *f)
{
    ::unlink(f->logPath);
    stopNoting(f);
}

// Looked for once per hold of the write lock: a backup that starts later takes its first read
// lock only after this hold ends, so writes made before it are in what it reads.
void decide(File *f)
{
    if (f->decided)
        return;
    f->decided = 1;
    f->logFd = openRegular(f->logPath, O_WRONLY | O_APPEND);
}

bool append(File *f, const Record &r)
{
    ssize_t n;
    do
        n = ::write(f->logFd, &r, sizeof r);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof r);
}

bool note(File *f, const void *data, int amount, sqlite3_int64 offset)
{
    if (offset == 0 && amount >= 28) {
        const uint32_t counter = be32(static_cast<const unsigned char *>(data) + 24);
        f->wroteHeader = 1;
        if (!f->known || counter != f->startCounter + 1)
            f->spoilt = 1; // a rollback putting the old header back, or a header before the commit's
    }
    return append(f, Record{kMagic, 0, offset, amount, 0});
}

// The end of a hold that wrote: its commit finished when the file holds the counter it wrote, in
// rollback-journal mode, with no journal left that a later connection would play back.
void noteIfFinished(File *f)
{
    if (f->logFd < 0 || !f->wroteHeader || f->spoilt)
        return;
    unsigned char head[28];
    if (real(&f->base)->pMethods->xRead(real(&f->base), head, 28, 0) != SQLITE_OK)
        return;
    if (head[18] != 1 || head[19] != 1 || be32(head + 24) != f->startCounter + 1)
        return;
    struct stat st;
    if (::stat(f->journalPath, &st) == 0 && st.st_size > 0)
        return;
    if (!append(f, Record{kMagic, f->startCounter + 1, 0, 0, 1}))
        dropLog(f);
}

void endHold(File *f)
{
    stopNoting(f);
    f->decided = 0;
    f->known = 0;
    f->wroteHeader = 0;
    f->spoilt = 0;
}

int xClose(sqlite3_file *pf)
{
    File *f = self(pf);
    endHold(f);
    sqlite3_free(f->logPath);
    sqlite3_free(f->journalPath);
    f->logPath = nullptr;
    f->journalPath = nullptr;
    return real(pf)->pMethods->xClose(real(pf));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
int xWrite(sqlite3_file *pf, const void *p, int n, sqlite3_int64 at)
{
    File *f = self(pf);
    decide(f);
    if (f->logFd >= 0 && !note(f, p, n, at))
        dropLog(f);
    return real(pf)->pMethods->xWrite(real(pf), p, n, at);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file *pf, int level)
{
    const int rc = real(pf)->pMethods->xLock(real(pf), level);
    File *f = self(pf);
    if (rc == SQLITE_OK && level == SQLITE_LOCK_EXCLUSIVE && !f->decided) {
        decide(f);
        unsigned char head[28];
        // A file shorter than its header (a new one) has counter 0.
        const int read = f->logFd >= 0 ? real(pf)->pMethods->xRead(real(pf), head, 28, 0) : SQLITE_IOERR;
        f->known = read == SQLITE_OK || read == SQLITE_IOERR_SHORT_READ;
        f->startCounter = f->known ? be32(head + 24) : 0;
    }
    return rc;
}
int xUnlock(sqlite3_file *pf, int level)
{
    if (level < SQLITE_LOCK_EXCLUSIVE) {
        noteIfFinished(self(pf)); // while the lock still keeps every other writer out
        endHold(self(pf));
    }
    return real(pf)->pMethods->xUnlock(real(pf), level);
}
int xCheckReservedLock(sqlite3_file *f, int *out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int xFileControl(sqlite3_file *f, int op, void *arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file *f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file *f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **pp)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    return m->iVersion >= 2 && m->xShmMap ? m->xShmMap(real(f), region, size, extend, pp) : SQLITE_IOERR_SHMMAP;
}
int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    return m->iVersion >= 2 && m->xShmLock ? m->xShmLock(real(f), offset, n, flags) : SQLITE_IOERR_SHMLOCK;
}
void xShmBarrier(sqlite3_file *f)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    if (m->iVersion >= 2 && m->xShmBarrier)
        m->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    return m->iVersion >= 2 && m->xShmUnmap ? m->xShmUnmap(real(f), deleteFlag) : SQLITE_OK;
}
int xFetch(sqlite3_file *f, sqlite3_int64 at, int amount, void **pp)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    if (m->iVersion >= 3 && m->xFetch)
        return m->xFetch(real(f), at, amount, pp);
    *pp = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file *f, sqlite3_int64 at, void *p)
{
    const sqlite3_io_methods *m = real(f)->pMethods;
    return m->iVersion >= 3 && m->xUnfetch ? m->xUnfetch(real(f), at, p) : SQLITE_OK;
}

const sqlite3_io_methods g_methods = {
    3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock, xFileControl,
    xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch,
};

int xOpen(sqlite3_vfs *, const char *name, sqlite3_file *pf, int flags, int *outFlags)
{
    // Journals, temporary files and nameless databases are the real layer's own.
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return g_real->xOpen(g_real, name, pf, flags, outFlags);
    File *f = self(pf);
    std::memset(f, 0, File::kRealAt);
    f->logFd = -1;
    const int rc = g_real->xOpen(g_real, name, f->real(), flags, outFlags);
    if (rc != SQLITE_OK || !f->real()->pMethods) {
        pf->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    f->logPath = sqlite3_mprintf("%s-pages", name);
    f->journalPath = sqlite3_mprintf("%s-journal", name);
    if (!f->logPath || !f->journalPath) {
        sqlite3_free(f->logPath);
        sqlite3_free(f->journalPath);
        f->real()->pMethods->xClose(f->real());
        pf->pMethods = nullptr;
        return SQLITE_NOMEM;
    }
    pf->pMethods = &g_methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out) { return g_real->xAccess(g_real, name, flags, out); }
int xFullPathname(sqlite3_vfs *, const char *name, int n, char *out) { return g_real->xFullPathname(g_real, name, n, out); }
void *xDlOpen(sqlite3_vfs *, const char *name) { return g_real->xDlOpen(g_real, name); }
void xDlError(sqlite3_vfs *, int n, char *out) { g_real->xDlError(g_real, n, out); }
void (*xDlSym(sqlite3_vfs *, void *h, const char *sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void xDlClose(sqlite3_vfs *, void *h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs *, int n, char *out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs *, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs *, double *t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs *, int n, char *out) { return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, out) : 0; }
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *t) { return g_real->xCurrentTimeInt64(g_real, t); }
int xSetSystemCall(sqlite3_vfs *, const char *name, sqlite3_syscall_ptr p) { return g_real->xSetSystemCall(g_real, name, p); }
sqlite3_syscall_ptr xGetSystemCall(sqlite3_vfs *, const char *name) { return g_real->xGetSystemCall(g_real, name); }
const char *xNextSystemCall(sqlite3_vfs *, const char *name) { return g_real->xNextSystemCall(g_real, name); }

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        g_real = sqlite3_vfs_find(nullptr);
        if (!g_real || g_real->iVersion < 3)
            return;
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 3;
        g_vfs.szOsFile = int(File::kRealAt) + g_real->szOsFile;
        g_vfs.mxPathname = g_real->mxPathname;
        g_vfs.zName = "vantorel-pages";
        g_vfs.xOpen = xOpen;
        g_vfs.xDelete = xDelete;
        g_vfs.xAccess = xAccess;
        g_vfs.xFullPathname = xFullPathname;
        g_vfs.xDlOpen = xDlOpen;
        g_vfs.xDlError = xDlError;
        g_vfs.xDlSym = xDlSym;
        g_vfs.xDlClose = xDlClose;
        g_vfs.xRandomness = xRandomness;
        g_vfs.xSleep = xSleep;
        g_vfs.xCurrentTime = xCurrentTime;
        g_vfs.xGetLastError = xGetLastError;
        g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
        g_vfs.xSetSystemCall = xSetSystemCall;
        g_vfs.xGetSystemCall = xGetSystemCall;
        g_vfs.xNextSystemCall = xNextSystemCall;
        sqlite3_vfs_register(&g_vfs, 1);
    });
}

QString logFile(const QString &database) { return database + QStringLiteral("-pages"); }

int openForBackup(const QString &database)
{
    return openRegular(QFile::encodeName(logFile(database)).constData(), O_RDWR | O_CREAT, 0600);
}

void removeIfUnused(const QString &database)
{
    const QByteArray path = QFile::encodeName(logFile(database));
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
        // Not a log of ours: only the name goes, never what it points at.
        if (!S_ISDIR(st.st_mode))
            ::unlink(path.constData());
        return;
    }
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.constData());
    ::close(fd);
}

} // namespace PageLog
