/*
 * Enters new cash-book entries on a DbAccount row that is in insert state. Name and text are bound
 * to that row, while code, date and amounts sit in plain boxes and are joined to it when the entry
 * is posted. Posting stores the entry through the database, then cancels and refreshes the table,
 * so the row serves only as a form. Continuing appends the next row and puts off the balances;
 * saving or cancelling rebuilds them. The state of DbAccount decides whether leaving the code or
 * posting does anything.
 */
#include "cashbook/uAccountInput.h"
#include "common/widgets/OkCancelRow.h"
#include "masterdata/NumberBoxes.h"
#include "data/UserAction.h"
#include "cashbook/AccountEntry.h"
#include "cashbook/CashLedger.h"
#include "cashbook/EntryBoxes.h"
#include "common/Dialogs.h"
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
#include <QPushButton>
#include <QVBoxLayout>

TFrmAccountInPut::TFrmAccountInPut(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmAccountInPut"));
    setWindowTitle(QStringLiteral("출납"));
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmAccountInPut::buildLayout()
{
    Table *a = Dm->DbAccount;
    // Created in tab order; the date comes last.
    edtCode = new QLineEdit(this);
    edtCode->setMaxLength(4); // the code field holds four characters
    // This box and edtText write into the DbAccount row itself. postEntry passes only date and
    // amounts beside the row, so name and text have to be in it by then.
    edtName = new DbEdit(this);
    edtName->setField(a, QStringLiteral("GaejungName"));
    edtText = new DbEdit(this);
    edtText->setField(a, QStringLiteral("InOutText"));
    edtInpay = new QLineEdit(this);
    edtOutpay = new QLineEdit(this);
    btnContinue = new QPushButton(QStringLiteral("계속F8"), this);
    btnOk = new QPushButton(QStringLiteral("저장F9"), this);
    btnCancel = new QPushButton(QStringLiteral("취 소"), this);
    edtGDate = new TDateEdit(this);
    for (QPushButton *b : {btnContinue, btnOk, btnCancel}) {
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    for (QLineEdit *e : {edtInpay, edtOutpay}) {
        e->setAlignment(Qt::AlignRight);
        replaceLoneZeroWhenTyping(e); // "0" after the code is typed over, not typed after
        drawAsAmountBox(e);
    }
    // An amount that is no number may not be left for another box; "취 소" stays free.
    m_numbers = new NumberBoxes(this, btnCancel);
    AddAmountBoxes(*m_numbers, {edtInpay, edtOutpay});

    DBGrid = new DbGrid(this);
    DBGrid->setDataSet(Dm->DbGaejung);
    DBGrid->setColumns({QStringLiteral("GaejungCode"), QStringLiteral("GaejungName"), QStringLiteral("InorOut")});
    // Tab passes over the grid, so the keyboard path stays within the boxes and buttons; a click
    // still gives it the focus for picking.
    DBGrid->setFocusPolicy(Qt::ClickFocus);

    auto *form = new QGridLayout;
    const QString labels[] = {QStringLiteral("월  일"), QStringLiteral("계정코드"), QStringLiteral("계정명"),
                              QStringLiteral("내    용"), QStringLiteral("수입금액"), QStringLiteral("지출금액")};
    // Labels and boxes pair up by index: 0 puts the date on the top row, 3 puts the text on the
    // fourth. This sets only the place on screen; Tab still follows the order of creation.
    QWidget *boxes[] = {edtGDate, edtCode, edtName, edtText, edtInpay, edtOutpay};
    for (int i = 0; i < 6; ++i) {
        form->addWidget(new QLabel(labels[i], this), i, 0);
        form->addWidget(boxes[i], i, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnContinue);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *left = new QVBoxLayout;
    left->addLayout(form);
    left->addStretch(1);
    left->addLayout(buttons);
    auto *box = new QHBoxLayout(this);
    box->addLayout(left, 3);
    box->addWidget(DBGrid, 2);

    connect(edtCode, &QLineEdit::textChanged, this, &TFrmAccountInPut::edtCodeChange);
    connect(DBGrid, &DbGrid::rowActivated, this, &TFrmAccountInPut::DBGridDblClick);
    connect(btnContinue, &QPushButton::clicked, this, &TFrmAccountInPut::btnContinueClick);
    connect(btnOk, &QPushButton::clicked, this, &TFrmAccountInPut::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmAccountInPut::btnCancelClick);

    for (QWidget *w : {static_cast<QWidget *>(edtCode), static_cast<QWidget *>(edtName), static_cast<QWidget *>(edtGDate)})
        m_keys->add(w, EntryKeys::All);
    for (QWidget *w : {static_cast<QWidget *>(edtCode), static_cast<QWidget *>(edtText), static_cast<QWidget *>(edtInpay),
                       static_cast<QWidget *>(edtOutpay), static_cast<QWidget *>(DBGrid)})
        w->installEventFilter(this);
    resize(620, 300);
}

void TFrmAccountInPut::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edtCode->setFocus();
}

// QDialog would answer Escape with reject(), going past btnCancelClick. The row would then stay in
// insert state, and entries already posted would miss their rebuild.
void TFrmAccountInPut::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return; // bound to nothing here
    QDialog::keyPressEvent(e);
}

void TFrmAccountInPut::edtCodeChange()
{
    LookUpAccountCode(*Dm->DbGaejung, edtCode->text(), true);
}

// Takes over the account the look-up or a pick has settled on, and replaces the typed code with
// the one now in the row. Both amounts restart at "0" each time, so they belong after the code.
// Outside insert state, as just after a post, there is no row to fill and nothing happens.
void TFrmAccountInPut::edtCodeExit()
{
    Table *a = Dm->DbAccount;
    if (a->state() != DataSet::dsInsert)
        return;
    TakeAccount(*a, *Dm->DbGaejung);
    edtCode->setText(a->fieldByName(QStringLiteral("GaejungCode")).asString());
    edtInpay->setText(QStringLiteral("0"));
    edtOutpay->setText(QStringLiteral("0"));
}

void TFrmAccountInPut::DBGridDblClick()
{
    edtCodeExit();
    edtText->setFocus();
}

// Stores the entry being typed and tells whether it did. A successful post leaves insert state, so
// a second call stores nothing until a new row is appended.
bool TFrmAccountInPut::postEntry()
{
    Table *a = Dm->DbAccount;
    QString date;
    double in = 0, out = 0;
    if (!m_numbers->checkAll() || !ReadDateBox(edtGDate, date))
        return false;
    in = AmountIn(edtInpay);
    out = AmountIn(edtOutpay);
    if (a->state() != DataSet::dsInsert)
        return false;
    try {
        // If this throws, the row is not cancelled and keeps what was typed, so the user can try
        // again.
        AddEntry(Dm->Database, EntryOnRow(*a, date, in, out));
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("출납 내용을 저장하지 못했습니다."), e);
        return false;
    }
    a->cancel(); // the row was the form; the entry is stored
    a->refresh();
    ++m_posted;
    return true;
}

