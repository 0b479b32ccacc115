// Another desk on the same data folder (VANTOREL_HOME), writing as the desk writes. One line on
// stdout after each step, "ERROR <reason>" when a write fails.
//   checkins <stop file> [busy ms]
//                         checks the first member in every few milliseconds ("visit <n>" after
//                         each commit) until the stop file appears; a write waits at most busy ms
//                         for another program's lock (the desk's own wait when not given)
//   hold <stop file>      opens a write transaction ("holding"), commits it when the stop file
//                         appears ("committed"), then stays idle until "<stop file>.again"
//                         appears and writes once more ("written")
//   add <n> [<date>]      adds n members whose names sort before every other ("가가001"...,
//                         numbers from 90001) and, with a date, checks each in on that day
//                         ("added <n>")
//   remove <n>            deletes the n members whose names sort last ("removed <n>")
//   change <stop file> <statement>
//                         runs the statement in a write transaction ("holding") and commits it
//                         when the stop file appears ("committed")
//   script <statements>   runs the statements in one write transaction and commits them ("done")
//   members               the member numbers the desk's member table shows, in number order
//                         ("members <gono> <gono> ...")
//   backup <stop file> <yyyy-MM-ddTHH:mm:ss>
//                         backs up at that time as 자료 백업 does, stopping once the archive is
//                         being written ("writing") until the stop file appears; then
//                         "archive <file>" (or "ERROR <reason>")
//   checkin <gono>        checks the member in once, as the desk's check-in records it ("visit")
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "frontdesk/CheckIn.h"
#include "shell/BackupRestore.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void waitFor(const QString &file)
{
    while (!QFileInfo::exists(file))
        ::usleep(2000);
}

void insertMember(SqliteDb &db, const QString &gono, const QString &name)
{
    db.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)"), {gono, name});
}

// Every check-in is let in: what matters is the write.
CheckIn::Outcome letIn(const CheckIn::Facts &, const QDateTime &)
{
    CheckIn::Outcome o;
    o.record = true;
    return o;
}

int checkIns(TDm &dm, const QString &stop)
{
    Dm->DbGomast->first();
    const QString gono = Dm->DbGomast->fieldByName(QStringLiteral("Gono")).asString();
    for (int n = 1; !QFileInfo::exists(stop); ++n) {
        CheckIn::checkIn(dm.Database, gono, QDateTime::currentDateTime(), letIn);
        say(QStringLiteral("visit %1").arg(n));
        ::usleep(2000);
    }
    return 0;
}

int hold(TDm &dm, const QString &stop)
{
    {
        Transaction t(dm.Database);
        insertMember(dm.Database, QStringLiteral("99100"), QStringLiteral("보류"));
        say(QStringLiteral("holding"));
        waitFor(stop);
        t.commit();
    }
    say(QStringLiteral("committed"));
    waitFor(stop + QStringLiteral(".again"));
    Transaction t(dm.Database);
    insertMember(dm.Database, QStringLiteral("99101"), QStringLiteral("다시"));
    t.commit();
    say(QStringLiteral("written"));
    return 0;
}

int add(TDm &dm, int n, const QString &date)
{
    for (int i = 1; i <= n; ++i) {
        const QString gono = QString::asprintf("9%04d", i);
        {
            Transaction t(dm.Database);
            insertMember(dm.Database, gono, QString::asprintf("가가%03d", i));
            t.commit();
        }
        if (!date.isEmpty())
            CheckIn::checkIn(dm.Database, gono, QDateTime(QDate::fromString(date, Qt::ISODate), QTime(10, 0)), letIn);
    }
    say(QStringLiteral("added %1").arg(n));
    return 0;
}

int remove(TDm &dm, int n)
{
    Transaction t(dm.Database);
    const int gone = dm.Database.exec(
        QStringLiteral("DELETE FROM Gomast WHERE rowid IN (SELECT rowid FROM Gomast ORDER BY Name DESC LIMIT ?)"), {n});
    t.commit();
    say(QStringLiteral("removed %1").arg(gone));
    return 0;
}

int change(TDm &dm, const QString &stop, const QString &statement)
{
    {
        Transaction t(dm.Database);
        dm.Database.exec(statement);
        say(QStringLiteral("holding"));
        waitFor(stop);
        t.commit();
    }
    say(QStringLiteral("committed"));
    return 0;
}

int members(TDm &dm)
{
    Table *m = dm.DbGomast;
    m->setIndexName(QStringLiteral("IGono"));
    QStringList numbers;
    for (m->first(); !m->eof(); m->next())
        numbers << m->fieldByName(QStringLiteral("Gono")).asString();
    say(QStringLiteral("members ") + numbers.join(QLatin1Char(' ')));
    return 0;
}

int script(TDm &dm, const QString &statements)
{
    Transaction t(dm.Database);
    dm.Database.execScript(statements);
    t.commit();
    say(QStringLiteral("done"));
    return 0;
}

class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &at) : m_at(at) {}
    QDateTime now() const override { return m_at; }

private:
    QDateTime m_at;
};

int backup(const QString &stop, const QString &at)
{
    FixedClock clock(QDateTime::fromString(at, Qt::ISODate));
    Clock::setInstance(&clock);
    BackupRestore::BackupRequest req;
    bool told = false;
    req.progress = [&](double) {
        if (std::exchange(told, true))
            return;
        say(QStringLiteral("writing"));
        waitFor(stop);
    };
    const BackupRestore::BackupResult r = BackupRestore::makeBackup(req);
    Clock::setInstance(nullptr);
    say(r.ok ? QStringLiteral("archive ") + r.archive : QStringLiteral("ERROR ") + r.error.simplified());
    return r.ok ? 0 : 1;
}

int checkInOnce(TDm &dm, const QString &gono)
{
    CheckIn::checkIn(dm.Database, gono, QDateTime::currentDateTime(), letIn);
    say(QStringLiteral("visit"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool changing = argc == 4 && std::strcmp(argv[1], "change") == 0;
    const bool listing = argc == 2 && std::strcmp(argv[1], "members") == 0;
    if ((argc < 3 && !changing && !listing) || !Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 2;
    TDm dm;
    Dm = &dm;
    if (argc > 3 && std::strcmp(argv[1], "checkins") == 0)
        dm.Database.setBusyWait(std::atoi(argv[3]));
    const QString stop = listing ? QString() : QString::fromLocal8Bit(argv[2]);
    try {
        if (listing)
            return members(dm);
        if (std::strcmp(argv[1], "script") == 0)
            return script(dm, QString::fromUtf8(argv[2]));
        if (changing)
            return change(dm, stop, QString::fromUtf8(argv[3]));
        if (argc > 3 && std::strcmp(argv[1], "backup") == 0)
            return backup(stop, QString::fromLatin1(argv[3]));
        if (std::strcmp(argv[1], "add") == 0)
            return add(dm, stop.toInt(), argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
        if (std::strcmp(argv[1], "remove") == 0)
            return remove(dm, stop.toInt());
        if (std::strcmp(argv[1], "checkin") == 0)
            return checkInOnce(dm, stop);
        return std::strcmp(argv[1], "hold") == 0 ? hold(dm, stop) : checkIns(dm, stop);
    } catch (const DbError &e) {
        say(QStringLiteral("ERROR ") + e.message().simplified());
        return 1;
    }
}
