// bench_lockers: how long the member screen takes to show a full locker board page: 1,620 men's
// lockers, every one rented to a member, among a member table of the given size. Times the
// page's one query alone and the whole redraw of the board (query, cell texts, paint) on the
// real screen, offscreen, for every page, and paging "보기-->>" through all six.
//
//   bench_lockers [home] [--members N] [--runs N]
//
// home: an empty folder to work in (a temporary one when left out); it is filled and kept.
#include "BenchSupport.h"
#include "data/Schema.h"
#include "data/uDm.h"
#include "common/AppState.h"
#include "members/LockerBoard.h"
#include "members/uCustomer.h"
#include "members/LockerBoardTab.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void fill(int members)
{
    SqliteDb &db = Dm->Database;
    Transaction tx(db);
    for (int i = 1; i <= members; ++i)
        db.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name, Sex, RacaNo) VALUES (?, ?, '남', ?)"),
                {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("회원%1").arg(i),
                 i <= Lockers::kCount ? QVariant(QString::number(i)) : QVariant()});
    for (int n = 1; n <= Lockers::kCount; ++n)
        db.exec(QStringLiteral("INSERT INTO Raca (RacaNo, Gono, Name, sDate, eDate, Pay, prePay, Status) "
                               "VALUES (?, ?, ?, '2026-12-01', '2027-02-28', 30000, 10000, 1)"),
                {n, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("회원%1").arg(n)});
    tx.commit();
    for (Table *t : Dm->tables())
        t->refresh();
}

void report(const char *what, std::vector<double> ms)
{
    const Bench::Summary s = Bench::summarize(std::move(ms));
    std::printf("%-34s n=%4d  median %7.3f ms  p95 %7.3f ms  max %7.3f ms\n", what, s.n, s.median, s.p95, s.max);
}

} // namespace

int main(int argc, char **argv)
{
    Bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times showing a full locker board of the member screen."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("an empty folder to work in (default: temporary)"));
    QCommandLineOption membersOpt(QStringLiteral("members"), QStringLiteral("members (default 100000)"), QStringLiteral("N"),
                                  QStringLiteral("100000"));
    QCommandLineOption runsOpt(QStringLiteral("runs"), QStringLiteral("redraws per page (default 50)"), QStringLiteral("N"),
                               QStringLiteral("50"));
    p.addOptions({membersOpt, runsOpt});
    p.process(app);
    QTemporaryDir temp;
    const QString home = p.positionalArguments().value(0, temp.path());
    if (!Bench::useHome(home, "bench_lockers"))
        return 1;
    Bench::ConsoleDialogs dialogs;
    Bench::FixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    Dm = new TDm();
    LoginUserLevel = QStringLiteral("제한없음");
    const int members = qMax(Lockers::kCount, p.value(membersOpt).toInt());
    const int runs = qMax(1, p.value(runsOpt).toInt());
    fill(members);
    std::printf("%d members, %d men's lockers in use\n", members, Lockers::kCount);

    std::vector<double> query, redraw, paging;
    {
        TFrmCustomer screen;
        screen.resize(1280, 900);
        screen.pages()->setCurrentWidget(screen.manLockers());
        screen.setAttribute(Qt::WA_DontShowOnScreen);
        screen.QWidget::show();
        QCoreApplication::processEvents();
        for (int r = 0; r < runs; ++r) {
            for (int page = 0; page < Lockers::kPages; ++page) {
                int64_t t = Bench::nowNs();
                const QVector<QString> texts = Lockers::pageTexts(Dm->Database, true, page);
                query.push_back(Bench::secondsSince(t) * 1000);
                if (texts.size() != Lockers::kPerPage)
                    return 1;
                t = Bench::nowNs();
                screen.manLockers()->showPage(page);
                screen.manLockers()->board()->viewport()->repaint();
                redraw.push_back(Bench::secondsSince(t) * 1000);
            }
            screen.manLockers()->firstPageButton()->click();
            for (int i = 0; i < Lockers::kPages - 1; ++i) {
                const int64_t t = Bench::nowNs();
                screen.manLockers()->nextPageButton()->click(); // tops up (nothing to add) and shows the next page
                screen.manLockers()->board()->viewport()->repaint();
                paging.push_back(Bench::secondsSince(t) * 1000);
            }
        }
        if (screen.manLockers()->board()->item(26, 9)->text() != QStringLiteral("1620 회원1620"))
            return 1;
    }
    report("page query (270 cells, one query)", query);
    report("board redraw (query + cells + paint)", redraw);
    report("\"보기-->>\" (top-up check + redraw)", paging);
    delete Dm;
    Dm = nullptr;
    return 0;
}
