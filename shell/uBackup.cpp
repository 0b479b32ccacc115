#include "shell/uBackup.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "shell/BackupRestore.h"
#include "shell/BackupView.h"
#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBackup::TFrmBackup(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmBackup"));
    setWindowTitle(QStringLiteral("고객데이터 사본 저장"));
    setFont(KorFont::gulim(9));
    resize(520, 420);

    view = new BackupView(QStringLiteral("저장 경로"), this);
    cbPassword = new QCheckBox(QStringLiteral("압축 암호 지정"), this);
    cbPassword->setObjectName(QStringLiteral("cbPassword"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setEnabled(false);
    btnBackupDo = new QPushButton(QStringLiteral("압축저장"), this);
    btnBackupDo->setObjectName(QStringLiteral("btnBackupDo"));
    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cbPassword);
    bottom->addWidget(edPassword);
    bottom->addStretch();
    bottom->addWidget(btnBackupDo);
    bottom->addWidget(btnClose);
    auto *root = new QVBoxLayout(this);
    root->addWidget(view, 1);
    root->addWidget(PhotoNote(this));
    root->addLayout(bottom);

    connect(btnBackupDo, &QPushButton::clicked, this, &TFrmBackup::btnBackupDoClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmBackup::btnCloseClick);
    connect(cbPassword, &QCheckBox::clicked, this, &TFrmBackup::cbPasswordClick);
    connect(edPassword, &QLineEdit::textEdited, this, &TFrmBackup::passwordEdited);
}

bool TFrmBackup::passwordAccepted(const QString &password)
{
    const QString problem = BackupRestore::passwordProblem(password);
    if (problem.isEmpty())
        return true;
    Dlg::messageDlg(problem, Dlg::Type::Warning, Dlg::Ok);
    edPassword->setFocus();
    return false;
}

// A character the archive could not keep is refused as it is typed (or pasted).
void TFrmBackup::passwordEdited(const QString &text)
{
    if (passwordAccepted(text))
        m_typedPassword = text;
    else
        edPassword->setText(m_typedPassword);
}

void TFrmBackup::cbPasswordClick() { edPassword->setEnabled(cbPassword->isChecked()); }

BackupRestore::BackupResult TFrmBackup::MakeBackup()
{
    BackupRestore::BackupRequest req;
    req.password = cbPassword->isChecked() ? edPassword->text() : QString();
    const BackupRestore::BackupResult r = view->backUp(req);
    if (r.ok)
        m_lastArchive = r.archive;
    return r;
}

void TFrmBackup::btnBackupDoClick()
{
    // A ticked box with nothing typed would protect nothing.
    if (cbPassword->isChecked() && edPassword->text().isEmpty()) {
        Dlg::messageDlg(QStringLiteral("압축 암호를 입력하세요."), Dlg::Type::Warning, Dlg::Ok);
        edPassword->setFocus();
        return;
    }
    if (cbPassword->isChecked() && !passwordAccepted(edPassword->text()))
        return;
    m_busy = true;
    btnBackupDo->setEnabled(false);
    btnClose->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BackupRestore::BackupResult r = MakeBackup();
    QApplication::restoreOverrideCursor();
    btnBackupDo->setEnabled(true);
    btnClose->setEnabled(true);
    m_busy = false;
    TellBackupOutcome(r, QStringLiteral("고객데이터 사본저장에 실패하였습니다."));
}

void TFrmBackup::closeEvent(QCloseEvent *e)
{
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
