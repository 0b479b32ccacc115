#include "shell/uAutoBackup.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "shell/BackupRestore.h"
#include "shell/BackupView.h"
#include <QLabel>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFrmAutoBackup::TFrmAutoBackup(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmAutoBackup"));
    setWindowTitle(QStringLiteral("고객 데이터 사본 저장"));
    setFont(KorFont::gulim(9));
    resize(520, 400);

    view = new BackupView(QStringLiteral("저장 위치"), this);
    btnQuit = new QPushButton(QStringLiteral("종료"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    btnQuit->setEnabled(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnQuit);
    auto *root = new QVBoxLayout(this);
    root->addWidget(view, 1);
    root->addWidget(PhotoNote(this));
    root->addLayout(bottom);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmAutoBackup::btnQuitClick);

    // The window is painted first; the work starts at the first tick.
    Timer = new QTimer(this);
    Timer->setInterval(500);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &TFrmAutoBackup::TimerTimer);
    Timer->start();
}

BackupRestore::BackupResult TFrmAutoBackup::MakeBackup() { return view->backUp({}); }

void TFrmAutoBackup::TimerTimer()
{
    Timer->stop();
    TellBackupOutcome(MakeBackup(), QStringLiteral("고객 데이터 사본 저장에 실패하였습니다."));
    m_finished = true;
    btnQuit->setEnabled(true);
    btnQuit->setFocus();
}

void TFrmAutoBackup::closeEvent(QCloseEvent *e)
{
    if (m_finished)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void TFrmAutoBackup::keyPressEvent(QKeyEvent *e)
{
    // Esc must not leave the window while the backup runs.
    if (!m_finished)
        return;
    QDialog::keyPressEvent(e);
}
