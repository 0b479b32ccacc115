#pragma once
#include "shell/BackupRestore.h"
#include <QDialog>

class BackupView;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "고객데이터 사본 저장": a backup of the data folder on demand, optionally with a password.
class TFrmBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBackup(QWidget *owner = nullptr);

    BackupView *view;
    QCheckBox *cbPassword;   // "압축 암호 지정"
    QLineEdit *edPassword;   // masked, enabled while the box is ticked
    QPushButton *btnBackupDo; // "압축저장"
    QPushButton *btnClose;    // "닫기"

    // True when the archive was written.
    BackupRestore::BackupResult MakeBackup();
    QString lastArchive() const { return m_lastArchive; }

public slots:
    void btnBackupDoClick();
    void btnCloseClick() { close(); }
    void cbPasswordClick();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void passwordEdited(const QString &text);
    // False after telling the user why the password cannot be used.
    bool passwordAccepted(const QString &password);
    QString m_lastArchive;
    QString m_typedPassword; // the password as last accepted while typed
    bool m_busy = false;
};
