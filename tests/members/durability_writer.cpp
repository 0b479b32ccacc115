// Writes to the data folder of VANTOREL_HOME as the desk does, until it is killed.
// Without an argument: check-ins of the one member, and every fifth time a new member number;
// one line on stdout after each commit. With "visits": the check-ins only, a few milliseconds
// apart.
// With "reformat": the telephone re-format as the menu runs it, on a page cache so small that the
// transaction's pages reach the database file long before its commit; halfway through the members
// it prints "halfway" and waits, inside the transaction, to be killed.
#include "common/Dialogs.h"
#include "data/Schema.h"
#include "frontdesk/CheckIn.h"
#include "members/GonoChange.h"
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
    const bool visitsOnly = argc > 1 && std::strcmp(argv[1], "visits") == 0;
    Dm->DbGomast->first();
    const qint64 member = Dm->DbGomast->bookmark();
    QString current = Dm->DbGomast->fieldByName(QStringLiteral("Gono")).asString();
    const QString images = qEnvironmentVariable("VANTOREL_HOME") + QStringLiteral("/Images/");
    for (int i = 1;; ++i) {
        CheckIn::recordVisit(dm.Database, current, QDateTime::currentDateTime(), false);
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
