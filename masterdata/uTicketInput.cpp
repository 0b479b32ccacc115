/*
 * Binds the shared price entry dialog to the ticket table, passing three field names and then
 * their captions in the same order.
 */
#include "masterdata/uTicketInput.h"
#include "data/uDm.h"

TFrmTicketInput::TFrmTicketInput(QWidget *parent)
    : TPriceEntryDialog(Dm->DbTicket,
                        {QStringLiteral("ProgramCode"), QStringLiteral("ProgramName"), QStringLiteral("Pay"),
                         QStringLiteral("코드"), QStringLiteral("프로그램명"), QStringLiteral("금액")},
                        parent)
{
    setObjectName(QStringLiteral("FrmTicketInput"));
    setWindowTitle(QStringLiteral("입장권 [추가/수정]"));
}
