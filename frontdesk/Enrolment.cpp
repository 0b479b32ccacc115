#include "frontdesk/Enrolment.h"
#include "common/Clock.h"
#include <QRegularExpression>

QDate ProposeEndDate(const QDate &start, int months)
{
    return start.addMonths(months).addDays(-1);
}

bool NormaliseTime(const QString &text, QString &hhmm)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{2})\\s*$"));
    auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    if (!((h < 24 && min < 60) || (h == 24 && min == 0)))
        return false;
    hhmm = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
    return true;
}
