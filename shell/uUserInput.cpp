#include "shell/uUserInput.h"
#include "data/UserAction.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/widgets/OkCancelRow.h"
#include "shell/Operators.h"
#include "data/uDm.h"
#include "shell/uEncode.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUserInput::TFrmUserInput(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmUserInput"));
    setWindowTitle(QStringLiteral("사용자 [등록/수정]"));
    buildLayout();
    // The operator as shown: what "적용" compares with to know what its user changed.
    Table *t = Dm->DbUserList;
    if (t->state() == DataSet::dsEdit)
        m_opened = OperatorRow{0, t->fieldByName(QStringLiteral("dName")).asString(), {},
                               t->fieldByName(QStringLiteral("Level")).asString()};
}

void TFrmUserInput::buildLayout()
{
    setFont(KorFont::gulim(9));
    Table *t = Dm->DbUserList;

    lblName = new QLabel(QStringLiteral("성명"), this);
    lblName->setObjectName(QStringLiteral("Label1"));
    lblLevel = new QLabel(QStringLiteral("사용권한"), this);
    lblLevel->setObjectName(QStringLiteral("Label2"));
    lblPassword = new QLabel(QStringLiteral("비밀번호"), this);
    lblPassword->setObjectName(QStringLiteral("Label3"));
    lblConfirm = new QLabel(QStringLiteral("확인"), this);
    lblConfirm->setObjectName(QStringLiteral("Label4"));
    lblPasswordHint = new QLabel(QStringLiteral("영문,숫자 10자 이내"), this);
    lblPasswordHint->setObjectName(QStringLiteral("Label5"));

    edtName = new DbEdit(this);
    edtName->setObjectName(QStringLiteral("DBEdit1"));
    edtName->setField(t, QStringLiteral("dName"));

    // Only the three level words can be chosen: a typed level would grant unknown rights.
    cboLevel = new DbComboBox(this);
    cboLevel->setObjectName(QStringLiteral("DBComboBox1"));
    cboLevel->setEditable(false);
    cboLevel->addItems({Level::unrestricted(), Level::restricted(), Level::minimal()});
    cboLevel->setField(t, QStringLiteral("Level"));

    edtPw1 = new QLineEdit(this);
    edtPw1->setObjectName(QStringLiteral("edtPw1"));
    edtPw2 = new QLineEdit(this);
    edtPw2->setObjectName(QStringLiteral("edtPw2"));
    for (QLineEdit *e : {edtPw1, edtPw2}) {
        e->setMaxLength(10);
        e->setEchoMode(QLineEdit::Password);
    }

    auto *buttons = OkCancelRow(this, btnOK, btnCancel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        pressOnEnter(b);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(lblName, 0, 0);
    grid->addWidget(edtName, 0, 1);
    grid->addWidget(lblLevel, 1, 0);
    grid->addWidget(cboLevel, 1, 1);
    grid->addWidget(lblPassword, 2, 0);
    grid->addWidget(edtPw1, 2, 1);
    grid->addWidget(lblPasswordHint, 2, 2);
    grid->addWidget(lblConfirm, 3, 0);
    grid->addWidget(edtPw2, 3, 1);

    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    setTabOrder(edtName, cboLevel);
    setTabOrder(cboLevel, edtPw1);
    setTabOrder(edtPw1, edtPw2);
    setTabOrder(edtPw2, btnOK);
    setTabOrder(btnOK, btnCancel);

    for (QWidget *w : std::initializer_list<QWidget *>{edtName, cboLevel, edtPw1, edtPw2})
        w->installEventFilter(this);
    connect(btnOK, &QPushButton::clicked, this, &TFrmUserInput::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmUserInput::btnCancelClick);
}

void TFrmUserInput::btnOKClick()
{
    Table *t = Dm->DbUserList;
    const QString pw1 = edtPw1->text(), pw2 = edtPw2->text();
    if (pw1 != pw2) {
        Dlg::showMessage(QStringLiteral("비밀번호가  일치 하지 않습니다."));
        return;
    }
    // An operator without a password would let anybody in under his name.
    if (pw1.isEmpty() && t->fieldByName(QStringLiteral("Passwd")).asString().isEmpty()) {
        Dlg::showMessage(QStringLiteral("비밀번호를 입력하세요."));
        edtPw1->setFocus();
        return;
    }
    const QString name = t->fieldByName(QStringLiteral("dName")).asString();
    if (name.trimmed().isEmpty()) {
        Dlg::showMessage(QStringLiteral("성명을 입력하세요."));
        edtName->setFocus();
        return;
    }
    const qint64 num = t->state() == DataSet::dsInsert ? 0 : qint64(t->fieldByName(QStringLiteral("Num")).asFloat());
    qint64 saved = 0;
    try {
        // A failed save leaves the dialog on the row as typed.
        switch (SaveOperator(Dm->Database, num, name, t->fieldByName(QStringLiteral("Level")).asString(), pw1, &saved,
                             m_opened ? &*m_opened : nullptr)) {
        case SaveOperatorResult::Saved:
            break;
        case SaveOperatorResult::NameTaken:
            // The log-in finds operators by name without regard to case: a second one could never log in.
            Dlg::showMessage(QStringLiteral("이미 등록된 사용자입니다."));
            edtName->setFocus();
            return;
        case SaveOperatorResult::NoPassword:
            Dlg::showMessage(QStringLiteral("비밀번호를 입력하세요."));
            edtPw1->setFocus();
            return;
        }
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("사용자를 저장하지 못했습니다."), e);
        return;
    }
    // The list shows the operator as saved.
    t->cancel();
    t->refresh();
    t->locate(QStringLiteral("Num"), saved);
    accept();
}

void TFrmUserInput::btnCancelClick()
{
    FormClose();
    reject();
}

void TFrmUserInput::FormClose()
{
    Table *t = Dm ? Dm->DbUserList : nullptr;
    if (t && (t->editing()))
        t->cancel();
}

void TFrmUserInput::done(int r)
{
    QDialog::done(r);
    FormClose();
}

bool TFrmUserInput::enterKeyPress(QObject *, QKeyEvent *e)
{
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
        return false;
    focusNextChild();
    return true;
}

bool TFrmUserInput::arrowKeyDown(QObject *box, QKeyEvent *e)
{
    if (box == cboLevel)
        return false; // the arrows pick a level there
    if (e->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    if (e->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    return false;
}

bool TFrmUserInput::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (enterKeyPress(watched, ke) || arrowKeyDown(watched, ke))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
