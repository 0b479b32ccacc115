#pragma once
#include "shell/BackupRestore.h"
#include <QDialog>

class BackupView;
class QPushButton;
class QTimer;

// "고객 데이터 사본 저장": the unattended backup at close. It starts by itself once it is painted
// and can only be left through "종료" when the work is over.
class TFrmAutoBackup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAutoBackup(QWidget *owner = nullptr); // FormCreate

    BackupView *view;
    QPushButton *btnQuit; // "종료"
    QTimer *Timer;        // 500 ms

    BackupRestore::BackupResult MakeBackup();

public slots:
    void TimerTimer();
    void btnQuitClick() { accept(); }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool m_finished = false;
};
