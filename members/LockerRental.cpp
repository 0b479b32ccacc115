#include "members/LockerRental.h"
#include "common/Clock.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"

namespace Lockers {

namespace {

Field f(Table &t, const char *name) { return t.fieldByName(QLatin1String(name)); }

// One row of the locker log as the daily takings read it: a rental carries the rent and the
// deposit, a refund no rent and the deposit as a negative amount.
struct LogRow
{
    QString gubun;
    int racaNo = 0;
    QString gono, name, sDate, eDate;
    double pay = 0, prePay = 0;
};

void appendLog(Table &log, const LogRow &r, const QDateTime &now)
{
    log.append();
    f(log, "Gubun").setAsString(r.gubun);
    f(log, "GDate").setAsString(Dates::toText(now.date()));
    f(log, "GMonth").setAsString(Dates::monthText(now.date()));
    f(log, "Gtime").setAsString(Dates::timeText(now.time()));
    f(log, "RacaNo").setAsInteger(r.racaNo);
    f(log, "Gono").setAsString(r.gono);
    f(log, "Name").setAsString(r.name);
    f(log, "sDate").setAsString(r.sDate);
    f(log, "eDate").setAsString(r.eDate);
    f(log, "Pay").setAsFloat(r.pay);
    f(log, "prePay").setAsFloat(r.prePay);
    log.post();
}

bool findMember(Table &members, const QString &gono)
{
    members.setIndexName(QStringLiteral("IGono"));
    return !gono.isEmpty() && members.findKey({gono});
}

void clearLocker(Table &lockers)
{
    lockers.edit();
    f(lockers, "Status").setAsBoolean(false);
    for (const char *name : {"Gono", "Name", "sDate", "eDate"})
        f(lockers, name).clear();
    f(lockers, "Pay").setAsFloat(0);
    f(lockers, "prePay").setAsFloat(0);
    lockers.post();
}

} // namespace

void RentLocker(Table &lockers, Table &members, Table &log, const Rental &r, const QDateTime &now)
{
    RunUserAction(*lockers.database(), {&lockers, &members, &log}, [&] {
        const int racaNo = f(lockers, "RacaNo").asInteger();
        lockers.edit();
        f(lockers, "Status").setAsBoolean(true);
        f(lockers, "Gono").setAsString(r.gono);
        f(lockers, "Name").setAsString(r.name);
        f(lockers, "sDate").setAsString(Dates::toText(r.sDate));
        f(lockers, "eDate").setAsString(Dates::toText(r.eDate));
        f(lockers, "Pay").setAsFloat(r.pay);
        f(lockers, "prePay").setAsFloat(r.prePay);
        lockers.post();
        // A member gone meanwhile still gets the locker and the log row.
        if (findMember(members, r.gono)) {
            members.edit();
            f(members, "RacaNo").setAsString(QString::number(racaNo));
            members.post();
        }
        appendLog(log, {QStringLiteral("판매"), racaNo, r.gono, r.name, Dates::toText(r.sDate), Dates::toText(r.eDate),
                        r.pay, r.prePay},
                  now);
    });
}

bool LockerMemberExists(Table &lockers, Table &members)
{
    return findMember(members, f(lockers, "Gono").asString());
}

bool TakeBackLocker(Table &lockers, Table &members, Table &log, const QString &sDate, const QString &eDate,
                    const QDateTime &now)
{
    bool found = false;
    RunUserAction(*lockers.database(), {&lockers, &members, &log}, [&] {
        // Read before the locker is cleared: the refund row carries them.
        const LogRow refund{QStringLiteral("환불"), f(lockers, "RacaNo").asInteger(), f(lockers, "Gono").asString(),
                            f(lockers, "Name").asString(), sDate, eDate, 0, -f(lockers, "prePay").asFloat()};
        found = findMember(members, refund.gono);
        if (found) {
            members.edit();
            f(members, "RacaNo").clear();
            members.post();
            if (refund.prePay < 0)
                appendLog(log, refund, now);
        }
        clearLocker(lockers);
    });
    return found;
}

void ChangeLockerDates(Table &lockers, const QDate &sDate, const QDate &eDate)
{
    RunUserAction(*lockers.database(), {&lockers}, [&] {
        lockers.edit();
        f(lockers, "sDate").setAsString(Dates::toText(sDate));
        f(lockers, "eDate").setAsString(Dates::toText(eDate));
        lockers.post();
    });
}

} // namespace Lockers
