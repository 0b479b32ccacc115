#include "masterdata/MasterEntry.h"
#include "common/Dialogs.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include "common/Money.h"
#include "masterdata/NumberBoxes.h"
#include <QLineEdit>
#include <QPushButton>

TMasterEntryDialog::TMasterEntryDialog(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setFont(KorFont::gulim(9));
}

void TMasterEntryDialog::createButtons()
{
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TMasterEntryDialog::addAmountBox(QLineEdit *edit, const QString &label)
{
    if (!m_numbers)
        m_numbers = new NumberBoxes(this, btnCancel);
    // An empty price is no price, as before.
    m_numbers->add(edit, label, Money::notNegative(), Money::notANumberMessage(QStringLiteral("%1")));
}

bool TMasterEntryDialog::checkAmounts()
{
    return !m_numbers || m_numbers->checkAll();
}

void TMasterEntryDialog::accept()
{
    if (checkAmounts())
        QDialog::accept();
}
