#include "common/SingleInstance.h"
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <unistd.h>

namespace {
QString keyFor(const QString &title)
{
    QByteArray h = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("vantorel-%1-%2").arg(getuid()).arg(QString::fromLatin1(h));
}

QString lockFolder()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QFileInfo(dir).isWritable())
        dir = QDir::tempPath();
    return dir;
}
} // namespace

SingleInstance::SingleInstance(const QString &title, QObject *parent) : QObject(parent), m_title(title) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockFilePath() const { return lockFolder() + QLatin1Char('/') + keyFor(m_title) + QStringLiteral(".lock"); }
// The socket lives beside the lock, in the per-user runtime folder, never in a shared one.
QString SingleInstance::serverName() const { return lockFolder() + QLatin1Char('/') + keyFor(m_title) + QStringLiteral(".sock"); }

bool SingleInstance::claim()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0); // a lock left by a crashed copy is taken over (its process is gone)
    if (m_lock->tryLock(100)) {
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
    m_primary = false;
    QLocalSocket s;
    s.connectToServer(serverName());
    if (s.waitForConnected(1000)) {
        s.write("raise\n");
        s.waitForBytesWritten(1000);
        s.waitForDisconnected(1000);
    }
    return false;
}
