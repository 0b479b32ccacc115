#include "common/ProcessService.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ProcessService g_real;
ProcessService *g_current = nullptr;

bool ownedByUs(const QByteArray &procDir)
{
    struct stat st{};
    return ::stat(procDir.constData(), &st) == 0 && st.st_uid == ::getuid();
}

// The executable's file name: the /proc exe link when readable, else argv[0] of the command line.
QString exeNameOf(const QString &procDir)
{
    QString target = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    if (!target.isEmpty()) {
        // An executable replaced while running (an update) shows as "name (deleted)".
        if (target.endsWith(QLatin1String(" (deleted)")))
            target.chop(10);
        return QFileInfo(target).fileName();
    }
    QFile cmd(procDir + QStringLiteral("/cmdline"));
    if (!cmd.open(QIODevice::ReadOnly))
        return {};
    QByteArray argv0 = cmd.read(4096);
    int nul = argv0.indexOf('\0');
    if (nul >= 0)
        argv0.truncate(nul);
    return QFileInfo(QString::fromLocal8Bit(argv0)).fileName();
}

// True when the process's environment holds scope as the value of the scope variable. A process
// whose environment cannot be read (gone, or not dumpable) is outside every scope.
bool inScope(const QString &procDir, const QByteArray &scope)
{
    QFile f(procDir + QStringLiteral("/environ"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray wanted = QByteArray(kProcessScopeVariable) + '=' + scope;
    const QList<QByteArray> vars = f.readAll().split('\0');
    return vars.contains(wanted);
}

QString withoutExe(const QString &name)
{
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

} // namespace

QList<ProcessService::Process> ProcessService::processes() const
{
    QList<Process> out;
    const QByteArray scope = qgetenv(kProcessScopeVariable);
    const qint64 self = ::getpid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool ok = false;
        qint64 pid = e.toLongLong(&ok);
        if (!ok)
            continue;
        QString dir = QStringLiteral("/proc/") + e;
        if (!ownedByUs(QFile::encodeName(dir)))
            continue;
        if (!scope.isEmpty() && pid != self && !inScope(dir, scope))
            continue;
        QString name = exeNameOf(dir);
        if (!name.isEmpty())
            out.append({pid, name});
    }
    return out;
}

bool ProcessService::terminate(qint64 pid)
{
    if (pid <= 0 || pid == ::getpid())
        return false;
    const QString dir = QStringLiteral("/proc/") + QString::number(pid);
    if (!ownedByUs(QFile::encodeName(dir)))
        return false;
    const QByteArray scope = qgetenv(kProcessScopeVariable);
    if (!scope.isEmpty() && !inScope(dir, scope))
        return false;
    return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

bool ProcessService::start(const QString &program, const QStringList &args, const QString &workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

ProcessService &ProcessService::instance() { return g_current ? *g_current : g_real; }
void ProcessService::setInstance(ProcessService *s) { g_current = s; }

bool sameProgramName(const QString &exeName, const QString &wanted)
{
    QString a = withoutExe(exeName), b = withoutExe(wanted);
    if (a.isEmpty() || a.size() != b.size())
        return false;
    // ASCII letters only, as the desk always compared program names.
    for (int i = 0; i < a.size(); ++i) {
        QChar x = a[i], y = b[i];
        if (x.unicode() < 128 && y.unicode() < 128) {
            if (QChar::toLower(x.unicode()) != QChar::toLower(y.unicode()))
                return false;
        } else if (x != y) {
            return false;
        }
    }
    return true;
}
