/*
 * Links the entry dialogs' edit boxes to the money, date and account rules. Amounts are registered
 * with the dialog's NumberBoxes and read back as numbers, dates are normalised before use, and the
 * account's kind picks the next box.
 */
#include "cashbook/EntryBoxes.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "cashbook/AccountEntry.h"
#include "data/uDm.h"
#include "masterdata/NumberBoxes.h"
#include <QLineEdit>
#include <QWidget>

void AddAmountBoxes(NumberBoxes &numbers, std::initializer_list<QLineEdit *> boxes)
{
    for (QLineEdit *box : boxes)
        numbers.add(box, QStringLiteral("금액"), Money::Rule{}, QStringLiteral("'%1'은(는) 올바른 금액이 아닙니다."));
}

double AmountIn(const QLineEdit *box)
{
    // Text that does not parse also reads as 0, so the boxes have to be checked before this value
    // is stored.
    return Money::parse(box->text(), true).value_or(0);
}

bool ReadDateBox(QLineEdit *box, QString &dateText)
{
    QDate d = Dates::parse(box->text());
    if (d.isValid()) {
        dateText = Dates::toText(d);
        return true;
    }
    Dlg::error(QStringLiteral("날짜를 정확히 입력하세요."));
    box->setFocus();
    return false;
}

void JumpByAccountKind(QWidget *income, QWidget *expense)
{
    Table *g = Dm->DbGaejung;
    // An empty account list passes an empty kind, which leaves the focus where it is.
    switch (JumpByKind(g->hasRow() ? g->fieldByName(QStringLiteral("InorOut")).asString() : QString())) {
    case EntryJump::Income: income->setFocus(); break;
    case EntryJump::Expense: expense->setFocus(); break;
    case EntryJump::Stay: break;
    }
}
