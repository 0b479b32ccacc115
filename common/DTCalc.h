#pragma once
#include <QDateTime>
#include <QObject>

// Difference between two moments in whole milliseconds, seconds, minutes, hours, days, months
// and years (end minus start, truncated towards zero). Moments are date-time values: days since
// 1899-12-30 with the time of day as the fraction; setting either end recalculates at once.
class TDTCalc : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double StartTime READ StartTime WRITE SetStartTime)
    Q_PROPERTY(double EndTime READ EndTime WRITE SetEndTime)

public:
    explicit TDTCalc(QObject *owner = nullptr);

    // A local date-time (or a date at midnight) as a date-time value.
    static double ToDateTime(const QDateTime &moment);
    static double ToDateTime(const QDate &date);

    double StartTime() const { return m_start; }
    double EndTime() const { return m_end; }
    void SetStartTime(double value);
    void SetEndTime(double value);
    void SetStartTime(const QDateTime &moment) { SetStartTime(ToDateTime(moment)); }
    void SetEndTime(const QDateTime &moment) { SetEndTime(ToDateTime(moment)); }
    void SetStartTime(const QDate &date) { SetStartTime(ToDateTime(date)); }
    void SetEndTime(const QDate &date) { SetEndTime(ToDateTime(date)); }

    // -1 where a value does not fit 64 bits.
    qint64 Years() const { return m_years; }
    qint64 Months() const { return m_months; }
    qint64 Days() const { return m_days; }
    qint64 Hours() const { return m_hours; }
    qint64 Minutes() const { return m_minutes; }
    qint64 Seconds() const { return m_seconds; }
    qint64 MSeconds() const { return m_mseconds; }

private:
    void Calculate();

    double m_start = 0, m_end = 0;
    qint64 m_years = 0, m_months = 0, m_days = 0, m_hours = 0, m_minutes = 0, m_seconds = 0, m_mseconds = 0;
};
