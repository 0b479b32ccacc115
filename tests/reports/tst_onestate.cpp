// Lists read a page at a time while another desk writes the same data folder: what the grid shows,
// its count, the print and the saved file are of one state of the data, every row once and none
// lost; the other desk's rows come with the next run of the list.
#include "AnalysisScreen.h"
#include "Grids.h"
#include "common/AppState.h"
#include "data/DataSetTable.h"
#include "members/uCustomer.h"
#include "members/uGoFind.h"
#include "reports/RegisterReportScreens.h"
#include "common/TablePrinter.h"
#include <QLabel>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollBar>
#include <QSet>
#include <cmath>

namespace {

constexpr int kMembers = 700; // past the first two pages a query reads
constexpr int kOther = 100;   // rows the other desk adds or removes

// The other desk: a program of its own on the same home folder, run once while the list is open.
void otherDesk(const QStringList &args, const QString &says)
{
    QProcess p;
    p.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), args);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), says);
    QCOMPARE(p.exitCode(), 0);
}

// Members "회원001".. and one visit each in March 2024; every name sorts after the other desk's.
void seed(ReportData &fx)
{
    fx.dm->Database.begin();
    for (int i = 1; i <= kMembers; ++i) {
        const QString gono = QString::asprintf("%05d", i), name = QString::asprintf("회원%03d", i);
        fx.insert("Gomast", {{"Gono", gono}, {"Name", name}});
        fx.insert("Visit", {{"Gono", gono}, {"Name", name}, {"InDate", "2024-03-05"}, {"InMonth", "2024-03"},
                            {"InTime", "09:00"}, {"Incount", 1}});
    }
    fx.dm->Database.commit();
    for (Table *t : Dm->tables())
        t->refresh();
}

// Moves the grid's scroll bar as the user drags it and paints what it then shows.
void scrollTo(DbGrid *grid, double part)
{
    QScrollBar *bar = grid->verticalScrollBar();
    bar->setValue(int(bar->maximum() * part));
    grid->viewport()->grab();
    QCoreApplication::processEvents();
}

// Scrolls on to the end (a query's list grows as it does) and reads the member numbers as shown.
QStringList scrolledToTheEnd(DbGrid *grid)
{
    DataSetModel *m = grid->dataModel();
    int shown = -1;
    for (int i = 0; i < 200 && m->rowCount() != shown; ++i) {
        shown = m->rowCount();
        scrollTo(grid, 1.0);
    }
    return gridColumn(*grid, QStringLiteral("Gono"));
}

QStringList numbersOfTheFile()
{
    QStringList out;
    for (const QVariantList &r : Dm->Database.rows(QStringLiteral("SELECT Gono FROM Gomast ORDER BY Gono")))
        out << r.value(0).toString();
    return out;
}

// Each row once, and the same rows as expected.
void sameRowsOnce(QStringList shown, QStringList expected)
{
    QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
    shown.sort();
    expected.sort();
    QCOMPARE(shown.size(), expected.size());
    QCOMPARE(shown, expected);
}

// The member numbers of a table of rows (the print's or the saved file's).
QStringList numbersOf(const TableData &t)
{
    int c = 0;
    while (c < t.columns().size() && t.columns().at(c).field.compare(QStringLiteral("Gono"), Qt::CaseInsensitive) != 0)
        ++c;
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.value(r, c).toString();
    return out;
}

QStringList numbersOfCsv(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("no file")};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const int c = lines.takeFirst().split(QLatin1Char(',')).indexOf(QStringLiteral("회원번호"));
    QStringList out;
    for (const QString &l : lines)
        out << l.split(QLatin1Char(',')).value(c);
    return out;
}

} // namespace

