#pragma once
#include <QObject>
#include <QString>

// A day of the Korean lunar calendar.
struct LunarDay
{
    int year = 0, month = 0, day = 0;
    bool intercalary = false; // the day lies in a leap month
    bool largeMonth = false;  // its month has 30 days
};

// Solar (Gregorian) 1881-01-30 .. 2051-02-10 to lunar. On failure returns false and, when
// asked, the message the user sees.
bool SolarToLunar(int year, int month, int day, LunarDay &out, QString *error = nullptr);
// Lunar years 1881..2050 to solar; leap asks for the leap month that follows `month`.
bool LunarToSolar(int year, int month, int day, bool leap, int &solarYear, int &solarMonth,
                  int &solarDay, QString *error = nullptr);

// Non-visual converter the dialogs own: set SolarDate and read the lunar side, or set
// IntercalaryMoon and then LunarDate and read SolarDate. Dates are "yyyy-MM-dd" texts.
// A failed conversion shows its message in an error box and leaves the result empty.
class TSolarLunar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SolarDate READ SolarDate WRITE SetSolarDate)
    Q_PROPERTY(QString WeekDayStr READ WeekDayStr)
    Q_PROPERTY(QString LunarDate READ LunarDate WRITE SetLunarDate)
    Q_PROPERTY(bool IntercalaryMoon READ IntercalaryMoon WRITE SetIntercalaryMoon)
    Q_PROPERTY(bool LargeMonthBool READ LargeMonthBool)

public:
    // Starts on today's date (from Clock), which runs one conversion.
    explicit TSolarLunar(QObject *owner = nullptr);

    QString SolarDate() const { return m_solarDate; }
    void SetSolarDate(const QString &value);
    QString WeekDayStr() const { return m_weekDayStr; }
    QString LunarDate() const { return m_lunarDate; }
    void SetLunarDate(const QString &value);
    bool IntercalaryMoon() const { return m_intercalaryMoon; }
    void SetIntercalaryMoon(bool value);
    bool LargeMonthBool() const { return m_largeMonth; }

signals:
    void OnChange(); // after every successful conversion

private:
    QString m_solarDate, m_weekDayStr, m_lunarDate;
    bool m_intercalaryMoon = false;
    bool m_largeMonth = false;
};
