#include "masterdata/MasterEntry.h"
#include "common/Dialogs.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include "common/Money.h"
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

void TMasterEntryDialog::addAmountBox(QLineEdit *edit, const QString &label)
{
    m_amounts << edit;
    m_labels << label;
    edit->installEventFilter(this);
}

QString TMasterEntryDialog::refusal(QLineEdit *edit) const
{
    // An empty price is no price, as before.
    return Money::refusal(edit->text(), Money::notNegative(), m_labels.value(m_amounts.indexOf(edit)),
                          Money::notANumberMessage(edit->text()));
}

bool TMasterEntryDialog::checkAmount(QLineEdit *edit)
{
    const QString why = refusal(edit);
    if (why.isEmpty())
        return true;
    m_complaining = true;
    Dlg::error(why);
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
                checkAmount(edit);
            });
        }
    }
    return QDialog::eventFilter(o, e);
}
