#include "shell/uLogIn.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "common/KorFont.h"
#include "common/widgets/CentreOnScreen.h"
#include "shell/Operators.h"
#include "shell/Sntp.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <utility>

bool ShowLogInDialog(QWidget *owner)
{
    TFrmLogIn dlg(owner);
    dlg.FormShow();
    if (!dlg.unusable())
        Dlg::execModal(&dlg);
    if (!LoggedIn) {
        // Nobody is logged in: the previous operator's rights must not linger.
        LoginUserName.clear();
        LoginUserLevel.clear();
    }
    return LoggedIn;
}

bool RunReLogIn(QWidget *owner) { return ShowLogInDialog(owner); }

TFrmLogIn::TFrmLogIn(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmLogIn"));
    buildLayout();
    FormCreate();
}

void TFrmLogIn::buildLayout()
{
    setFont(KorFont::gulim(9));
    setFixedSize(380, 230);

    auto *title = new QLabel(QStringLiteral("반토렐"), this);
    QFont tf = KorFont::gulim(16);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: white;"));

    lblUser = new QLabel(QStringLiteral("사 용 자"), this);
    lblPasswd = new QLabel(QStringLiteral("비밀번호"), this);
    for (QLabel *l : {lblUser, lblPasswd})
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    edtUser = new QComboBox(this);
    edtUser->setObjectName(QStringLiteral("edtUser"));
    edtUser->setEditable(true);
    edtUser->setInsertPolicy(QComboBox::NoInsert);
    edtUser->setEditText(QStringLiteral("선택하세요"));

    edtPasswd = new QLineEdit(this);
    edtPasswd->setObjectName(QStringLiteral("edtPasswd"));
    edtPasswd->setEchoMode(QLineEdit::Password);

    dspStatus = new QLabel(this);
    dspStatus->setObjectName(QStringLiteral("dspStatus"));
    dspStatus->setStyleSheet(QStringLiteral("color: red; background: rgba(255,255,255,200); padding: 2px;"));

    btnLogin = new QPushButton(QStringLiteral("로그인"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter is handled per box, never by a default button.
    for (QPushButton *b : {btnLogin, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        pressOnEnter(b);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(edtUser, 0, 1);
    grid->addWidget(lblPasswd, 1, 0);
    grid->addWidget(edtPasswd, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);
    root->addWidget(title);
    root->addStretch();
    root->addLayout(grid);
    root->addWidget(dspStatus);
    root->addLayout(buttons);

    setTabOrder(edtUser, edtPasswd);
    setTabOrder(edtPasswd, btnLogin);
    setTabOrder(btnLogin, btnCancel);

    edtUser->installEventFilter(this);
    if (edtUser->lineEdit())
        edtUser->lineEdit()->installEventFilter(this);
    edtPasswd->installEventFilter(this);
    connect(btnLogin, &QPushButton::clicked, this, &TFrmLogIn::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmLogIn::btnCancelClick);
}

void TFrmLogIn::FormCreate()
{
    LoggedIn = false;
    // The PC clock decides every date the desk stores; a failed step changes nothing and says
    // nothing.
    Sntp::SyncClockFromTimeServer(IniFileName);
}

void TFrmLogIn::FormShow()
{
    if (m_shown)
        return;
    m_shown = true;

    if (!IniFileName.isEmpty() && NeedUpdateCheck(IniFileName)) {
        auAutoUpgrader.OnBeginUpgrade = [this] { auAutoUpgraderBeginUpgrade(); };
        StartUpdateCheck(auAutoUpgrader);
    }

    const QString initial = InitialMasterPassword(IniFileName);
    const bool open = Dm && Dm->isOpen();
    std::vector<OperatorRow> operators;
    bool reopen = false;
    for (;;) {
        try {
            if (std::exchange(reopen, false)) {
                // Another desk's restore replaced the file this desk opened: the new one is read.
                Dm->DataModuleClose();
                Dm->DataModuleOpen();
            }
            if (open && CreateMasterIfEmpty(Dm->Database, initial))
                dspStatus->setText(QStringLiteral("로그인(초기암호:") + initial + QStringLiteral(")"));
            if (open)
                operators = LoadOperators(Dm->Database);
            break;
        } catch (const DbError &e) {
            if ((e.busy() || e.replaced()) && Schema::askRetryWhileBusy(Engine::databaseFile(DataPath), e.replaced())) {
                reopen = e.replaced();
                continue;
            }
            // A data file that takes no writes: nobody could log in, so the program ends.
            m_unusable = true;
            if (!e.busy() && !e.replaced())
                ShowDbError(QStringLiteral("사용자 정보를 저장할 수 없어 프로그램을 종료합니다."), e);
            return;
        }
    }

    edtUser->clear();
    for (const OperatorRow &op : operators)
        edtUser->addItem(op.name);
    if (edtUser->count() > 0)
        edtUser->setCurrentIndex(0);
}

void TFrmLogIn::btnLoginClick()
{
    OperatorRow row;
    const LogInResult checked = Dm && Dm->isOpen() ? CheckLogIn(Dm->Database, edtUser->currentText(), edtPasswd->text(), &row)
                                                   : LogInResult::UnknownUser;
    switch (checked) {
    case LogInResult::UnknownUser:
        dspStatus->setText(QStringLiteral("등록되지 않은 사용자."));
        return;
    case LogInResult::WrongPassword:
        dspStatus->setText(QStringLiteral("비밀번호가 틀립니다."));
        edtPasswd->clear();
        edtPasswd->setFocus();
        return;
    case LogInResult::Ok:
        break;
    }
    LoginUserName = edtUser->currentText();
    // Every reader of the level sees one of the three words; an unknown one grants the least.
    LoginUserLevel = EffectiveLevel(row.level);
    LoggedIn = true;
    accept();
}

void TFrmLogIn::btnCancelClick() { reject(); }

void TFrmLogIn::auAutoUpgraderBeginUpgrade()
{
    const QFileInfo program(auAutoUpgrader.ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                                 : auAutoUpgrader.ProgramPath);
    BackupFile(program.absolutePath() + QLatin1Char('/'), program.fileName());
}

bool TFrmLogIn::edtUserKeyPress(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    edtPasswd->setFocus();
    return true;
}

bool TFrmLogIn::edtPasswdKeyPress(QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    btnLoginClick();
    return true;
}

bool TFrmLogIn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (watched == edtPasswd)
            return edtPasswdKeyPress(ke);
        if (watched == edtUser || watched == edtUser->lineEdit())
            return edtUserKeyPress(ke);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLogIn::showEvent(QShowEvent *event)
{
    FormShow();
    if (QScreen *s = screen())
        CentreOnScreen(*this, s);
    QDialog::showEvent(event);
    edtPasswd->setFocus();
}

void TFrmLogIn::paintEvent(QPaintEvent *)
{
    // The background picture: a calm gradient with a light band behind the title.
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(28, 74, 128));
    g.setColorAt(1, QColor(66, 140, 190));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, 0, width(), 52), QColor(255, 255, 255, 40));
    p.setPen(QColor(255, 255, 255, 90));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