class TstOneState : public QObject
{
    Q_OBJECT
    std::unique_ptr<ReportData> fx;

private slots:
    void initTestCase() { RegisterReportScreens(); }
    void init()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        fx = std::make_unique<ReportData>();
        QVERIFY(fx->start(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
        seed(*fx);
    }
    void cleanup()
    {
        Query::setLockedCopyLimit(Query::kNoLimit);
        fx.reset();
    }

    // Every screen that reads a list a page at a time. A list of a statement (reports, the
    // member search) keeps what it read when it ran until it runs again; the member list follows
    // its table and, once the file changed, reads all its rows again as the file is then.
    void listIsOneState_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("otherDesk");
        QTest::addColumn<QString>("says");
        QTest::addColumn<bool>("fromCopy"); // the list taken from a copy of the data file
        const QStringList checkIns{"add", QString::number(kOther), "2024-03-10"};
        const QStringList adds{"add", QString::number(kOther)};
        const QStringList removes{"remove", QString::number(kOther)};
        const QString added = QStringLiteral("added %1").arg(kOther), removed = QStringLiteral("removed %1").arg(kOther);
        QTest::addRow("visits report, new members checked in") << "401" << checkIns << added << false;
        QTest::addRow("member report, new members") << "101" << adds << added << false;
        QTest::addRow("member report, members scrolled past removed") << "101" << removes << removed << false;
        QTest::addRow("visits report from a copy, new members checked in") << "401" << checkIns << added << true;
        QTest::addRow("member report from a copy, members scrolled past removed") << "101" << removes << removed << true;
        QTest::addRow("member search, members scrolled past removed") << "search" << removes << removed << false;
        QTest::addRow("member list, new members") << "members" << adds << added << false;
        QTest::addRow("member list, members scrolled past removed") << "members" << removes << removed << false;
    }

