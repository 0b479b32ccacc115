// Writes to the data folder of VANTOREL_HOME as the desk does, until it is killed: check-ins of
// the one member, and every fifth time a new member number. One line on stdout after each commit.
#include "data/Schema.h"
#include "frontdesk/CheckIn.h"
#include "members/GonoChange.h"
#include "data/uDm.h"
#include <QApplication>
#include <QDateTime>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 2;
    TDm dm;
    Dm = &dm;
    Dm->DbGomast->first();
    const QString images = qEnvironmentVariable("VANTOREL_HOME") + QStringLiteral("/Images/");
    for (int i = 1;; ++i) {
        CheckIn::recordVisit(QDateTime::currentDateTime(), false);
        std::printf("visit %d\n", i);
        std::fflush(stdout);
        if (i % 5 == 0) {
            const QString gono = QStringLiteral("M%1").arg(i);
            GonoChange::changeMemberNumber(dm, gono, images);
            std::printf("gono %s\n", qPrintable(gono));
            std::fflush(stdout);
        }
    }
}
