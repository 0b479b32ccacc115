/*
 * Adds stepping by keys and a check on confirming to the date edit. The text is the only state:
 * each method parses it afresh, so a half-typed date simply counts as no date.
 */
#include "common/widgets/DateBox.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include <QKeyEvent>

DateBox::DateBox(QWidget *parent, bool canBeEmpty) : TDateEdit(parent), m_canBeEmpty(canBeEmpty)
{
    if (!m_canBeEmpty)
        setDate(Clock::today());
}

bool DateBox::isEmpty() const { return text().trimmed().isEmpty(); }

QString DateBox::dateText() const { return Dates::toText(Dates::parse(text())); }

bool DateBox::checkTyped()
{
    if (Dates::parse(text()).isValid() || (m_canBeEmpty && isEmpty()))
        return true;
    Dlg::error(Dates::notADateMessage(text().trimmed()));
    setFocus();
    selectAll();
    return false;
}

void DateBox::step(int days)
{
    const QDate d = Dates::parse(text());
    setDate(d.isValid() ? d.addDays(days) : Clock::today());
    selectAll();
}

void DateBox::keyPressEvent(QKeyEvent *e)
{
    // Alt+Down has to reach the base class, which opens the calendar with it; without this test it
    // would step the date back.
    if (!(e->modifiers() & Qt::AltModifier)) {
        switch (e->key()) {
        case Qt::Key_Up: step(1); return;
        case Qt::Key_Down: step(-1); return;
        default: break;
        }
    }
    TDateEdit::keyPressEvent(e);
}
