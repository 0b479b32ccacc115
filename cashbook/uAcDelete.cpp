/*
 * Asks for a period and, once both dates are checked and the question is answered with yes, has
 * DeletePeriod replace its entries by one carry-forward entry. The dialog itself changes no rows;
 * it passes on the dates and refreshes the shared account cursor afterwards.
 */
#include "cashbook/uAcDelete.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "cashbook/CashLedger.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmAcDelete::TFrmAcDelete(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAcDelete"));
    setWindowTitle(QStringLiteral("기간 자료 삭제"));
    setFont(KorFont::gulim(9));
    sdate = new TDateEdit(this);
    eDate = new TDateEdit(this);
    btndelete = new QPushButton(QStringLiteral("삭  제"), this);
    btnCancel = new QPushButton(QStringLiteral("취  소"), this);
    for (QPushButton *b : {btndelete, btnCancel}) {
        // In a QDialog, Enter pressed in a date box would otherwise click an auto-default button,
        // and the first one here deletes.
        b->setAutoDefault(false);
        pressOnEnter(b);
    }

    auto *group = new QGroupBox(QStringLiteral("기간 설정"), this);
    auto *g = new QGridLayout(group);
    g->addWidget(sdate, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("에서"), group), 0, 1);
    g->addWidget(eDate, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("까지"), group), 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btndelete);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addWidget(group);
    box->addLayout(buttons);
    connect(btndelete, &QPushButton::clicked, this, &TFrmAcDelete::btndeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmAcDelete::btnCancelClick);
}

void TFrmAcDelete::btndeleteClick()
{
    for (TDateEdit *d : {sdate, eDate}) {
        // The first box that fails gets the focus and the dialog stays open, so no question is
        // asked until both dates hold.
        if (!IsDateText(d->text())) {
            Dlg::messageDlg(QStringLiteral("기간을 정확히 선택하세요"), Dlg::Type::Warning, Dlg::Ok);
            d->setFocus();
            return;
        }
    }
    if (Dlg::messageDlg(QStringLiteral("선택한 기간의 자료를 삭제합니다.\r\r삭제 할까요?."), Dlg::Type::Confirmation,
                        Dlg::Yes | Dlg::No) == Dlg::mrYes) {
        try {
            // The dates as checked: blanks typed around them play no part.
            DeletePeriod(Dm->Database, sdate->text().remove(QLatin1Char(' ')), eDate->text().remove(QLatin1Char(' ')),
                         Clock::today());
        } catch (const DbError &e) {
            // After a failure the message is shown and the code runs on: the cursor is refreshed
            // and the dialog closes.
            ShowDbError(QStringLiteral("기간 자료를 삭제하지 못했습니다."), e);
        }
        // The delete went through the database and not through this cursor, which has to read its
        // rows again.
        if (Dm->DbAccount->active())
            Dm->DbAccount->refresh();
    }
    // Answering no ends here as well, so an accepted dialog does not tell the caller that anything
    // was deleted.
    accept();
}
