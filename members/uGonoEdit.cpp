#include "members/uGonoEdit.h"
#include "common/Dialogs.h"
#include "members/GonoChange.h"
#include "common/KorFont.h"
#include "data/uDm.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmGonoEdit::TFrmGonoEdit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmGonoEdit"));
    buildLayout();
}

void TFrmGonoEdit::buildLayout()
{
    setWindowTitle(QStringLiteral("고객번호변경"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f = KorFont::font(QStringLiteral("굴림체"), 9);
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(223, 140);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setFocusPolicy(Qt::NoFocus);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setMaxLength(20);
    Edit2->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    Edit2->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("변경"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("취소"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmGonoEdit::BitBtn2Click);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("기존번호"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("새번호"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addStretch();
    top->addLayout(buttons);
}

void TFrmGonoEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmGonoEdit::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    Edit1->setText(Dm->DbGomast->fieldByName(QStringLiteral("Gono")).asString());
    Edit2->setFocus();
}

bool TFrmGonoEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Edit2 && e->type() == QEvent::KeyPress)
        return Edit2KeyPress(static_cast<QKeyEvent *>(e));
    return QDialog::eventFilter(watched, e);
}

bool TFrmGonoEdit::Edit2KeyPress(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        BitBtn1->setFocus();
        return true;
    }
    return false;
}

void TFrmGonoEdit::BitBtn1Click()
{
    const QString newGono = Edit2->text();
    switch (GonoChange::checkForm(newGono)) {
    case GonoChange::Form::Empty:
        Dlg::messageDlg(QStringLiteral("새번호를 입력하세요"), Dlg::Type::Warning, Dlg::Ok);
        Edit2->setFocus();
        return;
    case GonoChange::Form::BadForm:
        Dlg::messageDlg(QStringLiteral("새번호는 영문과 숫자로 20자까지 입력하세요"), Dlg::Type::Warning, Dlg::Ok);
        Edit2->setFocus();
        return;
    case GonoChange::Form::Ok:
        break;
    }
    try {
        if (GonoChange::exists(Dm->Database, newGono)) {
            Dlg::messageDlg(QStringLiteral("이미 있는 번호입니다.\r\r다른 번호를 입력하세요"), Dlg::Type::Confirmation, Dlg::Yes);
            Edit2->setFocus();
            return;
        }
        GonoChange::changeMemberNumber(*Dm, newGono, ImagesPath);
        // The entry dialog goes on editing the member.
        Dm->DbGomast->edit();
    } catch (const DbError &e) {
        Dlg::error(e.message());
        return;
    }
    accept();
}

void TFrmGonoEdit::BitBtn2Click() { reject(); }
