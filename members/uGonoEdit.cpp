/*
 * Asks for a new member number and hands it to GonoChange::changeMemberNumber with a callback that
 * posts the caller's member row. The cursor belongs to the caller and may be inserting, editing or
 * browsing, so the click works out from its state which stored row is meant. After a change the
 * row is reread and put back into edit state before the dialog accepts. An empty or badly formed
 * number, a taken one or a database error leaves the dialog open.
 */
#include "members/uGonoEdit.h"
#include "data/UserAction.h"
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

// The cursor is only borrowed: it must stay valid as long as the dialog, and it must already stand
// on the member, since nothing here looks one up.
TFrmGonoEdit::TFrmGonoEdit(Table *member, QWidget *owner) : QDialog(owner), m_member(member)
{
    setObjectName(QStringLiteral("FrmGonoEdit"));
    buildLayout();
}

void TFrmGonoEdit::buildLayout()
{
    setWindowTitle(QStringLiteral("고객번호변경"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f = KorFont::font(QStringLiteral("굴림체"), 9);
    // A QFont holds either a point size or a pixel size; the one set last counts, so the text is
    // 13 pixels high inside the fixed 223 by 140 window.
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(223, 140);

    edtOldNo = new QLineEdit(this);
    edtOldNo->setObjectName(QStringLiteral("Edit1"));
    edtOldNo->setReadOnly(true);
    edtOldNo->setFocusPolicy(Qt::NoFocus);
    edtNewNo = new QLineEdit(this);
    edtNewNo->setObjectName(QStringLiteral("Edit2"));
    edtNewNo->setMaxLength(20);
    edtNewNo->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText);
    // The filter sees Enter before the dialog does, which would otherwise press its default button
    // while the number is still being typed.
    edtNewNo->installEventFilter(this);

    btnChange = new QPushButton(QStringLiteral("변경"), this);
    btnChange->setObjectName(QStringLiteral("BitBtn1"));
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnCancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(btnChange, &QPushButton::clicked, this, &TFrmGonoEdit::btnChangeClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmGonoEdit::btnCancelClick);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("기존번호"), this), 0, 0);
    grid->addWidget(edtOldNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("새번호"), this), 1, 0);
    grid->addWidget(edtNewNo, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnChange);
    buttons->addWidget(btnCancel);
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
    // A window can be shown more than once; a second pass would read the number again and pull the
    // focus away.
    if (m_activated)
        return;
    m_activated = true;
    edtOldNo->setText(m_member->fieldByName(QStringLiteral("Gono")).asString());
    edtNewNo->setFocus();
}

bool TFrmGonoEdit::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == edtNewNo && e->type() == QEvent::KeyPress)
        return edtNewNoKeyPress(static_cast<QKeyEvent *>(e));
    return QDialog::eventFilter(watched, e);
}

bool TFrmGonoEdit::edtNewNoKeyPress(QKeyEvent *e)
{
    // Enter only moves on to the change button. Returning true swallows the key, so the same
    // stroke cannot also start the change.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        btnChange->setFocus();
        return true;
    }
    return false;
}

void TFrmGonoEdit::btnChangeClick()
{
    const QString newGono = edtNewNo->text();
    // The form is judged before the cursor or the database is touched, so a refusal here has
    // nothing to undo.
    switch (GonoChange::checkForm(newGono)) {
    case GonoChange::Form::Empty:
        Dlg::messageDlg(QStringLiteral("새번호를 입력하세요"), Dlg::Type::Warning, Dlg::Ok);
        edtNewNo->setFocus();
        return;
    case GonoChange::Form::BadForm:
        Dlg::messageDlg(QStringLiteral("새번호는 영문과 숫자로 20자까지 입력하세요"), Dlg::Type::Warning, Dlg::Ok);
        edtNewNo->setFocus();
        return;
    case GonoChange::Form::Ok:
        break;
    }
    // The member being typed: its stored row, or none yet for a new member. Its typed values
    // are saved with the new number.
    Table *members = m_member;
    // A row being inserted has no stored row yet, so its bookmark is not asked for and 0 is passed
    // instead.
    const bool adding = members->state() == DataSet::dsInsert;
    const qint64 row = adding ? 0 : members->bookmark();
    Field gonoField = members->fieldByName(QStringLiteral("Gono"));
    Field imgField = members->fieldByName(QStringLiteral("imgpath"));
    // Both old values are kept because the callback below overwrites them and a failure has to
    // bring them back.
    const QString oldGono = gonoField.asString();
    const QString oldImg = imgField.asString();
    GonoChange::Outcome out;
    try {
        // The callback posts the typed row from inside the change. It holds the locals by
        // reference, so it may run only during this call.
        out = GonoChange::changeMemberNumber(Dm->Database, row, newGono, ImagesPath, [&](const QString &imgpath) {
            // Only a browsing cursor needs edit(); one in insert or edit state already holds the
            // user's typed values.
            if (members->state() == DataSet::dsBrowse)
                members->edit();
            gonoField.setAsString(newGono);
            // The path handed in is taken for a stored member only; a new member's row keeps the
            // imgpath it has.
            if (!adding)
                imgField.setAsString(imgpath);
            members->post();
        });
    } catch (const DbError &e) {
        // Nothing was stored: the row being typed keeps its old number.
        if (members->editing()) {
            // The post did not go through, so the row is still open: only these two fields go back
            // and the other typed values stay.
            gonoField.setAsString(oldGono);
            imgField.setAsString(oldImg);
        } else {
            members->refresh();
        }
        ShowDbError(QStringLiteral("회원번호를 바꾸지 못했습니다."), e);
        return;
    }
    if (out.taken) {
        Dlg::messageDlg(QStringLiteral("이미 있는 번호입니다.\r\r다른 번호를 입력하세요"), Dlg::Type::Confirmation, Dlg::Yes);
        edtNewNo->setFocus();
        return;
    }
    try {
        // The photo's name as finally stored, and the lockers, which are not details of the member.
        members->refresh();
        // A locker table in the middle of an edit is passed over, since rereading is meant for
        // browsing cursors only.
        for (Table *t : {Dm->DbRaca, Dm->DbRaca1})
            if (t && t->active() && t->state() == DataSet::dsBrowse)
                t->refresh();
        // The entry dialog goes on editing the member.
        members->edit();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("회원번호를 바꾸지 못했습니다."), e);
        return;
    }
    accept();
}

void TFrmGonoEdit::btnCancelClick() { reject(); }
