// Another desk on the same data folder (VANTOREL_HOME), writing as the desk writes. One line on
// stdout after each step, "ERROR <reason>" when a write fails.
//   checkins <stop file> [busy ms]
//                         checks the first member in every few milliseconds ("visit <n>" after
//                         each commit) until the stop file appears; a write waits at most busy ms
//                         for another program's lock (the desk's own wait when not given)
//   hold <stop file>      opens a write transaction ("holding"), commits it when the stop file
//                         appears ("committed"), then stays idle until "<stop file>.again"
//                         appears and writes once more ("written")
#include "common/Dialogs.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/uDm.h"
#include "frontdesk/CheckIn.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

int checkIns(TDm &dm, const QString &stop)
{
    Dm->DbGomast->first();
    const QString gono = Dm->DbGomast->fieldByName(QStringLiteral("Gono")).asString();
    for (int n = 1; !QFileInfo::exists(stop); ++n) {
        CheckIn::recordVisit(dm.Database, gono, QDateTime::currentDateTime(), false);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3 || !Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 2;
    TDm dm;
    Dm = &dm;
    if (argc > 3)
        dm.Database.setBusyWait(std::atoi(argv[3]));
    const QString stop = QString::fromLocal8Bit(argv[2]);
    try {
        return std::strcmp(argv[1], "hold") == 0 ? hold(dm, stop) : checkIns(dm, stop);
    } catch (const DbError &e) {
        say(QStringLiteral("ERROR ") + e.message().simplified());
        return 1;
    }
}
