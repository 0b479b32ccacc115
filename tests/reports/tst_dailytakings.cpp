#include "DataFixture.h"
#include "reports/uQuerySQL.h"
#include "TestSupport.h"
#include "data/SqliteDb.h"
#include <QProcess>
#include <QTest>

// The daily takings of one small month: each day holds one of the cases the owner checks.
class TstDailyTakings : public QObject
{
    Q_OBJECT
    std::unique_ptr<DataFixture> fx;

    void seed()
    {
        auto reg = [&](const char *date, const char *kind, double in, double mi) {
            fx->insert("Registry", {{"Gono", "0001"}, {"GDate", date}, {"PayGubun", kind}, {"InPay", in}, {"MiPay", mi},
                                    {"Outpay", in + mi}});
        };
        auto sale = [&](const char *date, const char *kind, double in, double mi) {
            fx->insert("Inout", {{"Gjong", "매출"}, {"Gono", "0001"}, {"GDate", date}, {"PayGubun", kind},
                                 {"InPay", in}, {"MiPay", mi}, {"OutPay", in + mi}});
        };
        // 02-01: an enrolment paid 500 in cash with 100 outstanding, goods paid 30 with points.
        reg("2024-02-01", "현금", 500, 100);
        sale("2024-02-01", "적립금", 30, 0);
        // 02-03: only a coupon sold by card.
        fx->insert("Inout3", {{"Gono", "0001"}, {"GDate", "2024-02-03"}, {"PayGubun", "신용카드"}, {"OutPay", 300.0}});
        // 02-05: a locker rented for 200 with a deposit of 100, the deposit refunded the same day.
        fx->insert("RacaUsed", {{"GDate", "2024-02-05"}, {"Pay", 200.0}, {"prePay", 100.0}});
        fx->insert("RacaUsed", {{"GDate", "2024-02-05"}, {"Pay", 0.0}, {"prePay", -100.0}});
        // 02-02: first seen in the day-ticket pass, after 02-03 and 02-05 were made.
        fx->insert("Inout2", {{"GDate", "2024-02-02"}, {"OutPay", 70.0}});
        // 02-04: card enrolment, card and cash goods with outstanding amounts.
        reg("2024-02-04", "신용카드", 1000, 50);
        sale("2024-02-04", "신용카드", 40, 5);
        sale("2024-02-04", "현금", 60, 7);
        reg("2024-02-04", "기타", 999, 999); // another payment kind counts nowhere
        // Not counted: no date, or outside the period.
        sale("", "현금", 5000, 0);
        fx->insert("Inout", {{"Gjong", "매출"}, {"PayGubun", "현금"}, {"InPay", 7000.0}});
        sale("2024-03-01", "현금", 9000, 0);
        sale("2024-01-31", "현금", 9000, 0);
    }

    QVariantMap row(const QString &date)
    {
        Query *q = Dm->QrAnalyze;
        QVariantMap m;
        if (!q->locate("Gdate", date))
            return m;
        for (int i = 0; i < q->fieldCount(); ++i)
            m.insert(q->fieldInfo(i).name, q->currentValue(i));
        return m;
    }

private slots:
    void init()
    {
        fx = std::make_unique<DataFixture>();
        QVERIFY(fx->start());
        seed();
    }
    void cleanup() { fx.reset(); }

