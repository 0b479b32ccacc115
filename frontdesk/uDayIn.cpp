/*
 * Sells a day ticket from the list in DbTicket. The button, an activated row and Enter all lead to
 * btnPayClick, which appends a row to DbInout2, fills it from the current ticket kind and lets
 * TFrmDayInPrint edit it. Once that dialog is accepted the row is saved, and only then may a
 * ticket be printed. The pending row lives no longer than btnPayClick.
 */
#include "frontdesk/uDayIn.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "data/RowValues.h"
#include "data/uDm.h"
#include "data/UserAction.h"
#include "frontdesk/DayTicket.h"
#include "frontdesk/uDayInPrint.h"
#include "masterdata/EntryKeys.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDayIn::TFrmDayIn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDayIn"));
    setWindowTitle(QStringLiteral("입장권 발매"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmDayIn::buildLayout()
{
    btnPay = new QPushButton(QStringLiteral("판매"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    btnPay->setObjectName(QStringLiteral("btnPay"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without focus on the buttons the keyboard stays with the list, where eventFilter waits for
    // Enter and Escape.
    for (QPushButton *b : {btnPay, btnCancel}) {
        b->setAutoDefault(false); // Enter belongs to the list
        b->setFocusPolicy(Qt::NoFocus);
    }
    DBGridCust = new DbGrid(this);
    DBGridCust->setObjectName(QStringLiteral("DBGridCust"));
    DBGridCust->setDataSet(Dm->DbTicket);
    DBGridCust->setColumns({QStringLiteral("ProgramCode"), QStringLiteral("ProgramName"), QStringLiteral("Pay")});

    auto *top = new QHBoxLayout;
    top->addWidget(btnPay);
    top->addWidget(btnCancel);
    top->addStretch(1);
    auto *box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(DBGridCust, 1);

    connect(btnPay, &QPushButton::clicked, this, &TFrmDayIn::btnPayClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmDayIn::btnCancelClick);
    connect(DBGridCust, &DbGrid::rowActivated, this, &TFrmDayIn::btnPayClick);
    DBGridCust->installEventFilter(this);
    resize(621, 536);
    DBGridCust->setFocus();
}

void TFrmDayIn::btnPayClick()
{
    Table *tickets = Dm->DbTicket;
    Table *sale = Dm->DbInout2;
    if (!tickets->hasRow())
        return;
    // Declared before the guard, so it is destroyed after it: the guard finishes with the row
    // while the dialog bound to that row still exists.
    TFrmDayInPrint dlg(this);
    sale->append();
    const PendingRowGuard pending(*sale); // also when the form or the printer throws
    bool sold = false;
    qint64 saved = 0;
    SoldTicket ticket;
    try {
        FillDayTicketRow(*sale, *tickets, Clock::currentDateTime());
        if (Dlg::execModal(&dlg) == QDialog::Accepted) {
            // The ticket's values are copied while the new row is current, because printing
            // happens after ShowSavedRow, when the table need not stand on this pending row any
            // more.
            ticket = {sale->fieldByName(QStringLiteral("SangPumName")).asString(),
                      sale->fieldByName(QStringLiteral("Danga")).asFloat(),
                      sale->fieldByName(QStringLiteral("su")).asFloat(),
                      sale->fieldByName(QStringLiteral("OutPay")).asFloat()};
            saved = SaveDayTicket(Dm->Database, PendingRowValues(*sale));
            // Reached only if SaveDayTicket did not throw; after a DbError sold stays false and
            // the row is cancelled below.
            sold = true;
        }
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("입장권 판매를 저장하지 못했습니다."), e);
    }
    if (sold)
        ShowSavedRow(*sale, saved);
    else if (sale->editing())
        sale->cancel();
    if (!sold) {
        DBGridCust->setFocus();
        return;
    }
    // The first settings row decides about printing; with no settings row nothing is printed, and
    // the sale still closes the list.
    Table *setup = Dm->DbSetUp;
    setup->first();
    if (!setup->isEmpty() && PrintsDayTicket(setup->fieldByName(QStringLiteral("Printer")).asString()))
        printTicket(ticket);
    accept();
}

void TFrmDayIn::printTicket(const SoldTicket &t)
{
    // The sale is saved already: a ticket that cannot be printed only says so.
    Table *user = Dm->DbUser;
    // The business name comes from the first DbUser row and is left empty if there is none. The
    // clock is read anew, so the ticket carries the time of printing, not the time the row was
    // filled.
    user->first();
    const QString business = user->isEmpty() ? QString() : user->fieldByName(QStringLiteral("Sangho")).asString();
    const auto lines = DayTicketLines(t.name, t.price, t.persons, t.total, business, Clock::currentDateTime());
    TellPrintOutcome(PrintDayTicket(lines), QStringLiteral("입장권"), QStringLiteral("판매 내용은 저장되었습니다."));
}

// Both keys are swallowed after handling, so neither the grid nor the dialog acts on them a second
// time.
bool TFrmDayIn::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGridCust && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (isEnterKey(key)) {
            btnPayClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            btnCancelClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void SellDayTickets(QWidget *owner)
{
    TFrmDayIn dlg(owner);
    Dlg::execModal(&dlg);
}