    void listIsOneState()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, otherDesk);
        QFETCH(QString, says);
        QFETCH(bool, fromCopy);
        const QStringList atOpen = numbersOfTheFile();
        if (fromCopy)
            Query::setLockedCopyLimit(0);

        if (screen == "search" || screen == "members") {
            std::unique_ptr<TFrmGoFind> search;
            std::unique_ptr<TFrmCustomer> members;
            DbGrid *grid = nullptr;
            std::function<void()> again;
            if (screen == "search") {
                search = std::make_unique<TFrmGoFind>();
                again = [&] {
                    search->setItemIndex(2); // by name
                    search->edtFindName->setText(QStringLiteral("회원"));
                    search->btnFindClick();
                };
                again();
                search->show();
                grid = search->DBGrid;
            } else {
                members = std::make_unique<TFrmCustomer>();
                members->show();
                members->SortNameClick();
                grid = members->memberGrid();
                again = [] {};
            }
            QVERIFY(QTest::qWaitForWindowExposed(grid->window()));
            scrollTo(grid, 0.1);
            scrollTo(grid, 0.4);
            ::otherDesk(otherDesk, says);
            if (QTest::currentTestFailed())
                return;
            const QStringList shown = scrolledToTheEnd(grid);
            // A statement's list shows what it found; the table's list the whole file as it is now.
            sameRowsOnce(shown, screen == "search" ? atOpen : numbersOfTheFile());
            again();
            sameRowsOnce(scrolledToTheEnd(grid), numbersOfTheFile());
            return;
        }

        const QString out = fx->home.file(QStringLiteral("out"));
        const int code = screen.toInt();
        withAnalysisScreen(fx->request(code), code == 401 ? "기간 방문 현황" : "회원 등록 현황", [&](TFrmAnalyze &s) {
            const int name = s.DBGrid->dataModel()->columnOfField(QStringLiteral("Name"));
            QVERIFY(name >= 0);
            s.DBGrid->setCurrentIndex(s.DBGrid->dataModel()->index(0, name));
            s.menuUpSortClick();
            QCOMPARE(s.dspCnt->text(), QString::number(kMembers));
            QCOMPARE(Dm->QrAnalyze->resultFromCopy(), fromCopy);
            QVERIFY(QTest::qWaitForWindowExposed(&s));
            // Scrolled on past the first rows read, not yet to the end.
            for (int i = 0; i < 20 && s.DBGrid->dataModel()->rowCount() < 4 * Query::kFirstRows; ++i)
                scrollTo(s.DBGrid, 1.0);
            QVERIFY(s.DBGrid->dataModel()->rowCount() > 2 * Query::kFirstRows);
            QVERIFY(s.DBGrid->dataModel()->rowCount() < kMembers);

            ::otherDesk(otherDesk, says);
            if (QTest::currentTestFailed())
                return;
            const QStringList shown = scrolledToTheEnd(s.DBGrid);
            sameRowsOnce(shown, atOpen);
            QCOMPARE(s.dspCnt->text(), QString::number(kMembers));
            AnalysisPrint print = s.preparePrint();
            QVERIFY(print.table);
            QCOMPARE(numbersOf(*print.table), shown);
            QPdfWriter pdf(fx->home.file(QStringLiteral("report.pdf")));
            QVERIFY(s.printTo(&pdf));
            fx->dialogs.answerSave(out, 2);
            s.btnSaveClick();
            QCOMPARE(numbersOfCsv(out + QStringLiteral(".csv")), shown);

            // A new run of the report shows the other desk's rows.
            s.DBGrid->setCurrentIndex(s.DBGrid->dataModel()->index(0, name));
            s.menuUpSortClick();
            const QStringList now = numbersOfTheFile();
            QCOMPARE(s.dspCnt->text(), QString::number(now.size()));
            const QStringList again = scrolledToTheEnd(s.DBGrid);
            sameRowsOnce(again, now);
            if (otherDesk.first() == "add")
                QCOMPARE(again.first(), QStringLiteral("90001"));
        });
    }

    // A list that takes long to make while another desk checks a member in: the check-ins go on
    // meanwhile, each waiting far less than the list (the desk's wait is cut to 1.5 s here, the
    // list takes seconds), every one is recorded, and the list is still of one state of the data.
    void longListLeavesAnotherDeskWriting()
    {
        const QString stop = fx->home.file(QStringLiteral("stop"));
        QProcess peer;
        peer.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")),
                   {QStringLiteral("checkins"), stop, QStringLiteral("1500")});
        QByteArray out;
        QDeadlineTimer deadline(30000);
        while (!out.contains("visit 1\n") && !deadline.hasExpired() && peer.state() != QProcess::NotRunning) {
            peer.waitForReadyRead(100);
            out += peer.readAllStandardOutput();
        }
        QVERIFY2(out.contains("visit 1\n"), out.constData());

        // Every visit joined with every visit and every member: seconds of work on a few rows.
        constexpr int kTimes = kMembers;
        Query *q = Dm->QrAnalyze;
        q->close();
        q->setSql(QStringLiteral("SELECT count(*) AS n FROM Visit a, Visit b, (SELECT rowid FROM Gomast LIMIT %1) c").arg(kTimes));
        const int visitsBefore = countRows(QStringLiteral("Visit"));
        q->open();
        const int visitsAfter = countRows(QStringLiteral("Visit"));
        QVERIFY(q->resultFromCopy());
        QVERIFY2(visitsAfter > visitsBefore, "no check-in was committed while the list was made");
        // One state: the visits of one moment, squared.
        const qint64 n = q->fieldByName(QStringLiteral("n")).asInteger();
        const qint64 visits = qint64(std::llround(std::sqrt(double(n / kTimes))));
        QCOMPARE(visits * visits * kTimes, n);
        QVERIFY(visits >= visitsBefore && visits <= visitsAfter);

        TestSupport::putFile(stop, "stop");
        QVERIFY(peer.waitForFinished(30000));
        out += peer.readAllStandardOutput();
        QVERIFY2(peer.exitCode() == 0 && !out.contains("ERROR"), out.constData());
        int committed = 0;
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("visit "))
                committed = line.mid(6).toInt();
        QCOMPARE(countRows(QStringLiteral("Visit")), kMembers + committed);
        q->close();
    }
};

QTEST_MAIN(TstOneState)
#include "tst_onestate.moc"
