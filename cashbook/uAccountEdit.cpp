/*
 * Changes one existing cash-book entry, taken from the row Dm->DbAccount stands on. The boxes are
 * not bound to that row: the first show copies its fields in, and saving reads the boxes back into
 * an EntryChange. That change goes to the database by entry number, then the row's edit is
 * cancelled and RebuildBalances recomputes with progress shown in the dialog's bar. The account
 * grid beside the boxes shows Dm->DbGaejung, the same table the code box searches, so typing and
 * picking share one current row.
 */
#include "cashbook/uAccountEdit.h"
#include "common/widgets/OkCancelRow.h"
#include "masterdata/NumberBoxes.h"
#include "data/UserAction.h"
#include "cashbook/AccountEntry.h"
#include "cashbook/CashLedger.h"
#include "cashbook/EntryBoxes.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "common/widgets/SelectOnEntry.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/EntryKeys.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The key helper is made in the initializer list because buildLayout already adds boxes to it.
TFrmAccountEdit::TFrmAccountEdit(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmAccountEdit"));
    setWindowTitle(QStringLiteral("출납 수정"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmAccountEdit::buildLayout()
{
    edtGDate = new TDateEdit(this);
    edtCode = new QLineEdit(this);
    edtCode->setMaxLength(4); // the code field holds four characters
    edtItems = new QLineEdit(this);
    // The name comes from the account table, not from typing. Read-only blocks the keys, and
    // without a focus policy Tab and clicks pass over the box too.
    edtItems->setReadOnly(true);
    edtItems->setFocusPolicy(Qt::NoFocus);
    edtText = new QLineEdit(this);
    setByteLimit(edtText, 30);
    edtInpay = new QLineEdit(this);
    edtOutPay = new QLineEdit(this);
    // What is typed stays as typed: a text that is no amount is refused when the box is left,
    // as in the entry dialog, never silently changed into another number.
    for (QLineEdit *e : {edtInpay, edtOutPay}) {
        e->setAlignment(Qt::AlignRight);
        replaceLoneZeroWhenTyping(e);
        drawAsAmountBox(e);
    }
    btnOk = new QPushButton(QStringLiteral("저장"), this);
    btnCancel = new QPushButton(QStringLiteral("취 소"), this);
    // It is handed btnCancel, so the buttons have to be created before it, and btnOkClick relies
    // on it to check the amounts.
    m_numbers = new NumberBoxes(this, btnCancel);
    AddAmountBoxes(*m_numbers, {edtInpay, edtOutPay});
    for (QPushButton *b : {btnOk, btnCancel}) {
        // Qt makes push buttons in a dialog auto-default, so Enter in a line edit could press one.
        // Here Enter has to move on from box to box instead.
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    barProgress = new QProgressBar(this);
    barProgress->setTextVisible(false);
    DBGrid = new DbGrid(this);
    DBGrid->setDataSet(Dm->DbGaejung);
    DBGrid->setColumns({QStringLiteral("GaejungCode"), QStringLiteral("GaejungName"), QStringLiteral("InorOut")});

    auto *form = new QGridLayout;
    const QString labels[] = {QStringLiteral("월  일"), QStringLiteral("계정코드"), QStringLiteral("계정명"),
                              QStringLiteral("입출금내용"), QStringLiteral("수입금액"), QStringLiteral("지출금액")};
    QWidget *boxes[] = {edtGDate, edtCode, edtItems, edtText, edtInpay, edtOutPay};
    for (int i = 0; i < 6; ++i) {
        form->addWidget(new QLabel(labels[i], this), i, 0);
        form->addWidget(boxes[i], i, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(barProgress);
    left->addStretch(1);
    left->addLayout(buttons);
    auto *box = new QHBoxLayout(this);
    box->addLayout(left, 3);
    box->addWidget(DBGrid, 2);

    connect(edtCode, &QLineEdit::textChanged, this, &TFrmAccountEdit::edtCodeChange);
    connect(DBGrid, &DbGrid::rowActivated, this, &TFrmAccountEdit::DBGridDblClick);
    connect(btnOk, &QPushButton::clicked, this, &TFrmAccountEdit::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmAccountEdit::btnCancelClick);

    m_keys->add(edtGDate, EntryKeys::All);
    m_keys->add(edtText, EntryKeys::UpDown);
    m_keys->add(edtInpay, EntryKeys::All);
    m_keys->add(edtOutPay, EntryKeys::All);
    // Qt asks the filter installed last first, so the dialog sees the keys of these widgets before
    // any filter installed on them earlier. Keep this after the m_keys calls.
    for (QWidget *w : {static_cast<QWidget *>(edtCode), static_cast<QWidget *>(edtText), static_cast<QWidget *>(edtInpay),
                       static_cast<QWidget *>(edtOutPay), static_cast<QWidget *>(DBGrid)})
        w->installEventFilter(this);
    resize(620, 300);
}

// Showing the dialog again must not copy the row over what has been typed, so the fill is tied to
// m_filled and happens once per dialog object.
void TFrmAccountEdit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_filled)
        FormActivate();
}

void TFrmAccountEdit::FormActivate()
{
    m_filled = true;
    Table *a = Dm->DbAccount;
    // When this changes the box it fires textChanged, so edtCodeChange has looked the entry's code
    // up in the account table before the other boxes are filled.
    edtCode->setText(a->fieldByName(QStringLiteral("GaejungCode")).asString());
    edtGDate->setText(a->fieldByName(QStringLiteral("GDate")).asString());
    edtItems->setText(a->fieldByName(QStringLiteral("GaejungName")).asString());
    edtText->setText(a->fieldByName(QStringLiteral("InOutText")).asString());
    edtInpay->setText(Money::boxText(a->fieldByName(QStringLiteral("Inpay")).asFloat()));
    edtOutPay->setText(Money::boxText(a->fieldByName(QStringLiteral("Outpay")).asFloat()));
    edtCode->setFocus();
}

void TFrmAccountEdit::edtCodeChange()
{
    LookUpAccountCode(*Dm->DbGaejung, edtCode->text(), false);
}

// Picks the grid's current account. Setting a different code runs edtCodeChange at once, so the
// name is read from the row DbGaejung stands on after that look-up. With an empty account table
// both boxes keep their text, and the focus still moves on.
void TFrmAccountEdit::DBGridDblClick()
{
    Table *g = Dm->DbGaejung;
    if (g->hasRow()) {
        edtCode->setText(g->fieldByName(QStringLiteral("GaejungCode")).asString());
        edtItems->setText(g->fieldByName(QStringLiteral("GaejungName")).asString());
    }
    edtText->setFocus();
}

void TFrmAccountEdit::btnOkClick()
{
    EntryChange c;
    // The date is tested first, and a bad one skips the amount check. Either refusal leaves the
    // dialog open with nothing written.
    if (!ReadDateBox(edtGDate, c.date) || !m_numbers->checkAll())
        return;
    c.in = AmountIn(edtInpay);
    c.out = AmountIn(edtOutPay);
    c.code = edtCode->text(); // a code typed but never picked is kept as typed
    c.name = edtItems->text();
    c.text = edtText->text();
    Table *a = Dm->DbAccount;
    try {
        // The entry as the boxes showed it when the dialog opened.
        const EntryChange opened = EntryOnRow(*a, a->fieldByName(QStringLiteral("GDate")).asString(),
                                              a->fieldByName(QStringLiteral("Inpay")).asFloat(),
                                              a->fieldByName(QStringLiteral("Outpay")).asFloat());
        // Num and the opened values are read from the row, so this has to come before the cancel.
        // If it throws, the cancel is skipped: the row and the boxes stay as they were and saving
        // can be tried again.
        ChangeEntry(Dm->Database, a->fieldByName(QStringLiteral("Num")).value().toLongLong(), c, &opened);
        a->cancel(); // the row only named the entry
        RebuildBalances(*a, [this](int done, int total) {
            // The maximum goes first because QProgressBar ignores a value outside its range. With
            // the default range of 0 to 100, step 120 of 250 would not show.
            barProgress->setMaximum(total);
            barProgress->setValue(done);
        });
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("출납 내용을 저장하지 못했습니다."), e);
        return;
    }
    accept();
}

// Carries Enter from the code to the grid, from the grid through the pick to the text, and from
// the text to an amount box. Returning true swallows the key, so the widget does not act on it as
// well.
bool TFrmAccountEdit::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (o == edtCode && isEnterKey(key)) {
            DBGrid->setFocus();
            return true;
        }
        if (o == DBGrid && isEnterKey(key)) {
            DBGridDblClick();
            return true;
        }
        if (o == edtText && isEnterKey(key)) {
            JumpByAccountKind(edtInpay, edtOutPay);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
