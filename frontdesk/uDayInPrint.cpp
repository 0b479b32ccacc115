/*
 * Lets the user set the persons and amounts of one day-ticket sale in the pending row of DbInout2.
 * The boxes write to the row itself, so the caller reads the result from the table after Accepted.
 * Saving or cancelling the row is left to the caller.
 */
#include "frontdesk/uDayInPrint.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "frontdesk/DayTicket.h"
#include "masterdata/NumberBoxes.h"
#include "masterdata/EntryKeys.h"
#include "masterdata/EntryLayout.h"
#include <QFormLayout>
#include <QPushButton>

TFrmDayInPrint::TFrmDayInPrint(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmDayInPrint"));
    setWindowTitle(QStringLiteral("입장권 출력"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmDayInPrint::buildLayout()
{
    Table *sale = Dm->DbInout2;
    // Each box made here is also registered with m_keys, which therefore has to exist before
    // buildLayout runs.
    auto edit = [this, sale](const QString &field, const char *name) {
        auto *e = new DbEdit(this);
        e->setField(sale, field);
        e->setObjectName(QLatin1String(name));
        m_keys->add(e, EntryKeys::All);
        return e;
    };
    edtGoods = edit(QStringLiteral("SangPumName"), "DBEdit1");
    edtUnitPrice = edit(QStringLiteral("Danga"), "DBEdit2");
    edtQuantity = edit(QStringLiteral("su"), "DBEdit3");
    edtAmount = edit(QStringLiteral("OutPay"), "DBEdit4");
    btnOK = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("프로그램명"), edtGoods);
    form->addRow(QStringLiteral("금    액"), edtUnitPrice);
    form->addRow(QStringLiteral("인 원 수"), edtQuantity);
    form->addRow(QStringLiteral("합계금액"), edtAmount);
    LayOutEntryDialog(this, form, btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &TFrmDayInPrint::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_numbers = new NumberBoxes(this, btnCancel);
    // Persons are whole and at least one; an empty box counts one person when it is left.
    m_numbers->add(edtUnitPrice, QStringLiteral("금액"), Money::notNegative(false), QStringLiteral("금액을 정확히 입력하세요"));
    m_numbers->add(edtQuantity, QStringLiteral("인원수"), Money::atLeastOne(true, true),
                   QStringLiteral("인원수를 정확히 입력하세요"), [this] { edtQuantityExit(); });
    m_numbers->add(edtAmount, QStringLiteral("합계금액"), Money::notNegative(false),
                   QStringLiteral("합계금액을 정확히 입력하세요"));
    resize(318, 243);
}

void TFrmDayInPrint::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    edtQuantity->setFocus();
}

// Takes the persons from the box and the price from the row: Danga 8000 with "3" stores su 3 and
// OutPay 24000. An emptied box stores su 1 and OutPay 8000. If DayTicketTotal refuses the text,
// the row keeps its values.
void TFrmDayInPrint::edtQuantityExit()
{
    Table *sale = Dm->DbInout2;
    qint64 persons = 0;
    double total = 0;
    if (!DayTicketTotal(edtQuantity->text(), sale->fieldByName(QStringLiteral("Danga")).asFloat(), persons, total))
        return;
    sale->fieldByName(QStringLiteral("su")).setAsFloat(double(persons));
    sale->fieldByName(QStringLiteral("OutPay")).setAsFloat(total);
}

void TFrmDayInPrint::btnOkClick()
{
    if (!m_numbers->checkAll())
        return;
    // Only the empty box is recalculated here, so a total typed by hand for a filled quantity
    // stays as it is. It must happen before accept(), since the caller then reads su and OutPay
    // from the row.
    if (edtQuantity->text().trimmed().isEmpty())
        edtQuantityExit(); // confirmed without leaving the emptied box: one person all the same
    accept();
}
