#pragma once
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date box as the desk's dialogs have it: the date is text "yyyy-MM-dd" that may be typed
// (and so may also be empty or wrong: callers check it with IsDateText), with a calendar to pick
// from. A pick sets the text and reports the date. Eight digits typed in a row ("20261130") that
// make a date are shown at once the way the box shows dates ("2026-11-30"), so what the callers
// read and store is the date as shown. Entering the box selects its text, so a date typed over
// it replaces it.
class TDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    QDate date() const; // invalid unless the text is a date
    void setDate(const QDate &d);
    QCalendarWidget *calendarWidget(); // the drop-down calendar (weeks from Sunday)
    // Never narrower than a whole date beside the calendar button.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    // The date eight digits typed in a row make ("20261130"); invalid for any other text.
    static QDate digitsDate(const QString &text);

public slots:
    void showCalendar();
    // As a pick in the calendar: sets the date and emits acceptDate.
    void acceptPicked(const QDate &d);

signals:
    void acceptDate(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void showTypedDigitsAsDate(const QString &text);
    void keepWholeDateWidth();
    QCalendarWidget *m_calendar = nullptr;
};
