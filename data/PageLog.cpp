#include "data/PageLog.h"
#include <QFile>
#include <sqlite3.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace PageLog {
namespace {

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_vfs;

// The engine's file of a main database, followed in memory by the real file's own state.
struct File
{
    sqlite3_file base;
    char *logPath;   // "<database>-pages"
    int logFd;       // open while this hold of the write lock notes its writes
    int decided;     // whether this hold of the write lock looked for the log yet
    sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(this) + kRealAt); }
    static const size_t kRealAt;
};
const size_t File::kRealAt = (sizeof(File) + 15) & ~size_t(15);

File *self(sqlite3_file *f) { return reinterpret_cast<File *>(f); }
sqlite3_file *real(sqlite3_file *f) { return self(f)->real(); }

void stopNoting(File *f)
{
    if (f->logFd >= 0)
        ::close(f->logFd); // the log's own descriptor: no lock of the database hangs on it
    f->logFd = -1;
}

// Looked for once per hold of the write lock: a backup that starts later takes its first read
// lock only after this hold ends, so writes made before it are in what it reads.
void decide(File *f)
{
    if (f->decided)
        return;
    f->decided = 1;
    f->logFd = ::open(f->logPath, O_WRONLY | O_APPEND | O_CLOEXEC);
}

bool note(File *f, const void *data, int amount, sqlite3_int64 offset)
{
    Record r{kMagic, 0, offset, amount, 0};
    if (offset == 0 && amount >= 28) {
        const auto *b = static_cast<const unsigned char *>(data);
        r.counter = (uint32_t(b[24]) << 24) | (uint32_t(b[25]) << 16) | (uint32_t(b[26]) << 8) | uint32_t(b[27]);
        r.hasCounter = 1;
    }
    ssize_t n;
    do
        n = ::write(f->logFd, &r, sizeof r);
    while (n < 0 && errno == EINTR);
    return n == ssize_t(sizeof r);
}

int xClose(sqlite3_file *pf)
{
    File *f = self(pf);
    stopNoting(f);
    sqlite3_free(f->logPath);
    f->logPath = nullptr;
    return real(pf)->pMethods->xClose(real(pf));
}
int xRead(sqlite3_file *f, void *p, int n, sqlite3_int64 at) { return real(f)->pMethods->xRead(real(f), p, n, at); }
int xWrite(sqlite3_file *pf, const void *p, int n, sqlite3_int64 at)
{
    File *f = self(pf);
    decide(f);
    if (f->logFd >= 0 && !note(f, p, n, at)) {
        // A note that did not go whole: the log is emptied, which tells the backup it cannot
        // trust it, and this hold notes nothing more.
        if (::ftruncate(f->logFd, 0) != 0) {
        }
        stopNoting(f);
    }
    return real(pf)->pMethods->xWrite(real(pf), p, n, at);
}
int xTruncate(sqlite3_file *f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file *f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file *f, sqlite3_int64 *size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file *pf, int level)
{
    const int rc = real(pf)->pMethods->xLock(real(pf), level);
    if (rc == SQLITE_OK && level == SQLITE_LOCK_EXCLUSIVE)
        decide(self(pf));
    return rc;
}
int xUnlock(sqlite3_file *pf, int level)
{
    if (level < SQLITE_LOCK_EXCLUSIVE) {
        stopNoting(self(pf));
        self(pf)->decided = 0;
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
    if (!f->logPath) {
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

void removeIfUnused(const QString &database)
{
    const QByteArray path = QFile::encodeName(logFile(database));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.constData());
    ::close(fd);
}

} // namespace PageLog
