#include "common/SingleInstance.h"
#include "common/PrivateFolder.h"
#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString keyFor(const QString &title)
{
    QByteArray h = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("vantorel-%1-%2").arg(getuid()).arg(QString::fromLatin1(h));
}

// Lock and socket lie in this user's private folder (see PrivateFolder), never directly in a
// folder others can write to; empty when there is no such folder.
QString pathFor(const QString &title, const char *suffix)
{
    const QString dir = PrivateFolder::userBase();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + keyFor(title) + QLatin1String(suffix);
}

// Only a plain file of ours counts as a lock; anything else in its place is taken away.
void removeForeign(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        ::unlink(p.constData());
}
} // namespace

SingleInstance::SingleInstance(const QString &title, QObject *parent) : QObject(parent), m_title(title) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd); // the file stays: removing it could let two copies lock two files
}

QString SingleInstance::lockFilePath() const { return pathFor(m_title, ".lock"); }
QString SingleInstance::serverName() const { return pathFor(m_title, ".sock"); }

bool SingleInstance::claim()
{
    const QString lockPath = lockFilePath();
    if (lockPath.isEmpty()) {
        // No folder of our own to keep the lock in: run unguarded rather than trust a folder
        // that someone else may have prepared.
        qWarning("No private folder for the one-copy lock; this copy runs without it.");
        m_primary = true;
        return true;
    }
    removeForeign(lockPath);
    // flock, not a process number in the file: the lock goes with its holder however it ended,
    // and a number means nothing across PID namespaces.
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qWarning("The one-copy lock %s cannot be opened; this copy runs without it.", qPrintable(lockPath));
        m_primary = true;
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        m_lockFd = fd;
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) != 0 || ::write(fd, pid.constData(), size_t(pid.size())) != pid.size())
            qWarning("The one-copy lock %s could not be written.", qPrintable(lockPath)); // informative only
        m_primary = true;
        QLocalServer::removeServer(serverName());
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        m_server->listen(serverName());
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket *s = m_server->nextPendingConnection()) {
                connect(s, &QLocalSocket::readyRead, this, [this, s] {
                    if (s->readAll().contains("raise"))
                        emit activationRequested();
                    s->disconnectFromServer();
                });
                connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return true;
    }
    ::close(fd);
    m_primary = false;
    QLocalSocket s;
    s.connectToServer(serverName());
    bool asked = false;
    if (s.waitForConnected(1000)) {
        s.write("raise\n");
        asked = s.waitForBytesWritten(1000);
        s.waitForDisconnected(1000);
    }
    // Ending without a word would look like a program that does not start.
    if (asked)
        qWarning("%s already runs: it was asked to come to the front, and this start ends.", qUtf8Printable(m_title));
    else
        qWarning("%s already runs but did not answer the request to come to the front; this start ends.",
                 qUtf8Printable(m_title));
    return false;
}
