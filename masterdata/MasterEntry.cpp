#include "masterdata/MasterEntry.h"
#include "common/Dialogs.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include "masterdata/MasterEntry.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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

void TMasterEntryDialog::addAmountBox(QLineEdit *edit)
{
    m_amounts << edit;
    edit->installEventFilter(this);
}

bool TMasterEntryDialog::checkAmount(QLineEdit *edit)
{
    if (Money::parse(edit->text(), true))
        return true;
    m_complaining = true;
    Dlg::error(Money::notANumberMessage(edit->text()));
    m_complaining = false;
    edit->setFocus();
    return false;
}

bool TMasterEntryDialog::checkAmounts()
{
    for (QLineEdit *e : std::as_const(m_amounts))
        if (!checkAmount(e))
            return false;
    return true;
}

void TMasterEntryDialog::accept()
{
    if (checkAmounts())
        QDialog::accept();
}

bool TMasterEntryDialog::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_complaining) {
        auto *edit = qobject_cast<QLineEdit *>(o);
        auto reason = static_cast<QFocusEvent *>(e)->reason();
        // Only a move to another control of this dialog; leaving by "취소" or closing stays free.
        if (edit && m_amounts.contains(edit) && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                                                 || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason)) {
            QTimer::singleShot(0, this, [this, edit, reason] {
                QWidget *now = focusWidget();
                // A click on "적용" checks the amounts itself: one complaint is enough.
                if (m_complaining || !isVisible() || now == btnCancel || (now == btnOk && reason == Qt::MouseFocusReason))
                    return;
                if (!Money::parse(edit->text(), true))
                    checkAmount(edit);
            });
        }
    }
    return QDialog::eventFilter(o, e);
}
