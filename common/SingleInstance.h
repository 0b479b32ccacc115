#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

// One running copy per user and title: the first start holds a lock file and listens on a local
// socket; a later start asks it to come to the front and then ends.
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
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
