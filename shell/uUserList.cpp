#include "shell/uUserList.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "shell/Operators.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "shell/uUserInput.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmUserList::TFrmUserList(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmUserList"));
    setWindowTitle(QStringLiteral("관리자"));
    buildLayout();
}

void TFrmUserList::buildLayout()
{
    setFont(KorFont::gulim(9));
    resize(420, 320);

    DBGridEh = new DbGrid(this);
    DBGridEh->setObjectName(QStringLiteral("DBGridEh"));
    DBGridEh->setDataSet(Dm->DbUserList);

    auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(Dlg::displayText(hint));
        b->setAutoDefault(false);
        b->setDefault(false);
        pressOnEnter(b); // not the list's Enter (수정)
        return b;
    };
    btnInput = button("btnInput", QStringLiteral("추가"), QStringLiteral("사용자를 추가 합니다.\r\n단축키 : INSERT"));
    btnEdit = button("btnEdit", QStringLiteral("수정"), QStringLiteral("등록된 사용자 정보를 수정합니다.\r\n단축키 : Enter"));
    btnDelete = button("btnDelete", QStringLiteral("삭제"), QStringLiteral("등록된 사용자를 삭제합니다.\r\n단축키 : DELETE "));
    btnQuit = button("btnQuit", QStringLiteral("닫기"), QStringLiteral("프로그램을 종료합니다.\r\n단축키:ESC"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnInput, btnEdit, btnDelete, btnQuit})
        buttons->addWidget(b);

    auto *root = new QVBoxLayout(this);
    root->addWidget(DBGridEh);
    root->addLayout(buttons);

    connect(btnInput, &QPushButton::clicked, this, &TFrmUserList::btnInputClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmUserList::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmUserList::btnDeleteClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmUserList::btnQuitClick);
    connect(DBGridEh, &DbGrid::rowActivated, this, &TFrmUserList::btnEditClick);
}

QString TFrmUserList::currentName() const
{
    Table *t = Dm->DbUserList;
    return t->isEmpty() ? QString() : t->fieldByName(QStringLiteral("dName")).asString();
}

static void refuse(const UserListDecision &d)
{
    if (d.refusal.isEmpty())
        return;
    Dlg::messageDlg(d.refusal, d.refusalIsError ? Dlg::Type::Error : Dlg::Type::Information, Dlg::Ok);
}

void TFrmUserList::runUserInput(bool lockName, bool lockLevel)
{
    const PendingRowGuard pending(*Dm->DbUserList);
    TFrmUserInput dlg(this);
    dlg.edtName->setEnabled(!lockName);
    dlg.cboLevel->setEnabled(!lockLevel);
    Dlg::execModal(&dlg);
    dlg.FormClose();
}

void TFrmUserList::btnInputClick()
{
    const UserListDecision d = DecideUserList(UserListCommand::Add, LoginUserLevel, LoginUserName, currentName(),
                                              Dm->DbUserList->isEmpty());
    if (!d.allowed)
        return refuse(d);
    Table *t = Dm->DbUserList;
    t->append();
    t->fieldByName(QStringLiteral("Level")).setAsString(Level::restricted());
    runUserInput(false, false);
}

void TFrmUserList::btnEditClick()
{
    Table *t = Dm->DbUserList;
    const UserListDecision d = DecideUserList(UserListCommand::Edit, LoginUserLevel, LoginUserName, currentName(),
                                              t->isEmpty());
    if (!d.allowed)
        return refuse(d);
    t->edit();
    runUserInput(d.lockName, d.lockLevel);
}

void TFrmUserList::btnDeleteClick()
{
    Table *t = Dm->DbUserList;
    const UserListDecision d = DecideUserList(UserListCommand::Delete, LoginUserLevel, LoginUserName, currentName(),
                                              t->isEmpty());
    if (!d.allowed)
        return refuse(d);
    if (Dlg::messageDlg(UserListText::confirmDelete(), Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) != Dlg::mrYes)
        return;
    try {
        DeleteOperator(Dm->Database, qint64(t->fieldByName(QStringLiteral("Num")).asFloat()));
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("사용자를 삭제하지 못했습니다."), e);
    }
    t->refresh();
}

void TFrmUserList::btnQuitClick() { reject(); }

bool TFrmUserList::DBGridEhKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Insert: btnInputClick(); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: btnEditClick(); return true;
    case Qt::Key_Delete: btnDeleteClick(); return true;
    case Qt::Key_Escape: btnQuitClick(); return true;
    default: return false;
    }
}

void TFrmUserList::keyPressEvent(QKeyEvent *e)
{
    if (!DBGridEhKeyDown(e))
        QDialog::keyPressEvent(e);
}
