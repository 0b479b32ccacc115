#include "reports/uQuerySQL.h"
#include "common/Clock.h"
#include "data/Catalogue.h"
#include "data/Schema.h"
#include "data/UserAction.h"
#include "data/uDm.h"
#include "reports/uDspLabel.h"
#include "reports/uMyList.h"

namespace {

// A list report: its base statement (with the report's own condition, if any), how a bare
// field name is written in it (joins qualify theirs), and its parameters.
struct ListReport
{
    QString base;
    bool hasWhere = false;
    QString table;          // source table of "every column"
    QStringList extra;      // columns joined from Gomast (202)
    enum Params { None, Period, Today, NoVisit } params = None;
    QString alias;          // "r" when the statement joins
};

const QString kGomastMail = QStringLiteral(
    "Gono, Name, Post1, Post2, Juso11, Juso12, Juso21, Juso22, Tel1, HandPhone, Email, yBirthDay, EndDate, Dmto");

std::optional<ListReport> listReport(int code)
{
    using P = ListReport::Params;
    auto members = [](const char *cond, P p) {
        QString where = QString::fromUtf8(cond);
        return ListReport{QStringLiteral("SELECT * FROM Gomast") + (where.isEmpty() ? QString() : " WHERE " + where),
                          !where.isEmpty(), QStringLiteral("Gomast"), {}, p, {}};
    };
    auto period = [](const char *table, const char *dateField) {
        const QString t = QString::fromUtf8(table), d = QString::fromUtf8(dateField);
        return ListReport{QStringLiteral("SELECT * FROM %1 WHERE %2 >= :sDate AND %2 <= :eDate").arg(t, d), true, t,
                          {}, P::Period, {}};
    };
    auto all = [](const char *table) {
        return ListReport{QStringLiteral("SELECT * FROM ") + QString::fromUtf8(table), false, QString::fromUtf8(table),
                          {}, P::None, {}};
    };
    switch (code) {
    case 101: return members("", P::None);
    case 102: return members("MiPay > 0", P::None);
    case 103: return members("StartDate <= :sDate AND EndDate >= :eDate AND LastDate < :LastVisit", P::NoVisit);
    case 104: return members("yBirthDay >= :sDate AND yBirthDay <= :eDate", P::Period);
    case 105: return members("EndDate >= :sDate AND EndDate <= :eDate", P::Period);
    case 108: return members("StartDate <= :sDate AND EndDate >= :eDate", P::Today);
    case 201: return all("Program");
    case 202:
        return ListReport{QStringLiteral("SELECT r.*, g.Tel1, g.HandPhone FROM Registry r JOIN Gomast g ON g.Gono = r.Gono "
                                         "WHERE r.GDate >= :sDate AND r.GDate <= :eDate"),
                          true, QStringLiteral("Registry"), {QStringLiteral("Tel1"), QStringLiteral("HandPhone")},
                          P::Period, QStringLiteral("r")};
    case 204: return period("Inout3", "GDate");
    case 301:
        return ListReport{QStringLiteral("SELECT SangCode, SangPumName, Pay FROM SangMast"), false,
                          QStringLiteral("SangMast"), {}, P::None, {}};
    case 302: return period("Inout", "GDate");
    case 303: return period("Inout2", "GDate");
    case 401: return period("Visit", "InDate");
    case 501: return all("Raca");
    case 502: return all("Raca1");
    case 503: return period("RacaUsed", "GDate");
    }
    return std::nullopt;
}

// Fixed statements of the sums. TOTAL() is 0.0 for a group whose amounts are all empty.
std::optional<ReportStatement> summary(int code)
{
    auto s = [](const QString &sql, std::initializer_list<const char *> numbers = {"sumpay"}) {
        ReportStatement st;
        st.sql = sql;
        for (const char *n : numbers)
            st.kinds.insert(QString::fromUtf8(n), 'N');
        return st;
    };
    const QString sale = QStringLiteral("Gjong = '매출'");
    switch (code) {
    case 106:
        // NOT INDEXED: the member-number index would give the grouping order, but reading a year's
        // rows through it jumps all over the file; one pass over the table and a sort is far faster.
        return s(QStringLiteral("SELECT Gono, Name, TOTAL(OutPay) AS Sumpay FROM Inout NOT INDEXED WHERE GDate >= :sDate AND "
                                "GDate <= :eDate AND %1 GROUP BY Gono, Name ORDER BY Sumpay, Gono")
                     .arg(sale));
    case 107:
        return s(QStringLiteral("SELECT Gono, Name, TOTAL(Outpay) AS Sumpay FROM Registry NOT INDEXED WHERE GDate >= :sDate AND "
                                "GDate <= :eDate GROUP BY Gono, Name ORDER BY Sumpay, Gono"));
    case 205:
        return s(QStringLiteral("SELECT r.GDate, r.StartDate, r.EndDate, r.ProgramCode, r.ProgramName, r.Gono, r.Name, "
                                "g.Tel1, g.HandPhone FROM Registry r NOT INDEXED JOIN Gomast g ON g.Gono = r.Gono "
                                "WHERE r.StartDate <= :sDate AND r.EndDate >= :eDate AND r.ProgramCode = :programcode "
                                "ORDER BY r.Gono, r.No"),
                 {});
    case 206:
        return s(QStringLiteral("SELECT GDate, TOTAL(Outpay) AS sumpay FROM Registry WHERE GDate >= :sDate AND "
                                "GDate <= :eDate GROUP BY GDate ORDER BY GDate"));
    case 207:
        return s(QStringLiteral("SELECT GMonth, TOTAL(Outpay) AS sumpay FROM Registry WHERE GDate >= :sDate AND "
                                "GDate <= :eDate GROUP BY GMonth ORDER BY GMonth"));
    case 208:
        return s(QStringLiteral("SELECT ProgramCode, ProgramName, TOTAL(Outpay) AS sumpay FROM Registry WHERE "
                                "GDate >= :sDate AND GDate <= :eDate GROUP BY ProgramCode, ProgramName "
                                "ORDER BY ProgramCode, ProgramName"));
    case 304:
        return s(QStringLiteral("SELECT GDate, TOTAL(OutPay) AS sumpay FROM Inout WHERE GDate >= :sDate AND "
                                "GDate <= :eDate AND %1 GROUP BY GDate ORDER BY GDate")
                     .arg(sale));
    case 305:
        return s(QStringLiteral("SELECT GMonth, TOTAL(OutPay) AS sumpay FROM Inout WHERE GDate >= :sDate AND "
                                "GDate <= :eDate AND %1 GROUP BY GMonth ORDER BY GMonth")
                     .arg(sale));
    case 402:
        // Visits are summed per member first, then joined: one look-up per member, not per visit.
        // The member/date index carries Incount, so the sums read that index alone, whose rows
        // arrive grouped by member: no sort of a year's visits.
        return s(QStringLiteral("SELECT v.Gono, g.Name, g.Tel1, g.HandPhone, v.Su FROM (SELECT Gono, TOTAL(Incount) "
                                "AS Su FROM Visit WHERE InDate >= :sDate AND InDate <= :eDate GROUP BY Gono) v "
                                "JOIN Gomast g ON g.Gono = v.Gono ORDER BY v.Gono, g.Name, g.Tel1, g.HandPhone"),
                 {"Su"});
    }
    return std::nullopt;
}

QStringList tableColumns(const QString &table)
{
    QStringList names;
    if (const Catalogue::TableDef *t = Catalogue::table(table))
        for (const Catalogue::FieldDef &f : t->fields)
            names << f.name;
    return names;
}

// The checked spelling of a field of the result, or empty when the report has no such column.
QString checkedField(const QStringList &columns, const QString &name)
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return {};
}

