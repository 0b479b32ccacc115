#include "common/PrivateFolder.h"
#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateFolder {

bool ensure(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0)
        return false;
    return true;
}

QString userBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat st {};
    QString base;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        && ::lstat(QFile::encodeName(runtime).constData(), &st) == 0 && S_ISDIR(st.st_mode)
        && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
        base = runtime + QStringLiteral("/vantorel-ipc");
    } else {
        // TMPDIR when set, as every other temporary file of the user.
        QString tmp = QDir::tempPath();
        if (!QDir::isAbsolutePath(tmp))
            tmp = QStringLiteral("/tmp");
        base = QStringLiteral("%1/vantorel-ipc-%2").arg(tmp).arg(::geteuid());
    }
    return ensure(base) ? base : QString();
}

} // namespace PrivateFolder
