#pragma once
#include "masterdata/MemberPeriod.h"
#include <QDate>
#include <QString>

// Last day of an enrolment of some months from start: start moved on by calendar months (day
// clamped to the month's length) less one day. 2012-01-31 for 1 month gives 2012-02-28.
QDate ProposeEndDate(const QDate &start, int months);

// A time of day as typed ("6:00", " 6:00", "06:00") as the stored "HH:mm"; "00:00" to "23:59"
// and "24:00" (the end of a day) are times. False for anything else.
bool NormaliseTime(const QString &text, QString &hhmm);