QString qualified(const ListReport &r, const QString &field)
{
    if (r.alias.isEmpty())
        return field;
    return (r.extra.contains(field, Qt::CaseInsensitive) ? QStringLiteral("g.") : r.alias + QLatin1Char('.')) + field;
}

void bindReportParams(const ReportRequest &req, ListReport::Params p, QVariantMap &params)
{
    const QString today = Dates::toText(req.today);
    switch (p) {
    case ListReport::Period:
        params.insert(QStringLiteral("sDate"), req.startDate);
        params.insert(QStringLiteral("eDate"), req.endDate);
        break;
    case ListReport::Today:
        params.insert(QStringLiteral("sDate"), today);
        params.insert(QStringLiteral("eDate"), today);
        break;
    case ListReport::NoVisit:
        params.insert(QStringLiteral("sDate"), today);
        params.insert(QStringLiteral("eDate"), today);
        params.insert(QStringLiteral("LastVisit"), Dates::toText(req.today.addDays(-req.noVisitDays)));
        break;
    case ListReport::None:
        break;
    }
}

// One line per range condition whose field the report has; the first after a base without a
// condition of its own begins with WHERE.
QStringList conditionLines(const ListReport &r, const ReportRequest &req, bool hasWhere, QVariantMap &params)
{
    QStringList lines;
    if (!req.filters)
        return lines;
    const QStringList columns = ReportColumns(req.code);
    for (int i = 0; i < req.filters->count(); ++i) {
        const TMyCollectionItem &item = req.filters->at(i);
        const QString field = checkedField(columns, item.FieldName);
        if (field.isEmpty())
            continue;
        const QString lo = QStringLiteral("f%1Low").arg(i), hi = QStringLiteral("f%1High").arg(i);
        lines << (hasWhere || !lines.isEmpty() ? QStringLiteral("AND ") : QStringLiteral("WHERE "))
                     + RangeConditionText(qualified(r, field), QLatin1Char(':') + lo, QLatin1Char(':') + hi);
        params.insert(lo, item.FilterLow);
        params.insert(hi, item.FilterHigh);
    }
    return lines;
}

