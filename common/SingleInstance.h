#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user and title: the first start holds a kernel lock on a lock file and
// listens on a local socket; a later start asks it to come to the front, says so on stderr and
// ends. The kernel drops the lock with its holder, so a copy that was killed stops nobody.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &title, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is the first; otherwise the running one has been asked to come
    // forward (when it answers) and this one should end.
    bool claim();
    bool isPrimary() const { return m_primary; }
    QString lockFilePath() const;
    QString serverName() const;

signals:
    void activationRequested(); // a later start wants the running copy in front

private:
    QString m_title;
    bool m_primary = false;
    int m_lockFd = -1; // holds the lock while open
    QLocalServer *m_server = nullptr;
};
