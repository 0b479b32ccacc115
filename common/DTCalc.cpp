#include "common/DTCalc.h"
#include <cmath>

namespace {

const QDate kEpoch(1899, 12, 30);

// Truncation towards zero, -1 when the value is beyond the 64-bit range (or not a number).
qint64 truncated(long double v)
{
    const long double t = std::trunc(v);
    if (!(t >= -9223372036854775807.0L - 1.0L && t < 9223372036854775808.0L))
        return -1;
    return static_cast<qint64>(t);
}

} // namespace

TDTCalc::TDTCalc(QObject *owner)
    : QObject(owner)
{
    Calculate();
}

double TDTCalc::ToDateTime(const QDateTime &moment)
{
    return double(kEpoch.daysTo(moment.date())) + moment.time().msecsSinceStartOfDay() / 86400000.0;
}

double TDTCalc::ToDateTime(const QDate &date) { return double(kEpoch.daysTo(date)); }

void TDTCalc::SetStartTime(double value)
{
    m_start = value;
    Calculate();
}

void TDTCalc::SetEndTime(double value)
{
    m_end = value;
    Calculate();
}

void TDTCalc::Calculate()
{
    const long double span = static_cast<long double>(m_end) - static_cast<long double>(m_start);
    const long double t = span * 86400000.0L;

    // A whole second often comes out as 999.999..: a truncated value ending in 9 is taken as
    // the shortfall of the next whole millisecond (away from zero, so negative spans match).
    const qint64 ms = truncated(t); // -1 on overflow never ends in 9
    if (ms % 10 == 9)
        m_mseconds = ms + 1;
    else if (ms % 10 == -9)
        m_mseconds = ms - 1;
    else
        m_mseconds = ms;

    const long double secs = t / 1000.0L;
    const long double mins = secs / 60.0L;
    const long double hours = mins / 60.0L;
    m_seconds = truncated(secs);
    m_minutes = truncated(mins);
    m_hours = truncated(hours);
    m_days = truncated(hours / 24.0L);
    m_months = truncated(span / 30.4375L);
    m_years = truncated(span / 365.25L);
}