QString orderLine(const ListReport &r, const ReportRequest &req)
{
    const QString field = checkedField(ReportColumns(req.code), req.sortField);
    if (field.isEmpty())
        return {};
    const QString dir = req.sortOrder.compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DESC")
                                                                                               : QStringLiteral("ASC");
    return QStringLiteral("ORDER BY ") + qualified(r, field) + QLatin1Char(' ') + dir;
}

} // namespace

bool IsSummaryReport(int code) { return summary(code).has_value(); }

bool IsReportCode(int code) { return code == 601 || listReport(code) || summary(code); }

bool HasMailList(int code)
{
    switch (code) {
    case 101: case 102: case 103: case 104: case 105: case 108: case 202: case 205: return true;
    }
    return false;
}

QStringList ReportColumns(int code)
{
    std::optional<ListReport> r = listReport(code);
    if (!r)
        return {};
    if (code == 301)
        return {QStringLiteral("SangCode"), QStringLiteral("SangPumName"), QStringLiteral("Pay")};
    return tableColumns(r->table) + r->extra;
}

std::optional<ReportStatement> BuildReportStatement(const ReportRequest &req)
{
    if (std::optional<ReportStatement> s = summary(req.code)) {
        s->params.insert(QStringLiteral("sDate"), req.startDate);
        s->params.insert(QStringLiteral("eDate"), req.endDate);
        if (req.code == 205)
            s->params.insert(QStringLiteral("programcode"), req.programCode);
        return s;
    }
    std::optional<ListReport> r = listReport(req.code);
    if (!r)
        return std::nullopt;
    ReportStatement st;
    QStringList lines{r->base};
    bindReportParams(req, r->params, st.params);
    lines += conditionLines(*r, req, r->hasWhere, st.params);
    QString order = orderLine(*r, req);
    // Without a chosen order the rows come in the order they were entered.
    lines << (order.isEmpty() ? QStringLiteral("ORDER BY ") + qualified(*r, QStringLiteral("No")) : order);
    st.sql = lines.join(QLatin1Char('\n'));
    return st;
}

std::optional<ReportStatement> BuildMailListStatement(const ReportRequest &req)
{
    if (!HasMailList(req.code))
        return std::nullopt;
    ReportStatement st;
    const QString send = QStringLiteral("발송함");
    st.params.insert(QStringLiteral("Dmyn"), send);
    // The label dialog reads the addresses and the choice between them, so the enrolment lists
    // carry the member's as well.
    const QString address = QStringLiteral("g.Post1, g.Post2, g.Juso11, g.Juso12, g.Juso21, g.Juso22, g.Dmto");
    if (req.code == 205) {
        st.sql = QStringLiteral("SELECT r.GDate, r.StartDate, r.EndDate, r.ProgramCode, r.ProgramName, r.Gono, r.Name, "
                                "g.Tel1, g.HandPhone, g.yBirthDay, g.Dmyn, %1 FROM Registry r NOT INDEXED JOIN Gomast g ON "
                                "g.Gono = r.Gono WHERE g.Dmyn = :Dmyn AND r.StartDate <= :sDate AND r.EndDate >= :eDate "
                                "AND r.ProgramCode = :programcode ORDER BY r.Gono, r.No")
                     .arg(address);
        st.params.insert(QStringLiteral("sDate"), req.startDate);
        st.params.insert(QStringLiteral("eDate"), req.endDate);
        st.params.insert(QStringLiteral("programcode"), req.programCode);
        return st;
    }
    std::optional<ListReport> r = listReport(req.code);
    QStringList lines;
    if (req.code == 202) {
        lines << QStringLiteral("SELECT r.*, g.Tel1, g.HandPhone, g.yBirthDay, g.Dmyn, %1 FROM Registry r JOIN Gomast g "
                                "ON g.Gono = r.Gono WHERE g.Dmyn = :Dmyn AND r.GDate >= :sDate AND r.GDate <= :eDate")
                     .arg(address);
    } else {
        QString base = QStringLiteral("SELECT ") + kGomastMail + QStringLiteral(" FROM Gomast WHERE Dmyn = :Dmyn");
        const int where = r->base.indexOf(QLatin1String(" WHERE "));
        if (where >= 0)
            base += QStringLiteral(" AND ") + r->base.mid(where + 7);
        lines << base;
    }
    bindReportParams(req, r->params, st.params);
    lines += conditionLines(*r, req, true, st.params);
    if (req.code == 202) {
        const QString order = orderLine(*r, req);
        lines << (order.isEmpty() ? QStringLiteral("ORDER BY r.No") : order);
    } else {
        lines << QStringLiteral("ORDER BY Post1, No");
    }
    st.sql = lines.join(QLatin1Char('\n'));
    return st;
}

