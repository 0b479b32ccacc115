#include "shell/uRestore.h"
#include "common/AppState.h"
#include "common/Dialogs.h"
#include "common/DiskSpace.h"
#include "common/KorFont.h"
#include "data/SqliteDb.h"
#include "data/uDm.h"
#include "shell/BackupView.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <sqlite3.h>

namespace {
const QString kRejected = QStringLiteral("복구한 자료에 문제가 있거나, 프로그램 버전과 맞지 않습니다.\r\r구입처에 문의하세요");
}

TFrmRestore::TFrmRestore(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmRestore"));
    setWindowTitle(QStringLiteral("자료 불러오기 "));
    setFont(KorFont::gulim(9));
    resize(540, 440);

    view = new BackupView(QStringLiteral("파일 경로"), this);
    pbExtract = new QProgressBar(this);
    pbExtract->setRange(0, 100);
    pbExtract->setValue(0);
    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    btnOpen = new QPushButton(QStringLiteral("불러오기"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));

    auto *extractRow = new QHBoxLayout;
    extractRow->addWidget(new QLabel(QStringLiteral("풀기 진행"), this));
    extractRow->addWidget(pbExtract, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnQuit);
    auto *root = new QVBoxLayout(this);
    root->addWidget(view, 1);
    root->addLayout(extractRow);
    root->addLayout(buttons);
    root->addWidget(StatusBar);
    setStatus(QStringLiteral("상태 : 불러오기 대기.."));

    connect(btnOpen, &QPushButton::clicked, this, &TFrmRestore::btnOpenClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmRestore::btnQuitClick);
}

QString TFrmRestore::oldProgramMessage()
{
    return QStringLiteral("이전 윈도우용 프로그램(Paradox 테이블)의 자료는 이 프로그램에서 불러올 수 없습니다.\r\r"
                          "사용중인 자료는 바뀌지 않았습니다.");
}

QString TFrmRestore::wrongPasswordMessage()
{
    return QStringLiteral("암호가 맞지 않습니다.\r\r사용중인 자료는 바뀌지 않았습니다.");
}

QString TFrmRestore::unreadableMessage()
{
    return QStringLiteral("압축 파일을 읽을 수 없습니다. 손상되었거나 이 프로그램이 풀 수 없는 방식으로 압축된 파일입니다.\r\r"
                          "사용중인 자료는 바뀌지 않았습니다.");
}

QString TFrmRestore::dataInUseMessage()
{
    return SqliteDb::reasonText(SQLITE_BUSY) + QStringLiteral("\r\r사용중인 자료는 바뀌지 않았습니다.");
}

QString TFrmRestore::filesNotReplacedMessage()
{
    return QStringLiteral("데이터 폴더의 파일을 바꾸지 못했습니다.\r\r사용중인 자료는 바뀌지 않았습니다.");
}

QString TFrmRestore::restoredInUseMessage()
{
    return QStringLiteral("자료는 불러온 자료로 바뀌었지만, 다른 프로그램이 곧바로 데이터 파일을 사용하고 있어 열 수 없습니다.\r\r"
                          "다른 프로그램의 작업이 끝나면 이 프로그램을 다시 시작하세요.");
}

QString TFrmRestore::diskFullMessage(qint64 needed, qint64 available)
{
    return QStringLiteral("디스크 공간이 부족하여 자료를 불러올 수 없습니다.\r\r"
                          "데이터 폴더가 있는 디스크에 %1의 빈 공간이 필요합니다. (남은 공간: %2)\r\r"
                          "사용중인 자료는 바뀌지 않았습니다.")
        .arg(DiskSpace::sizeText(needed), DiskSpace::sizeText(qMax<qint64>(available, 0)));
}

void TFrmRestore::setStatus(const QString &text)
{
    StatusBar->showMessage(text);
    StatusBar->repaint();
}

