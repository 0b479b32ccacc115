#include "cashbook/EntryBoxes.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "cashbook/AccountEntry.h"
#include "data/uDm.h"
#include <QLineEdit>
#include <QWidget>

bool AmountBoxTakes(const QString &text)
{
    return Money::judge(text, Money::Rule{}) == Money::Verdict::Taken;
}

bool ReadAmountBox(QLineEdit *box, double &value)
{
    // A negative amount is a correction and keeps its sign; only the size is bounded.
    const QString why = Money::refusal(box->text(), Money::Rule{}, QStringLiteral("금액"),
                                       QStringLiteral("'%1'은(는) 올바른 금액이 아닙니다.").arg(box->text()), &value);
    if (why.isEmpty())
        return true;
    Dlg::error(why);
    box->setFocus();
    return false;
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

void DropSeparators(QLineEdit *box)
{
    box->setText(box->text().remove(QLatin1Char(',')));
}

void JumpByAccountKind(QWidget *income, QWidget *expense)
{
    Table *g = Dm->DbGaejung;
    switch (JumpByKind(g->hasRow() ? g->fieldByName(QStringLiteral("InorOut")).asString() : QString())) {
    case EntryJump::Income: income->setFocus(); break;
    case EntryJump::Expense: expense->setFocus(); break;
    case EntryJump::Stay: break;
    }
}