namespace {

void runInto(Query *q, const ReportStatement &st)
{
    q->close();
    q->setSql(st.sql);
    q->setColumnKinds(st.kinds);
    q->clearParams();
    for (auto it = st.params.cbegin(); it != st.params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
}

} // namespace

void OpenAnalysis(const ReportRequest &req)
{
    const int code = req.code;
    if (!Dm || !IsReportCode(code))
        return;
    if (code == 601) {
        OpenDailyTakings(req.startDate, req.endDate);
        return;
    }
    std::optional<ReportStatement> st = BuildReportStatement(req);
    runInto(Dm->QrAnalyze, *st);
    if (const ColumnCaptions *c = CaptionsOfReport(code))
        ApplyCaptions(*Dm->QrAnalyze, *c);
}

bool OpenAnalysisMailList(const ReportRequest &req)
{
    if (!Dm)
        return false;
    std::optional<ReportStatement> st = BuildMailListStatement(req);
    if (!st)
        return false;
    runInto(Dm->DmQuery, *st);
    return true;
}

namespace {

// One grouped pass of the daily takings: the sums by date of one table and payment kind (a and
// b), what a new date's row gets from them, and for a date already in Temp which of those columns
// are added to rather than set.
struct TakingsPass
{
    const char *select; // "<sum> AS a, <sum> AS b FROM <table> WHERE ..."
    QList<QPair<QString, QString>> onNew; // column, a or b
    QStringList added;                    // columns an existing date adds to; the others are set
    bool mayExist = true;                 // false for the first pass: Temp is empty then
};

const QList<TakingsPass> &takingsPasses()
{
    auto p = [](const char *sel, std::initializer_list<std::pair<const char *, const char *>> set,
                std::initializer_list<const char *> added, bool mayExist = true) {
        TakingsPass t{sel, {}, {}, mayExist};
        for (const auto &[c, e] : set)
            t.onNew.append({QString::fromUtf8(c), QString::fromUtf8(e)});
        for (const char *c : added)
            t.added << QString::fromUtf8(c);
        return t;
    };
    static const QList<TakingsPass> passes = {
        p("TOTAL(InPay) AS a, TOTAL(MiPay) AS b FROM Registry WHERE PayGubun = '신용카드'",
          {{"ProPayCredit", "a"}, {"ProMiPay", "b"}, {"TotalCreditPay", "a"}}, {}, false),
        p("TOTAL(InPay) AS a, TOTAL(MiPay) AS b FROM Registry WHERE PayGubun = '현금'",
          {{"ProMiPay", "b"}, {"ProPayCash", "a"}, {"TotalCashPay", "a"}}, {"ProMiPay"}),
        p("TOTAL(OutPay) AS a, 0 AS b FROM Inout3 WHERE PayGubun = '신용카드'",
          {{"CupPayCredit", "a"}, {"TotalCreditPay", "a"}}, {"TotalCreditPay"}),
        p("TOTAL(OutPay) AS a, 0 AS b FROM Inout3 WHERE PayGubun = '현금'",
          {{"CupPayCash", "a"}, {"TotalCashPay", "a"}}, {"TotalCashPay"}),
        p("TOTAL(InPay) AS a, TOTAL(MiPay) AS b FROM Inout WHERE PayGubun = '신용카드'",
          {{"ProMiPay", "b"}, {"SalePayCredit", "a"}, {"TotalCreditPay", "a"}}, {"ProMiPay", "TotalCreditPay"}),
        p("TOTAL(InPay) AS a, TOTAL(MiPay) AS b FROM Inout WHERE PayGubun = '현금'",
          {{"ProMiPay", "b"}, {"SalePayCash", "a"}, {"TotalCashPay", "a"}}, {"ProMiPay", "TotalCashPay"}),
        p("TOTAL(InPay) AS a, TOTAL(MiPay) AS b FROM Inout WHERE PayGubun = '적립금'",
          {{"ProMiPay", "b"}, {"SalePayPoint", "a"}}, {"ProMiPay"}),
        p("TOTAL(OutPay) AS a, 0 AS b FROM Inout2 WHERE 1",
          {{"IpjangPay", "a"}, {"TotalCashPay", "a"}}, {"TotalCashPay"}),
        // Refund rows carry a negative deposit, so rent plus deposits is what stayed in the till.
        p("TOTAL(Pay) + TOTAL(prePay) AS a, 0 AS b FROM RacaUsed WHERE 1",
          {{"RacaPay", "a"}, {"TotalCashPay", "a"}}, {"TotalCashPay"}),
    };
    return passes;
}

const QStringList kAmounts = {
    QStringLiteral("ProPayCash"),   QStringLiteral("ProPayCredit"),  QStringLiteral("ProMiPay"),
    QStringLiteral("CupPayCredit"), QStringLiteral("CupPayCash"),    QStringLiteral("SalePayCash"),
    QStringLiteral("SalePayCredit"), QStringLiteral("SalePayPoint"), QStringLiteral("IpjangPay"),
    QStringLiteral("RacaPay"),      QStringLiteral("TotalCreditPay"), QStringLiteral("TotalCashPay")};

// Each pass is one grouped query whose rows go into Temp by date in the same statement: a new
// date gets a row with every other amount 0, an existing one is updated as the pass says.
QString passStatement(const TakingsPass &p)
{
    QStringList values;
    for (const QString &col : kAmounts) {
        QString expr = QStringLiteral("0");
        for (const auto &[c, e] : p.onNew)
            if (c == col)
                expr = e;
        values << expr;
    }
    QString sql = QStringLiteral("INSERT INTO Temp (Gdate, %1) SELECT d, %2 FROM (SELECT GDate AS d, %3 "
                                 "AND GDate >= :sDate AND GDate <= :eDate AND GDate <> '' GROUP BY GDate) WHERE true")
                      .arg(kAmounts.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                           QString::fromUtf8(p.select));
    if (!p.mayExist)
        return sql;
    QStringList sets;
    for (const auto &[c, e] : p.onNew)
        sets << (p.added.contains(c) ? QStringLiteral("%1 = %1 + excluded.%1") : QStringLiteral("%1 = excluded.%1")).arg(c);
    return sql + QStringLiteral(" ON CONFLICT (Gdate) DO UPDATE SET ") + sets.join(QStringLiteral(", "));
}

} // namespace

void OpenDailyTakings(const QString &startDate, const QString &endDate)
{
    if (!Dm)
        return;
    Dm->QrAnalyze->close();
    // Each desk sums into a Temp of its own connection: another desk running the report at the
    // same time neither empties these rows nor shows its own period in this desk's list.
    Dm->Database.exec(Schema::createConnectionTableSql(*Catalogue::table(QStringLiteral("Temp"))));
    RunUserAction(Dm->Database, {Dm->DbTemp}, [&] {
        Dm->Database.exec(QStringLiteral("DELETE FROM Temp"));
        for (const TakingsPass &p : takingsPasses())
            Dm->Database.execNamed(passStatement(p), {{QStringLiteral(":sDate"), startDate},
                                                      {QStringLiteral(":eDate"), endDate}});
    });
    if (Dm->DbTemp->active())
        Dm->DbTemp->refresh();
    ReportStatement st;
    st.sql = QStringLiteral("SELECT Gdate, ProPayCash, ProPayCredit, ProMiPay, CupPayCredit, CupPayCash, SalePayCash, "
                            "SalePayCredit, SalePayPoint, IpjangPay, RacaPay, TotalCreditPay, TotalCashPay, "
                            "TotalCreditPay + TotalCashPay AS TotalPay FROM Temp ORDER BY Gdate");
    st.kinds.insert(QStringLiteral("TotalPay"), 'N');
    runInto(Dm->QrAnalyze, st);
    ApplyCaptions(*Dm->QrAnalyze, *CaptionsOfReport(601));
}
