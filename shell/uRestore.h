#pragma once
#include "shell/BackupRestore.h"
#include <QDialog>

class BackupView;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// "자료 불러오기 ": replaces the data with a backup archive, after a safety archive of the data
// as it is. One restore per opening of the window.
class TFrmRestore : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRestore(QWidget *owner = nullptr); // FormCreate

    BackupView *view;          // "파일 경로", the safety archive's two bars, the chosen archive's entries
    QProgressBar *pbExtract;   // "풀기 진행"
    QStatusBar *StatusBar;
    QPushButton *btnOpen;      // "불러오기"
    QPushButton *btnQuit;      // "닫기"

    BackupRestore::BackupResult MakeSafetyArchive();
    BackupRestore::RestoreResult ExtractBackupArchive(const QString &archive);
    QString safetyArchive() const { return m_safetyArchive; }

    static QString oldProgramMessage();
    static QString wrongPasswordMessage();
    static QString unreadableMessage(); // damaged, or packed in a way the program cannot unpack
    static QString dataInUseMessage();  // another program kept writing the data
    static QString restoredInUseMessage(); // restored, but another program took the data at once
    static QString filesNotReplacedMessage(); // the data folder's files could not be replaced
    static QString diskFullMessage(qint64 needed, qint64 available);

public slots:
    void btnOpenClick();
    void btnQuitClick() { close(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void setStatus(const QString &text);
    QString m_safetyArchive;
    qint64 m_spaceNeeded = 0; // of a restore refused for lack of disk space
    bool m_busy = false;
};
