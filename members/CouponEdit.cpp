#include "members/CouponEdit.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/StringUtils.h"
#include "data/Table.h"
#include "data/SqliteDb.h"

void SaveEditedCouponSale(Table &sale, Table &member, const QString &saleDate, const QString &expireDate,
                          double oldAmount, double oldCount, const QTime &now)
{
    RunUserAction(*sale.database(), {&sale, &member}, [&] {
        const QDate d = Dates::fromText(saleDate.trimmed());
        sale.edit();
        sale.fieldByName(QStringLiteral("GDate")).setAsString(saleDate);
        sale.fieldByName(QStringLiteral("GMonth")).setAsString(saleDate.left(7));
        sale.fieldByName(QStringLiteral("GWeek")).setAsString(d.isValid() ? KorWeekDay(d) : QString());
        sale.fieldByName(QStringLiteral("GTime")).setAsString(Dates::timeText(now));
        sale.fieldByName(QStringLiteral("ExpireDate")).setAsString(expireDate);
        const double amount = sale.fieldByName(QStringLiteral("OutPay")).asFloat();
        const double count = sale.fieldByName(QStringLiteral("Cnt")).asFloat();
        sale.post();

        const QString gono = member.fieldByName(QStringLiteral("Gono")).asString();
        const QString latest =
            sale.database()->scalar(QStringLiteral("SELECT MAX(ExpireDate) FROM Inout3 WHERE Gono = ?"), {gono}).toString();
        member.edit();
        auto add = [&member](const char *field, double delta) {
            Field f = member.fieldByName(QString::fromLatin1(field));
            f.setAsFloat(f.asFloat() + delta);
        };
        add("OutPay", amount - oldAmount);
        add("OutCount", count - oldCount);
        add("JanCount", count - oldCount);
        member.fieldByName(QStringLiteral("ExpireDate")).setAsString(IsDateText(latest) ? latest : QString());
        member.post();
    });
}
