/*
 * Adds an empty state to QDateEdit by letting one date stand for no date. isEmpty(), clear() and
 * dateText() translate between the two, and the key, mouse and wheel handlers put today in its
 * place before editing starts. A box built with canBeEmpty false has no such state and starts with
 * today.
 */
#include "masterdata/DateBox.h"
#include "common/Clock.h"
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QLineEdit>

namespace {
// The empty box holds this date and shows a blank in its place.
const QDate kEmpty(1900, 1, 1);
}

DateBox::DateBox(QWidget *parent, bool canBeEmpty) : QDateEdit(parent), m_canBeEmpty(canBeEmpty)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    setMinimumDate(kEmpty);
    if (m_canBeEmpty) {
        // Qt shows this text while the date equals the minimum, so kEmpty must stay the minimum.
        // An empty string would switch the feature off, hence the blank.
        setSpecialValueText(QStringLiteral(" "));
        setDate(kEmpty);
    } else {
        // The minimum moves to 1900-01-02, so kEmpty cannot be entered.
        setMinimumDate(kEmpty.addDays(1));
        setDate(Clock::today());
    }
}

bool DateBox::isEmpty() const { return m_canBeEmpty && date() == kEmpty; }

void DateBox::clear()
{
    if (m_canBeEmpty)
        setDate(kEmpty);
}

QString DateBox::dateText() const { return isEmpty() ? QString() : Dates::toText(date()); }

void DateBox::startFromToday()
{
    setDate(Clock::today());
    setSelectedSection(QDateTimeEdit::YearSection);
}

void DateBox::keyPressEvent(QKeyEvent *e)
{
    if (m_canBeEmpty) {
        const int k = e->key();
        const bool wholeSelected = lineEdit()->selectedText() == lineEdit()->text();
        if ((k == Qt::Key_Delete || k == Qt::Key_Backspace) && (wholeSelected || isEmpty())) {
            clear();
            return;
        }
        const bool digit = k >= Qt::Key_0 && k <= Qt::Key_9;
        const bool stepping = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown;
        // A digit goes on to QDateEdit below and edits the year of today's date.
        if (isEmpty() && (digit || stepping)) {
            startFromToday();
            if (stepping)
                return; // today is the first step
        }
    }
    QDateEdit::keyPressEvent(e);
}

void DateBox::mousePressEvent(QMouseEvent *e)
{
    // The calendar of an empty box would open in 1900.
    if (isEmpty())
        startFromToday();
    QDateEdit::mousePressEvent(e);
}

void DateBox::wheelEvent(QWheelEvent *e)
{
    if (isEmpty()) {
        startFromToday();
        e->accept();
        return;
    }
    QDateEdit::wheelEvent(e);
}
