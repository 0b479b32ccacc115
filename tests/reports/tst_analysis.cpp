/*
 * Runs analysis reports against a small database filled by the tests and checks the SQL text, the
 * rows, the captions and the mailing lists that come out. resetState prepares a shared request
 * with an empty list of conditions, the test adds to it, and request() copies it for one report
 * code and dates it. That copy goes to BuildReportStatement, OpenAnalysis or OpenAnalysisMailList,
 * and results are read back from the shared queries Dm->QrAnalyze and Dm->DmQuery. The data is new
 * for each test row, but the request and its conditions outlive it, so a test calls resetState
 * before it uses them.
 */
#include "AnalysisScreen.h"
#include "common/Clock.h"
#include "reports/uDspLabel.h"
#include "reports/uMyList.h"
#include "reports/uQuerySQL.h"
#include <QTest>

namespace {

// A refusal aborts the whole run through qFatal: the helper returns a value, so QVERIFY can't be
// used here, and a test must not go on with an empty condition.
TMyCollectionItem condition(const QString &label, const QString &field, ColumnKind kind, const QString &lo,
                            const QString &hi)
{
    TMyCollectionItem item;
    QString message;
    if (!MakeRangeCondition(label, field, kind, lo, hi, item, &message))
        qFatal("condition refused: %s", qPrintable(message));
    return item;
}

} // namespace

class TstAnalysis : public QObject
{
    Q_OBJECT
    std::unique_ptr<ReportData> fx;
    // req holds a pointer to this list, not a copy of it, so a condition put in after resetState
    // is also seen by the requests that request() copies from req.
    TMyCollection filters;
    ReportRequest req; // as the analysis screen hands it over

    // Brings back the defaults, so a sort order, program code or number of days set earlier in a
    // test is gone. The filters pointer is set again last because the new request has lost it.
    void resetState(int code, const QString &from = {}, const QString &to = {})
    {
        req = ReportRequest();
        req.code = code;
        req.startDate = from;
        req.endDate = to;
        filters.clear();
        req.filters = &filters;
    }
    // The request of the moment for a report code, dated today as the screen dates each run.
    ReportRequest request(int code) const
    {
        ReportRequest r = req;
        r.code = code;
        r.today = Clock::today();
        return r;
    }
    static void member(const QString &gono, const QString &name, const QVariantMap &more = {})
    {
        addMember(more, {{QStringLiteral("Gono"), gono}, {QStringLiteral("Name"), name}});
    }

private slots:
    void init()
    {
        fx = std::make_unique<ReportData>();
        QVERIFY(fx->start());
    }
    void cleanup() { fx.reset(); }

