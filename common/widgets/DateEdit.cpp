#include "common/widgets/DateEdit.h"
#include "common/Clock.h"
#include "common/widgets/SelectOnEntry.h"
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
    connect(this, &QLineEdit::textEdited, this, &TDateEdit::showTypedDigitsAsDate);
    // A date typed into the box replaces the one it holds instead of being refused past the
    // tenth character, however the box was entered.
    selectWholeOnEntry(this);
    keepWholeDateWidth();
}

void TDateEdit::keepWholeDateWidth()
{
    // A minimum of its own, so that neither a layout nor a geometry set by its dialog makes the
    // box narrower than a whole date in its font.
    setMinimumWidth(minimumSizeHint().width());
}

void TDateEdit::changeEvent(QEvent *e)
{
    QLineEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        keepWholeDateWidth();
}

QDate TDateEdit::date() const
{
    return Dates::fromText(text().trimmed());
}

void TDateEdit::setDate(const QDate &d)
{
    setText(Dates::toText(d));
}

QDate TDateEdit::digitsDate(const QString &text)
{
    if (text.size() != 8)
        return {};
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return Dates::parse(text);
}

void TDateEdit::showTypedDigitsAsDate(const QString &text)
{
    const QDate d = digitsDate(text);
    if (d.isValid())
        setDate(d);
}

QSize TDateEdit::minimumSizeHint() const
{
    // The line edit's own hint holds room for its widest character besides its frame, margins
    // and the calendar button; a whole date takes the place of that character here: eight of
    // the widest digit, two dashes, the cursor and the two pixels the line edit keeps clear on
    // either side of its text.
    QSize s = QLineEdit::minimumSizeHint();
    const QFontMetrics fm = fontMetrics();
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
    const int date = 8 * digit + 2 * fm.horizontalAdvance(QLatin1Char('-')) + 1 + 2 * 2;
    s.setWidth(std::max(s.width(), s.width() - fm.maxWidth() + date));
    return s;
}

QSize TDateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    s.setWidth(std::max(s.width(), minimumSizeHint().width()));
    return s;
}

QCalendarWidget *TDateEdit::calendarWidget()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        m_calendar->setFirstDayOfWeek(Qt::Sunday);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate &d) {
            m_calendar->hide();
            acceptPicked(d);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            m_calendar->hide();
            acceptPicked(d);
        });
    }
    return m_calendar;
}

void TDateEdit::showCalendar()
{
    QCalendarWidget *calendar = calendarWidget();
    QDate d = Dates::parse(text());
    calendar->setSelectedDate(d.isValid() ? d : Clock::today());
    calendar->adjustSize();
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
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
