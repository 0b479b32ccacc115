#include "common/ThisYearBirthday.h"
#include "common/CommonUtils.h"
#include "common/SolarLunar.h"

namespace {
const QString kSolar = QStringLiteral("양");
const QString kLunar = QStringLiteral("음");
} // namespace

ThisYearBirthday CalcThisYearBirthday(const QString &birthDay, const QString &em, int year,
                                      TSolarLunar &converter)
{
    ThisYearBirthday r;
    if (!IsDateText(birthDay))
        return r;
    // IsDateText overlooks blanks; the parts are read from the date without them.
    QString date;
    for (QChar c : birthDay)
        if (!c.isSpace())
            date += c;
    const QString y = QString::number(year).rightJustified(4, QLatin1Char('0'));
    const QString md = date.mid(4, 6); // "-MM-DD"
    r.valid = true;
    if (em == kLunar) {
        converter.SetLunarDate(y + md);
        QString solar = converter.SolarDate();
        if (solar > y + QStringLiteral("-12-31")) {
            converter.SetLunarDate(QString::number(year - 1).rightJustified(4, QLatin1Char('0')) + md);
            solar = converter.SolarDate();
        }
        r.dateKnown = true;
        r.yBirthDay = solar;
    } else if (em == kSolar) {
        r.dateKnown = true;
        r.yBirthDay = y + md;
    }
    r.nai = year - date.left(4).toInt() + 1;
    return r;
}
