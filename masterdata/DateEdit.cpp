#include "masterdata/DateEdit.h"
#include "common/Clock.h"
#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(10);
    QAction *drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("달력"));
    connect(drop, &QAction::triggered, this, &TDateEdit::showCalendar);
}

QDate TDateEdit::date() const
{
    return Dates::fromText(text().trimmed());
}

void TDateEdit::setDate(const QDate &d)
{
    setText(Dates::toText(d));
}

void TDateEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            m_calendar->hide();
            acceptPicked(d);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            m_calendar->hide();
            acceptPicked(d);
        });
    }
    QDate d = date();
    m_calendar->setSelectedDate(d.isValid() ? d : Clock::today());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}

void TDateEdit::acceptPicked(const QDate &d)
{
    setDate(d);
    setFocus();
    emit acceptDate(d);
}

void TDateEdit::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(e);
}