BackupRestore::BackupResult TFrmRestore::MakeSafetyArchive()
{
    BackupRestore::BackupRequest req;
    req.prefix = QStringLiteral("auto_");
    req.progress = view->progress();
    // Damaged live data is kept as it is: that is what a restore is for, and it is said no more.
    const BackupRestore::BackupResult r = BackupRestore::makeBackup(req);
    if (r.ok)
        m_safetyArchive = r.archive;
    return r;
}

BackupRestore::RestoreResult TFrmRestore::ExtractBackupArchive(const QString &archive)
{
    setStatus(QStringLiteral("상태 : 압축자료 풀기 중....."));
    btnOpen->setEnabled(false); // one restore per opening
    BackupRestore::RestoreRequest req;
    req.archive = archive;
    req.safetyArchive = m_safetyArchive;
    req.askPassword = [](QString &password) {
        password.clear();
        return Dlg::inputQuery(QStringLiteral("암호입력"), QStringLiteral("암호를 입력해주세요"), password, true);
    };
    req.progress = [this](double f) {
        pbExtract->setValue(int(f * 100));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_spaceNeeded = 0;
    return BackupRestore::restoreArchive(req, nullptr, &m_spaceNeeded);
}

void TFrmRestore::btnOpenClick()
{
    if (Dlg::messageDlg(QStringLiteral("기존의 사용중인 모든 자료가 삭제됩니다.\r\r불러오시겠습니까?."),
                        Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) != Dlg::mrYes)
        return;
    const QString archive = Dlg::service().openFileName(windowTitle(), BackupRestore::backupFolder(Dm->Database),
                                                        QStringLiteral("압축 파일 (*.zip *.ZIP)"));
    if (archive.isEmpty())
        return;
    view->showPath(archive);
    view->showEntries(archive);

    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BackupRestore::BackupResult safety = MakeSafetyArchive();
    using R = BackupRestore::RestoreResult;
    const R result = safety.ok ? ExtractBackupArchive(archive) : R::ArchiveFault;
    QApplication::restoreOverrideCursor();
    m_busy = false;

    if (!safety.ok) {
        const QString said = BackupRestore::failureMessage(safety, QStringLiteral("기존데이터 백업중 오류가 발생하였습니다."));
        Dlg::messageDlg(safety.tempNeeded > 0 ? said + QStringLiteral("\r\r사용중인 자료는 바뀌지 않았습니다.") : said,
                        Dlg::Type::Error, Dlg::Ok);
        return;
    }
    switch (result) {
    case R::Restored:
        setStatus(QStringLiteral("상태 : 자료 불러오기 완료....."));
        Dlg::messageDlg(QStringLiteral("불러오기가 완료되었습니다."), Dlg::Type::Information, Dlg::Ok);
        return;
    case R::ArchiveFault:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(QStringLiteral("불러오기중에 오류가 발생하였습니다."), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::WrongPassword:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(wrongPasswordMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::UnreadableArchive:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(unreadableMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::OldProgramArchive:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(oldProgramMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::DataInUse:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(dataInUseMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::DataRejected:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(kRejected, Dlg::Type::Error, Dlg::Ok);
        return;
    case R::DiskFull:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(diskFullMessage(m_spaceNeeded, DiskSpace::available(DataPath)), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::FilesNotReplaced:
        setStatus(QStringLiteral("상태 : 불러오기 대기.."));
        Dlg::messageDlg(filesNotReplacedMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    case R::LiveDataLost:
        // Nothing may be written at close over data that did not open.
        LoggedIn = false;
        Dlg::messageDlg(kRejected, Dlg::Type::Error, Dlg::Ok);
        return;
    case R::RestoredInUse:
        LoggedIn = false;
        setStatus(QStringLiteral("상태 : 자료 불러오기 완료....."));
        Dlg::messageDlg(restoredInUseMessage(), Dlg::Type::Error, Dlg::Ok);
        return;
    }
}

void TFrmRestore::closeEvent(QCloseEvent *e)
{
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TFrmRestore::keyPressEvent(QKeyEvent *e)
{
    if (m_busy)
        return;
    QDialog::keyPressEvent(e);
}
