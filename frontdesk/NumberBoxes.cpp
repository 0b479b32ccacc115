/*
 * Checks number boxes when the user leaves them and again on demand. Each box is registered with
 * its check, its message and an optional follow-up, and an event filter watches it lose focus. A
 * wrong text brings up the message and returns the focus to the box; a right one runs the
 * follow-up. A shared flag keeps the message itself from setting off another check.
 */
#include "frontdesk/NumberBoxes.h"
#include "common/Dialogs.h"
#include "common/Money.h"
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

NumberBoxes::NumberBoxes(QWidget *window, QWidget *cancelButton)
    : QObject(window), m_window(window), m_cancel(cancelButton)
{
}

void NumberBoxes::add(QLineEdit *box, Check check, const QString &message, std::function<void()> onLeave)
{
    m_boxes.append({box, std::move(check), message, std::move(onLeave)});
    box->installEventFilter(this);
}

const NumberBoxes::Box *NumberBoxes::find(QObject *o) const
{
    for (const Box &b : m_boxes)
        if (b.edit == o)
            return &b;
    return nullptr;
}

void NumberBoxes::refuse(const Box &b)
{
    // The message takes the focus away, and that focus loss must not start a second complaint.
    m_complaining = true;
    Dlg::messageDlg(b.message, Dlg::Type::Information, Dlg::Ok);
    m_complaining = false;
    b.edit->setFocus();
    b.edit->selectAll();
}

// The follow-up runs only after the check passes; a box that was not registered counts as right.
bool NumberBoxes::leave(QLineEdit *box)
{
    const Box *b = find(box);
    if (!b)
        return true;
    if (!b->check(box->text())) {
        refuse(*b);
        return false;
    }
    if (b->onLeave)
        b->onLeave();
    return true;
}

// Stops at the first wrong box in the order of registration and runs no follow-ups.
bool NumberBoxes::checkAll()
{
    for (const Box &b : std::as_const(m_boxes))
        if (!b.check(b.edit->text())) {
            refuse(b);
            return false;
        }
    return true;
}

bool NumberBoxes::isAmount(const QString &text)
{
    return Money::parse(text).has_value();
}

bool NumberBoxes::isPersons(const QString &text)
{
    return Money::parseWhole(text).has_value();
}

bool NumberBoxes::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::FocusOut || m_complaining)
        return QObject::eventFilter(o, e);
    const Box *b = find(o);
    const auto reason = static_cast<QFocusEvent *>(e)->reason();
    // Other reasons, such as switching to another window or opening a popup menu, are not leaving
    // the box and start no check.
    const bool toControl = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
                           || reason == Qt::MouseFocusReason || reason == Qt::OtherFocusReason;
    if (!b || !toControl)
        return QObject::eventFilter(o, e);
    if (b->check(b->edit->text())) {
        if (b->onLeave)
            b->onLeave();
        return QObject::eventFilter(o, e);
    }
    // The complaint waits until the focus has arrived, so that leaving for "취소" stays free.
    QLineEdit *edit = b->edit;
    // Runs once control is back in the event loop, so everything is tested anew: the window may be
    // hidden, the cancel button focused or the text corrected by then.
    QTimer::singleShot(0, this, [this, edit] {
        const Box *box = find(edit);
        if (!box || m_complaining || !m_window->isVisible() || m_window->focusWidget() == m_cancel
            || box->check(edit->text()))
            return;
        refuse(*box);
    });
    return QObject::eventFilter(o, e);
}
