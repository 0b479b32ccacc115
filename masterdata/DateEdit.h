#pragma once
#include <QDate>
#include <QLineEdit>

class QCalendarWidget;

// A date box as the desk's dialogs have it: the date is text "yyyy-MM-dd" that may be typed
// (and so may also be empty or wrong: callers check it with IsDateText), with a calendar to pick
// from. A pick sets the text and reports the date.
class TDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDateEdit(QWidget *parent = nullptr);

    QDate date() const; // invalid unless the text is a date
    void setDate(const QDate &d);

public slots:
    void showCalendar();
    // As a pick in the calendar: sets the date and emits acceptDate.
    void acceptPicked(const QDate &d);

signals:
    void acceptDate(const QDate &date);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QCalendarWidget *m_calendar = nullptr;
};
