/*
 * Guards a set of line edits by watching their focus-out events and judging each text with its
 * Money rule. add() records a box and installs the filter; eventFilter() runs the leave action of
 * a good text at once and defers the message for a bad one. leave() and checkAll() make the same
 * judgement on request and answer right away. While a message is open, m_complaining keeps the
 * focus changes it causes from starting another.
 */
#include "masterdata/NumberBoxes.h"
#include "common/Dialogs.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

NumberBoxes::NumberBoxes(QWidget *window, QWidget *cancelButton)
    : QObject(window), m_window(window), m_cancel(cancelButton)
{
}

void NumberBoxes::add(QLineEdit *box, const QString &label, const Money::Rule &rule, const QString &notANumber,
                      std::function<void()> onLeave)
{
    m_boxes.append({box, label, rule, notANumber, std::move(onLeave)});
    box->installEventFilter(this);
}

const NumberBoxes::Box *NumberBoxes::find(QObject *o) const
{
    for (const Box &b : m_boxes)
        if (b.edit == o)
            return &b;
    return nullptr;
}

QString NumberBoxes::refusal(const Box &b, const QString &text)
{
    return Money::refusal(text, b.rule, b.label, b.notANumber);
}

void NumberBoxes::refuse(const Box &b, const QString &message)
{
    // The message window takes the focus itself, and without the flag that could raise a second
    // complaint about the same box.
    m_complaining = true;
    Dlg::messageDlg(message, Dlg::Type::Information, Dlg::Ok);
    m_complaining = false;
    b.edit->setFocus();
    b.edit->selectAll();
}

bool NumberBoxes::leave(QLineEdit *box)
{
    const Box *b = find(box);
    if (!b)
        return true;
    const QString why = refusal(*b, box->text());
    if (!why.isEmpty()) {
        refuse(*b, why);
        return false;
    }
    if (b->onLeave)
        b->onLeave();
    return true;
}

bool NumberBoxes::checkAll()
{
    // Stops at the first bad box in the order they were added; leave actions are not run here.
    for (const Box &b : std::as_const(m_boxes)) {
        const QString why = refusal(b, b.edit->text());
        if (!why.isEmpty()) {
            refuse(b, why);
            return false;
        }
    }
    return true;
}

bool NumberBoxes::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::FocusOut || m_complaining)
        return QObject::eventFilter(o, e);
    const Box *b = find(o);
    const auto reason = static_cast<QFocusEvent *>(e)->reason();
    // Other reasons, such as switching to another window or opening a popup, are no departure from
    // the box. OtherFocusReason is what a plain setFocus() call gives.
    const bool toControl = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                           || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
    if (!b || !toControl)
        return QObject::eventFilter(o, e);
    // Judged as typed: the box is about to show its field again.
    const QString typed = b->edit->text();
    const QString why = refusal(*b, typed);
    if (why.isEmpty()) {
        if (b->onLeave)
            b->onLeave();
        return QObject::eventFilter(o, e);
    }
    // The complaint waits until the focus has arrived, so that leaving for "취소" stays free.
    QLineEdit *edit = b->edit;
    // The box is looked up again by its edit, so no pointer into m_boxes is held until the timer
    // fires.
    QTimer::singleShot(0, this, [this, edit, why] {
        const Box *box = find(edit);
        // Back in the box: a confirmation has told the user already.
        if (!box || m_complaining || !m_window->isVisible() || m_window->focusWidget() == m_cancel
            || m_window->focusWidget() == edit)
            return;
        refuse(*box, why);
    });
    return QObject::eventFilter(o, e);
}