    void month()
    {
        OpenDailyTakings("2024-02-01", "2024-02-29");
        Query *q = Dm->QrAnalyze;
        QCOMPARE(columnValues(q, "Gdate"), (QStringList{"2024-02-01", "2024-02-02", "2024-02-03", "2024-02-04", "2024-02-05"}));

        auto check = [&](const QString &date, const QVariantMap &want) {
            const QVariantMap got = row(date);
            QVERIFY(!got.isEmpty());
            for (auto it = got.cbegin(); it != got.cend(); ++it) {
                if (it.key() == "Gdate")
                    continue;
                QVERIFY2(it.value().toDouble() == want.value(it.key(), 0.0).toDouble(),
                         qPrintable(date + " " + it.key() + " = " + it.value().toString()));
            }
        };
        check("2024-02-01", {{"ProPayCash", 500}, {"ProMiPay", 100}, {"SalePayPoint", 30}, {"TotalCashPay", 500},
                             {"TotalPay", 500}});
        check("2024-02-02", {{"IpjangPay", 70}, {"TotalCashPay", 70}, {"TotalPay", 70}});
        check("2024-02-03", {{"CupPayCredit", 300}, {"TotalCreditPay", 300}, {"TotalPay", 300}});
        check("2024-02-04", {{"ProPayCredit", 1000}, {"ProMiPay", 62}, {"SalePayCredit", 40}, {"SalePayCash", 60},
                             {"TotalCreditPay", 1040}, {"TotalCashPay", 60}, {"TotalPay", 1100}});
        check("2024-02-05", {{"RacaPay", 200}, {"TotalCashPay", 200}, {"TotalPay", 200}});

        QCOMPARE(q->fieldCount(), 14);
        QCOMPARE(q->fieldInfo(1).label, QStringLiteral("등록(현금"));
        QCOMPARE(q->fieldInfo(13).label, QStringLiteral("입금합계"));
        QCOMPARE(q->fieldInfo(13).type, 'N');
    }

    void emptyPeriodHasNoRows()
    {
        OpenDailyTakings("2023-01-01", "2023-12-31");
        QVERIFY(Dm->QrAnalyze->active());
        QCOMPARE(Dm->QrAnalyze->recordCount(), 0);
    }

    // The report's conditions and order do not reach it.
    void conditionsAndOrderDoNotApply()
    {
        ReportRequest req;
        req.code = 601;
        req.startDate = "2024-02-01";
        req.endDate = "2024-02-29";
        req.sortField = "Gdate";
        req.sortOrder = "DESC";
        OpenAnalysis(req);
        QCOMPARE(Dm->QrAnalyze->fieldByName("Gdate").asString(), QStringLiteral("2024-02-01"));
        QCOMPARE(Dm->QrAnalyze->recordCount(), 5);
    }

    // Another desk's run of the report, made on the same data folder just before, keeps its
    // rows; this desk lists its own period only.
    void anotherDeskRunningTheReportMeanwhile()
    {
        const QString stop = fx->home.file("stop");
        TestSupport::putFile(stop, "stop"); // the other desk commits at once
        QProcess desk;
        desk.start(TestSupport::builtProgram("tests/shell/shell_desk_peer"),
                   {"change", stop, "INSERT INTO Temp (Gdate, IpjangPay, TotalCashPay) VALUES ('2024-02-10', 99999, 99999)"});
        QVERIFY(desk.waitForFinished(20000));
        QVERIFY2(desk.readAllStandardOutput().contains("committed"), "the other desk did not write");

        OpenDailyTakings("2024-02-01", "2024-02-29");
        QCOMPARE(columnValues(Dm->QrAnalyze, "Gdate"),
                 (QStringList{"2024-02-01", "2024-02-02", "2024-02-03", "2024-02-04", "2024-02-05"}));
        SqliteDb other;
        other.open(Dm->Database.path(), SqliteDb::OpenMode::ReadOnly);
        QCOMPARE(other.scalar("SELECT group_concat(Gdate) FROM Temp").toString(), QStringLiteral("2024-02-10"));
    }

    // A pass that fails leaves the table as the last complete run left it.
    void failedPassBuildsNothingHalf()
    {
        OpenDailyTakings("2024-02-01", "2024-02-29");
        Dm->Database.exec("ALTER TABLE Inout2 RENAME TO Inout2Gone");
        QVERIFY_THROWS_EXCEPTION(DbError, OpenDailyTakings("2024-02-01", "2024-02-03"));
        QCOMPARE(countRows("Temp"), 5);
        QCOMPARE(Dm->Database.transactionDepth(), 0);
    }
};

QTEST_MAIN(TstDailyTakings)
#include "tst_dailytakings.moc"