    // The statement's lines: the report's own condition, then one line per range condition,
    // then the order.
    void builtStatements_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("lines");
        // 101 has no condition of its own, so the first range condition opens the WHERE; 102
        // brings one along, so the first must join it with AND.
        QTest::addRow("101: WHERE then AND")
            << 101
            << QStringList{"SELECT * FROM Gomast", "WHERE (MiPay >= :f0Low) AND (MiPay <= :f0High)",
                           "AND (Name >= :f1Low) AND (Name <= :f1High)", "ORDER BY No"};
        QTest::addRow("102: AND after its own condition")
            << 102
            << QStringList{"SELECT * FROM Gomast WHERE MiPay > 0", "AND (MiPay >= :f0Low) AND (MiPay <= :f0High)",
                           "AND (Name >= :f1Low) AND (Name <= :f1High)", "ORDER BY No"};
    }
    void builtStatements()
    {
        QFETCH(int, code);
        QFETCH(QStringList, lines);
        resetState(code);
        // The order of the PutCondition calls gives the parameter numbers: MiPay becomes f0 and
        // Name f1. The bounds are written as a user might type them, and arrive as 1000.0 without
        // the separator and as 가 without the blanks.
        PutCondition(filters, condition(QStringLiteral("미수금액"), QStringLiteral("MiPay"), ColumnKind::Number,
                                        QStringLiteral("1,000"), QStringLiteral("3000")));
        PutCondition(filters, condition(QStringLiteral("성명"), QStringLiteral("Name"), ColumnKind::Text,
                                        QStringLiteral(" 가 "), QStringLiteral("힣")));
        std::optional<ReportStatement> st = BuildReportStatement(request(code));
        QVERIFY(st);
        QCOMPARE(st->sql.split(QLatin1Char('\n')), lines);
        QCOMPARE(st->params.value("f0Low"), QVariant(1000.0));
        QCOMPARE(st->params.value("f1Low"), QVariant(QStringLiteral("가")));
        OpenAnalysis(request(code)); // the statement runs
        QVERIFY(Dm->QrAnalyze->active());
    }

    // Registry and Gomast share Gono and Name: a condition or an order on them must say which.
    void joinedReportQualifiesItsFields()
    {
        member("0001", "김하나", {{"Tel1", "02-111"}, {"HandPhone", "010-1"}});
        member("0002", "이두리");
        // The last day of the period is included and the day after isn't, so of these three
        // enrolments two are listed, one per member.
        for (auto [gono, date] : {std::pair{"0001", "2024-02-01"}, {"0002", "2024-02-29"}, {"0002", "2024-03-01"}})
            fx->insert("Registry", {{"Gono", gono}, {"Name", "x"}, {"GDate", date}, {"Outpay", 100.0}});
        resetState(202, "2024-02-01", "2024-02-29");
        PutCondition(filters, condition(QStringLiteral("회원번호"), QStringLiteral("Gono"), ColumnKind::Text,
                                        QStringLiteral("0001"), QStringLiteral("0002")));
        // Given in lower case, and still written as r.Gono: the name is matched to a column of the
        // report rather than copied.
        req.sortField = QStringLiteral("gono");
        req.sortOrder = QStringLiteral("DESC");
        std::optional<ReportStatement> st = BuildReportStatement(request(202));
        QVERIFY(st->sql.contains("AND (r.Gono >= :f0Low) AND (r.Gono <= :f0High)"));
        QVERIFY(st->sql.endsWith("ORDER BY r.Gono DESC"));
        OpenAnalysis(request(202));
        QCOMPARE(columnValues(Dm->QrAnalyze, "Gono"), (QStringList{"0002", "0001"}));
        QCOMPARE(columnValues(Dm->QrAnalyze, "Tel1"), (QStringList{"", "02-111"}));
        // Captions: the member's telephones beside the enrolment's fields, hidden fields gone.
        DataSet &q = *Dm->QrAnalyze;
        QCOMPARE(q.fieldInfo(q.fieldIndex("Tel1")).label, QStringLiteral("자택전화"));
        QCOMPARE(q.fieldInfo(q.fieldIndex("HandPhone")).label, QStringLiteral("휴대폰"));
        QVERIFY(!q.fieldInfo(q.fieldIndex("GMonth")).visible);
        QVERIFY(!q.fieldInfo(q.fieldIndex("No")).visible);
    }

    // A field name or order from outside the report's columns is never written into the text.
    void unknownNamesAreNotSpliced()
    {
        resetState(101);
        // MakeRangeCondition accepts this field name, or condition() would have aborted. The name
        // is dropped when the statement is built.
        TMyCollectionItem bad = condition("x", "Gono) OR (1", ColumnKind::Text, "a", "b");
        PutCondition(filters, bad);
        req.sortField = QStringLiteral("Name; DROP TABLE Gomast");
        req.sortOrder = QStringLiteral("ASC; --");
        QCOMPARE(BuildReportStatement(request(101))->sql, QStringLiteral("SELECT * FROM Gomast\nORDER BY No"));
        // The condition and the sort order from above are still in place; the valid field is now
        // used, and the order that is neither ASC nor DESC falls back to ASC.
        req.sortField = QStringLiteral("Name");
        QVERIFY(BuildReportStatement(request(101))->sql.endsWith("ORDER BY Name ASC"));
    }

    // Codes with no report behind them do nothing: OpenAnalysis leaves the query open with its
    // last statement, and OpenAnalysisMailList returns false.
    void unknownCodeLeavesTheResult()
    {
        member("0001", "김하나");
        resetState(101);
        OpenAnalysis(request(101));
        const QString sql = Dm->QrAnalyze->sql();
        for (int code : {203, 0, 999}) {
            OpenAnalysis(request(code));
            QVERIFY(Dm->QrAnalyze->active());
            QCOMPARE(Dm->QrAnalyze->sql(), sql);
            QVERIFY(!OpenAnalysisMailList(request(code)));
        }
    }

    // Report 103 for 7 days on 2024-03-20: last seen 2024-03-13 is not listed, 2024-03-12 is;
    // a member who never came (no last date) is not "before" any date.
    void noVisitEdge()
    {
        const QVariantMap period{{"StartDate", "2024-01-01"}, {"EndDate", "2024-12-31"}};
        auto with = [&](QVariantMap m, const char *last) {
            if (last)
                m.insert("LastDate", last);
            return m;
        };
        member("0001", "일곱", with(period, "2024-03-13"));
        member("0002", "여덟", with(period, "2024-03-12"));
        member("0003", "없음", with(period, nullptr));
        // Not seen for months, but the period ended the day before, so report 103 leaves the
        // member out.
        member("0004", "만료", {{"StartDate", "2023-01-01"}, {"EndDate", "2024-03-19"}, {"LastDate", "2023-05-01"}});
        resetState(103);
        // 20 March less 7 days is 13 March, and a last visit has to be earlier than that: the 12th
        // is in, the 13th is out.
        req.noVisitDays = 7;
        OpenAnalysis(request(103));
        QCOMPARE(columnValues(Dm->QrAnalyze, "Gono"), QStringList{"0002"});
    }

    // Report 108 lists only members with a period covering today; no start date means none.
    void validMembersNeedAStartDate()
    {
        // A period of one day that starts and ends today counts as covering it, so both
        // comparisons include their end.
        member("0001", "유효", {{"StartDate", "2024-03-20"}, {"EndDate", "2024-03-20"}});
        member("0002", "시작없음", {{"EndDate", "2024-12-31"}});
        resetState(108);
        OpenAnalysis(request(108));
        QCOMPARE(columnValues(Dm->QrAnalyze, "Gono"), QStringList{"0001"});
    }

    // Sales of 1, 10, 100 and 1000 make the sum tell which days were taken in: 110 is the first
    // and last day of February, and a neighbouring day would show as a 1 or a 1000.
    void periodEndsAreInclusive()
    {
        for (auto [date, pay] : {std::pair{"2024-01-31", 1.0}, {"2024-02-01", 10.0}, {"2024-02-29", 100.0},
                                 {"2024-03-01", 1000.0}})
            fx->insert("Inout", {{"Gjong", "매출"}, {"GDate", date}, {"GMonth", QString(date).left(7)},
                                 {"Gono", "0001"}, {"Name", "김"}, {"OutPay", pay}});
        // A payment, not a sale: report 106 must leave its 5000 out of the sum, while 302 lists
        // it, which makes 3 rows with the two sales.
        fx->insert("Inout", {{"Gjong", "입금"}, {"GDate", "2024-02-10"}, {"Gono", "0001"}, {"OutPay", 5000.0}});
        resetState(106, "2024-02-01", "2024-02-29");
        OpenAnalysis(request(106));
        QCOMPARE(Dm->QrAnalyze->fieldByName("Sumpay").asFloat(), 110.0);
        resetState(302, "2024-02-01", "2024-02-29");
        OpenAnalysis(request(302));
        QCOMPARE(Dm->QrAnalyze->recordCount(), 3);
    }

    // Visits per member over the period, with the member's name and numbers; the sums read the
    // member/date index alone, whose rows come grouped by member, so a year of visits is not sorted.
    void visitCountsPerMember()
    {
        member("0001", "김", {{"Tel1", "02-111"}, {"HandPhone", "010-1"}});
        member("0002", "이");
        // Within February 0001 has 2 + 1 = 3 and 0002 has 1. The counts of 100 lie outside the
        // period and would stand out in a sum. 0009 has no row in Gomast and isn't listed.
        for (auto [gono, date, count] : {std::tuple{"0002", "2024-02-01", 1.0}, {"0001", "2024-02-29", 2.0},
                                         {"0001", "2024-02-10", 1.0}, {"0001", "2024-01-31", 100.0},
                                         {"0002", "2024-03-01", 100.0}, {"0009", "2024-02-05", 1.0}})
            fx->insert("Visit", {{"Gono", gono}, {"InDate", date}, {"Incount", count}});
        fx->insert("Visit", {{"Gono", "0002"}, {"InDate", "2024-02-15"}}); // no count: adds nothing
        resetState(402, "2024-02-01", "2024-02-29");
        OpenAnalysis(request(402));
        Query *q = Dm->QrAnalyze;
        QCOMPARE(columnValues(q, "Gono"), QStringList({"0001", "0002"}));
        QCOMPARE(columnValues(q, "Su"), QStringList({"3", "1"}));
        q->first();
        QCOMPARE(q->fieldByName("HandPhone").asString(), QStringLiteral("010-1"));

        QString plan;
        // The two dates are bound by position, start before end. Column 3 of SQLite's plan rows
        // holds the readable text of the step.
        for (const auto &r : Dm->Database.rows("EXPLAIN QUERY PLAN " + BuildReportStatement(request(402))->sql,
                                               {req.startDate, req.endDate}))
            plan += r[3].toString() + '\n';
        QVERIFY2(plan.contains("SCAN Visit USING COVERING INDEX Visit_IGono_InDate"), qPrintable(plan));
        // SQLite names GROUP BY in a plan when it needs a temporary B-tree for the grouping, so
        // its absence shows that the index order was enough.
        QVERIFY2(!plan.contains("GROUP BY"), qPrintable(plan));
    }

    // The sums take neither conditions nor the user's order; each keeps its own.
    void summariesIgnoreSortAndConditions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("order");
        QTest::addRow("106") << 106 << "ORDER BY Sumpay, Gono";
        QTest::addRow("107") << 107 << "ORDER BY Sumpay, Gono";
        QTest::addRow("205") << 205 << "ORDER BY r.Gono, r.No";
        QTest::addRow("206") << 206 << "ORDER BY GDate";
        QTest::addRow("207") << 207 << "ORDER BY GMonth";
        QTest::addRow("208") << 208 << "ORDER BY ProgramCode, ProgramName";
        QTest::addRow("304") << 304 << "ORDER BY GDate";
        QTest::addRow("305") << 305 << "ORDER BY GMonth";
        QTest::addRow("402") << 402 << "ORDER BY v.Gono, g.Name, g.Tel1, g.HandPhone";
    }
    void summariesIgnoreSortAndConditions()
    {
        QFETCH(int, code);
        QFETCH(QString, order);
        resetState(code, "2024-01-01", "2024-12-31");
        const QString plain = BuildReportStatement(request(code))->sql;
        PutCondition(filters, condition("회원번호", "Gono", ColumnKind::Text, "1", "2"));
        req.sortField = QStringLiteral("Gono");
        req.sortOrder = QStringLiteral("DESC");
        QCOMPARE(BuildReportStatement(request(code))->sql, plain);
        QVERIFY2(plain.endsWith(order), qPrintable(plain));
        QVERIFY(IsSummaryReport(code));
        OpenAnalysis(request(code));
        QVERIFY(Dm->QrAnalyze->active());
    }

    // A sum's kind comes from the statement, not from its first row, so every row shows separators.
    void sumColumnsAreNumbers()
    {
        // No Outpay in this row, and its date sorts first, so the sum's first row has nothing to
        // tell its kind by. The report still shows 0 there.
        fx->insert("Registry", {{"Gono", "1"}, {"GDate", "2024-01-01"}});
        fx->insert("Registry", {{"Gono", "2"}, {"GDate", "2024-01-02"}, {"Outpay", 1235567.0}});
        resetState(206, "2024-01-01", "2024-01-31");
        OpenAnalysis(request(206));
        Query *q = Dm->QrAnalyze;
        QCOMPARE(q->fieldInfo(q->fieldIndex("sumpay")).type, 'N');
        QCOMPARE(q->fieldInfo(q->fieldIndex("sumpay")).label, QStringLiteral("합계금액"));
        QCOMPARE(q->fieldInfo(q->fieldIndex("GDate")).label, QStringLiteral("연월일"));
        QCOMPARE(q->fieldByName("sumpay").displayText(), QStringLiteral("0"));
        q->next();
        QCOMPARE(q->fieldByName("sumpay").displayText(), QStringLiteral("1,235,567"));

        // A statement that names no kinds: the sum is a number by its column's values, although
        // its first row is empty.
        q->close();
        // SQLite declares no type for an expression, so the kind has to come from the values.
        // Amount is NULL in its first row and a number in the second; Code holds the digits 1 and
        // 2, but as text, and stays 'A'.
        q->setSql("SELECT GDate, SUM(Outpay) AS Amount, Gono || '' AS Code FROM Registry GROUP BY GDate ORDER BY GDate");
        q->open();
        QCOMPARE(q->fieldInfo(q->fieldIndex("Amount")).type, 'N');
        QCOMPARE(q->fieldInfo(q->fieldIndex("Code")).type, 'A');
        QCOMPARE(q->fieldByName("Amount").displayText(), QString());
        q->next();
        QCOMPARE(q->fieldByName("Amount").displayText(), QStringLiteral("1,235,567"));
    }

    // Counts the report's columns as hidden or captioned. One that is visible but has no caption
    // is in neither count, so a lost caption shows as fewer than 41 and a column hidden by mistake
    // as more than 11.
    void memberCaptions()
    {
        member("0001", "김하나");
        resetState(101);
        OpenAnalysis(request(101));
        DataSet &q = *Dm->QrAnalyze;
        int titled = 0, hidden = 0;
        for (int i = 0; i < q.fieldCount(); ++i) {
            if (!q.fieldInfo(i).visible)
                ++hidden;
            else if (!q.fieldInfo(i).label.isEmpty())
                ++titled;
        }
        QCOMPARE(titled, 41);
        QCOMPARE(hidden, 11);
        QCOMPARE(q.fieldInfo(q.fieldIndex("yBirthDay")).label, QStringLiteral("올해생일"));
        QVERIFY(!q.fieldInfo(q.fieldIndex("imgpath")).visible);
    }

    // Which reports have a mailing list, and what it holds.
    void mailLists_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("gonos");
        // Sorted by postal code, 111-112 before 222-222, although 0001 comes first by number. 0002
        // is marked 발송안함 and is left out.
        QTest::addRow("101") << 101 << QStringList{"0003", "0001"};
        QTest::addRow("102") << 102 << QStringList{"0001"};
        QTest::addRow("108") << 108 << QStringList{"0003"};
        QTest::addRow("202") << 202 << QStringList{"0001", "0003"};
        QTest::addRow("205") << 205 << QStringList{"0001"};
        // An empty list here stands for a report that has no mailing list, not for one that finds
        // nobody.
        for (int code : {106, 107, 201, 204, 206, 207, 208, 301, 302, 303, 304, 305, 401, 402, 501, 502, 503, 601})
            QTest::addRow("%d", code) << code << QStringList();
    }
    void mailLists()
    {
        QFETCH(int, code);
        QFETCH(QStringList, gonos);
        member("0001", "가", {{"Dmyn", "발송함"}, {"Post1", "222-222"}, {"MiPay", 5000.0}, {"Dmto", "자택"},
                              {"Juso11", "서울"}, {"yBirthDay", "2024-05-05"}});
        // Has the lowest postal code and, further down, an enrolment in program 0001, so this
        // member would turn up in several lists if 발송안함 were not heeded.
        member("0002", "나", {{"Dmyn", "발송안함"}, {"Post1", "111-111"}});
        member("0003", "다", {{"Dmyn", "발송함"}, {"Post1", "111-112"}, {"StartDate", "2024-01-01"},
                              {"EndDate", "2024-12-31"}});
        fx->insert("Registry", {{"Gono", "0001"}, {"Name", "가"}, {"GDate", "2024-03-01"}, {"ProgramCode", "0001"},
                                {"StartDate", "2024-03-01"}, {"EndDate", "2024-04-01"}});
        fx->insert("Registry", {{"Gono", "0003"}, {"Name", "다"}, {"GDate", "2024-03-02"}, {"ProgramCode", "0002"},
                                {"StartDate", "2024-03-01"}, {"EndDate", "2024-04-01"}});
        fx->insert("Registry", {{"Gono", "0002"}, {"Name", "나"}, {"GDate", "2024-03-02"}, {"ProgramCode", "0001"},
                                {"StartDate", "2024-03-01"}, {"EndDate", "2024-04-01"}});
        resetState(code, "2024-03-01", "2024-03-31");
        // 205 asks about one day, which lies inside the enrolments' period, and about one program:
        // member 0003 is enrolled in program 0002 and drops out.
        if (code == 205) {
            req.startDate = req.endDate = QStringLiteral("2024-03-20");
            req.programCode = QStringLiteral("0001");
        }
        // A marker: a report without a mailing list must leave DmQuery as it was, and this text
        // shows whether it did.
        Dm->DmQuery->setSql(QStringLiteral("SELECT 1 AS untouched"));
        const bool has = OpenAnalysisMailList(request(code));
        QCOMPARE(has, !gonos.isEmpty());
        if (!has) {
            QCOMPARE(Dm->DmQuery->sql(), QStringLiteral("SELECT 1 AS untouched"));
            return;
        }
        QCOMPARE(columnValues(Dm->DmQuery, "Gono"), gonos);
        // Every list carries what the labels and the send list read.
        for (const char *f : {"Name", "HandPhone", "yBirthDay", "EndDate", "Post1", "Post2", "Juso11", "Juso12",
                              "Juso21", "Juso22", "Dmto"})
            QVERIFY2(Dm->DmQuery->fieldIndex(f) >= 0, f);
    }

    // Report 202's mailing list follows the user's order and conditions; 205's does not.
    void mailListOrderAndConditions()
    {
        for (auto g : {"0001", "0002"}) {
            member(g, "가", {{"Dmyn", "발송함"}});
            fx->insert("Registry", {{"Gono", g}, {"GDate", "2024-03-01"}, {"ProgramCode", "0001"},
                                    {"StartDate", "2024-03-01"}, {"EndDate", "2024-04-01"}});
        }
        resetState(202, "2024-03-01", "2024-03-31");
        req.sortField = "Gono";
        req.sortOrder = "DESC";
        QVERIFY(OpenAnalysisMailList(request(202)));
        QCOMPARE(columnValues(Dm->DmQuery, "Gono"), (QStringList{"0002", "0001"}));
        PutCondition(filters, condition("회원번호", "Gono", ColumnKind::Text, "0001", "0001"));
        QVERIFY(OpenAnalysisMailList(request(202)));
        QCOMPARE(columnValues(Dm->DmQuery, "Gono"), QStringList{"0001"});
        // Clears the order and the condition, which are then set again for 205; both members still
        // come, in ascending order.
        resetState(205, "2024-03-20", "2024-03-20");
        req.programCode = "0001";
        req.sortField = "Gono";
        req.sortOrder = "DESC";
        PutCondition(filters, condition("회원번호", "Gono", ColumnKind::Text, "0001", "0001"));
        QVERIFY(OpenAnalysisMailList(request(205)));
        QCOMPARE(columnValues(Dm->DmQuery, "Gono"), (QStringList{"0001", "0002"}));
    }
};

QTEST_MAIN(TstAnalysis)
#include "tst_analysis.moc"