void TFrmAccountInPut::btnContinueClick()
{
    if (!postEntry())
        return;
    edtCode->setFocus();
    Dm->DbAccount->append();
    // The amounts are left empty here; edtCodeExit puts "0" into them once the code of the new
    // entry is left.
    edtInpay->clear();
    edtOutpay->clear();
}

void TFrmAccountInPut::btnOkClick()
{
    if (!postEntry())
        return;
    try {
        // A failure here is reported, but the dialog closes all the same: the entry is already
        // stored and its row is gone, so another press could not post it.
        RebuildBalances(*Dm->DbAccount);
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("잔액을 다시 계산하지 못했습니다."), e);
    }
    accept();
}

// Drops only the row being typed. After three entries posted with "계속F8" m_posted is 3, so the
// fourth is cancelled and the balances are rebuilt for the three. The result is still a rejection,
// so a caller learns of stored entries from postedCount().
void TFrmAccountInPut::btnCancelClick()
{
    Table *a = Dm->DbAccount;
    if (a->state() == DataSet::dsInsert)
        a->cancel();
    // Entries posted with "계속F8" get their balances now, not at some later rebuild.
    if (m_posted > 0) {
        try {
            RebuildBalances(*a);
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("잔액을 다시 계산하지 못했습니다."), e);
        }
    }
    reject();
}

bool TFrmAccountInPut::eventFilter(QObject *o, QEvent *e)
{
    // Switching to another window or opening a popup does not count as leaving the code. Otherwise
    // coming back from another program would find both amounts reset to "0".
    if (e->type() == QEvent::FocusOut && o == edtCode) {
        // Moving to the grid to pick is not leaving the code: the pick copies by itself.
        if (static_cast<QFocusEvent *>(e)->reason() != Qt::ActiveWindowFocusReason
            && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason)
            edtCodeExit();
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (o == DBGrid && isEnterKey(key)) {
            DBGridDblClick();
            return true;
        }
        if (o == edtText) {
            if (isEnterKey(key) || key == Qt::Key_Down) {
                JumpByAccountKind(edtInpay, edtOutpay);
                return true;
            }
            if (key == Qt::Key_Up) {
                edtCode->setFocus();
                return true;
            }
        }
        // Enter goes to "계속F8" rather than posting at once, which leaves a moment to look the
        // entry over. F8 and F9 are caught here for the amount boxes only.
        if (o == edtInpay || o == edtOutpay) {
            if (key == Qt::Key_Up) {
                edtText->setFocus();
                return true;
            }
            if (isEnterKey(key) || key == Qt::Key_Down) {
                btnContinue->setFocus();
                return true;
            }
            if (key == Qt::Key_F8) {
                btnContinueClick();
                return true;
            }
            if (key == Qt::Key_F9) {
                btnOkClick();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}
