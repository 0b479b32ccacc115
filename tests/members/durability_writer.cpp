// Writes to the data folder of VANTOREL_HOME as the desk does, until it is killed.
// Without an argument: check-ins of the one member, and every fifth time a new member number;
// one line on stdout after each commit. With "visits": the check-ins only, a few milliseconds
// apart.
// With "reformat": the telephone re-format as the menu runs it, on a page cache so small that the
// transaction's pages reach the database file long before its commit; halfway through the members
// it prints "halfway" and waits, inside the transaction, to be killed.
// With "locker" and steps on the men's lockers, each written as the locker dialog writes it, then
// one line, "done" or "refused <what the desk would be told>":
//   create    rent <locker> <member number> <name>    takeback <locker> <holder's number>
// With "members" and steps on members, then "done":
//   new <number> <name>        another desk's new member saved under that number, who then checks
//                              in and buys something
//   renumber <number> <new>    the member-number change
// With "fields", a member number and Field=value pairs: another desk's write of those fields of
// that member (an enrolment's period, times and amounts, say) as one user action, then "done".
#include "common/Dialogs.h"
#include "common/Clock.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/UserAction.h"
#include "frontdesk/CheckIn.h"
#include "masterdata/MemberRow.h"
#include "members/GonoChange.h"
#include "members/LockerBoard.h"
#include "members/LockerRental.h"
#include "data/uDm.h"
#include "shell/uDataCleanup.h"
#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Answers the area-code question with "031" and every box with OK.
class Answers : public Dlg::Service
{
public:
    int message(const Dlg::Request &) override { return Dlg::mrOk; }
    bool input(const QString &, const QString &, QString &value, bool) override
    {
        value = QStringLiteral("031");
        return true;
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
};

struct Halfway
{
    qint64 at = 0;
    qint64 seen = 0;
};

void onUpdate(void *state, int op, const char *, const char *table, sqlite3_int64)
{
    auto *h = static_cast<Halfway *>(state);
    if (op != SQLITE_UPDATE || std::strcmp(table, "Gomast") != 0 || ++h->seen < h->at)
        return;
    std::printf("halfway\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

int reformatUntilKilled(TDm &dm)
{
    Answers answers;
    Dlg::setService(&answers);
    dm.Database.execScript(QStringLiteral("PRAGMA cache_size=8;"));
    Halfway h;
    h.at = dm.Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast")).toLongLong() / 2;
    sqlite3_update_hook(dm.Database.handle(), onUpdate, &h);
    RunTelephoneReformat(nullptr);
    std::printf("finished\n");
    std::fflush(stdout);
    Dlg::setService(nullptr);
    return 0;
}

// Every check-in is let in: what matters is the write.
CheckIn::Outcome letIn(const CheckIn::Facts &, const QDateTime &)
{
    CheckIn::Outcome o;
    o.record = true;
    return o;
}

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int lockerSteps(TDm &dm, const QStringList &steps)
{
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < steps.size();) {
        const QString op = steps.value(i);
        const int racaNo = steps.value(i + 1).toInt();
        if (op == QLatin1String("rent")) {
            Lockers::Rental r;
            r.gono = steps.value(i + 2);
            r.name = steps.value(i + 3);
            r.sDate = now.date();
            r.eDate = now.date().addMonths(1);
            r.pay = 20000;
            r.prePay = 5000;
            if (const auto refusal = Lockers::RentLocker(dm.Database, true, racaNo, r, now); refusal != Lockers::Refusal::None) {
                say(QStringLiteral("refused ") + Lockers::refusalText(true, refusal));
                return 1;
            }
            i += 4;
        } else if (op == QLatin1String("create")) {
            Lockers::CreateLockers(dm.Database, *dm.DbRaca);
            i += 1;
        } else if (op == QLatin1String("takeback")) {
            const auto back = Lockers::TakeBackLocker(dm.Database, true, racaNo, steps.value(i + 2), QString(), QString(), now);
            if (back.refusal != Lockers::Refusal::None) {
                say(QStringLiteral("refused ") + Lockers::refusalText(true, back.refusal));
                return 1;
            }
            i += 3;
        } else {
            return 2;
        }
    }
    say(QStringLiteral("done"));
    return 0;
}

void newMember(SqliteDb &db, const QString &gono, const QString &name)
{
    RunUserAction(db, {}, [&] {
        db.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name, Gubun) VALUES (?, ?, '일반회원')"), {gono, name});
    });
    CheckIn::checkIn(db, gono, QDateTime::currentDateTime(), letIn);
    RunUserAction(db, {}, [&] {
        db.exec(QStringLiteral("INSERT INTO Inout (Gono, Name, Gjong, GDate, OutPay) VALUES (?, ?, '매출', ?, 5000)"),
                {gono, name, Dates::toText(QDate::currentDate())});
    });
}

int memberSteps(TDm &dm, const QStringList &steps)
{
    const QString images = qEnvironmentVariable("VANTOREL_HOME") + QStringLiteral("/Images/");
    for (int i = 0; i + 2 < steps.size(); i += 3) {
        if (steps[i] == QLatin1String("new"))
            newMember(dm.Database, steps[i + 1], steps[i + 2]);
        else if (steps[i] == QLatin1String("renumber"))
            GonoChange::changeMemberNumber(dm.Database, FindMemberByNumber(dm.Database, steps[i + 1]).value_or(0),
                                           steps[i + 2], images);
        else
            return 2;
    }
    say(QStringLiteral("done"));
    return 0;
}

int fieldSteps(TDm &dm, const QStringList &args)
{
    QStringList sets;
    QVariantList values;
    for (const QString &pair : args.mid(1)) {
        const qsizetype at = pair.indexOf(QLatin1Char('='));
        if (at <= 0)
            return 2;
        sets << SqliteDb::quoteIdent(pair.left(at)) + QStringLiteral(" = ?");
        values << pair.mid(at + 1);
    }
    RunUserAction(dm.Database, {}, [&] {
        dm.Database.exec(QStringLiteral("UPDATE Gomast SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Gono = ?"),
                         values << args.value(0));
    });
    say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 2;
    TDm dm;
    Dm = &dm;
    if (argc > 1 && std::strcmp(argv[1], "reformat") == 0)
        return reformatUntilKilled(dm);
    if (argc > 1 && std::strcmp(argv[1], "fields") == 0) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        return fieldSteps(dm, args);
    }
    if (argc > 1 && (std::strcmp(argv[1], "locker") == 0 || std::strcmp(argv[1], "members") == 0)) {
        QStringList args;
        for (int i = 2; i < argc; ++i)
            args << QString::fromLocal8Bit(argv[i]);
        try {
            return std::strcmp(argv[1], "locker") == 0 ? lockerSteps(dm, args) : memberSteps(dm, args);
        } catch (const DbError &e) {
            say(QStringLiteral("ERROR ") + e.message().simplified());
            return 1;
        }
    }
    const bool visitsOnly = argc > 1 && std::strcmp(argv[1], "visits") == 0;
    Dm->DbGomast->first();
    const qint64 member = Dm->DbGomast->bookmark();
    QString current = Dm->DbGomast->fieldByName(QStringLiteral("Gono")).asString();
    const QString images = qEnvironmentVariable("VANTOREL_HOME") + QStringLiteral("/Images/");
    for (int i = 1;; ++i) {
        CheckIn::checkIn(dm.Database, current, QDateTime::currentDateTime(), letIn);
        std::printf("visit %d\n", i);
        std::fflush(stdout);
        if (visitsOnly)
            ::usleep(5000); // a busy desk, not a lock held without a pause
        if (!visitsOnly && i % 5 == 0) {
            const QString gono = QStringLiteral("M%1").arg(i);
            GonoChange::changeMemberNumber(dm.Database, member, gono, images);
            current = gono;
            std::printf("gono %s\n", qPrintable(gono));
            std::fflush(stdout);
        }
    }
}
