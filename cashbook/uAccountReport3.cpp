#include "cashbook/uAccountReport3.h"
#include "cashbook/AccountReportBands.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>

using namespace AccountReportBands;

TFrmAccountReport3::TFrmAccountReport3(SqliteDb &db, const QString &sDate, const QString &eDate)
    : AccountReportSource(db, sDate, eDate)
{
}

bool TFrmAccountReport3::loadRows(const PrintProgress &progress)
{
    j = 0;
    rows.clear();
    // Only entries whose code is a known account; carry-forward entries ("0000") stay out
    // unless that code is kept as an account.
    return readRows(QStringLiteral("SELECT G.GaejungCode, G.GaejungName, A.GDate, A.InOutText, A.Inpay, A.Outpay "
                                   "FROM GAEJUNG G JOIN Account A ON A.GaejungCode = G.GaejungCode "
                                   "WHERE A.GDate >= ? AND A.GDate <= ? ORDER BY G.GaejungCode, A.GDate"),
                    {}, progress, [this](sqlite3_stmt *st) {
                    Row r;
                    r.code = SqliteDb::columnValue(st, 0).toString();
                    r.name = SqliteDb::columnValue(st, 1).toString();
                    r.date = SqliteDb::columnValue(st, 2).toString();
                    r.text = SqliteDb::columnValue(st, 3).toString();
                    r.in = sqlite3_column_double(st, 4);
                    r.out = sqlite3_column_double(st, 5);
                    rows << r;
                });
}

void TFrmAccountReport3::groupHeaderBeforePrint(const Row &first, BandReport &rep)
{
    i = 0;
    InPay = 0;
    OutPay = 0;
    ReportBand b;
    b.kind = ReportBand::GroupHeader;
    b.frame = true;
    b.height = 7;
    b.add(0, 20, QStringLiteral("계정코드:")).add(20, 20, first.code);
    b.add(50, 18, QStringLiteral("계정명:")).add(68, 60, first.name);
    rep.addBand(b);
}

void TFrmAccountReport3::detailBeforePrint(const Row &row, BandReport &rep)
{
    ++i;
    ++j;
    InPay += row.in;
    OutPay += row.out;
    ReportBand d;
    d.add(0, 14, QString::number(i), Qt::AlignRight).add(18, 24, row.date).add(44, 66, row.text);
    d.add(110, 40, amount(row.in), Qt::AlignRight).add(150, 40, amount(row.out), Qt::AlignRight);
    rep.addBand(d);
}

void TFrmAccountReport3::groupFooterBeforePrint(BandReport &rep)
{
    ReportBand f;
    f.kind = ReportBand::GroupFooter;
    f.lineAbove = true;
    f.height = 7;
    f.add(0, 14, QStringLiteral("소계")).add(18, 40, QStringLiteral(" 총 ") + QString::number(i) + QStringLiteral(" 건 입니다."));
    f.add(66, 18, QStringLiteral("수입소계")).add(84, 36, subtotal(InPay), Qt::AlignRight);
    f.add(126, 18, QStringLiteral("지출소계")).add(144, 36, subtotal(OutPay), Qt::AlignRight);
    rep.addBand(f);
}

void TFrmAccountReport3::summaryBeforePrint(BandReport &rep)
{
    double in = 0, out = 0;
    for (const Row &r : rows) {
        in += r.in;
        out += r.out;
    }
    ReportBand s;
    s.kind = ReportBand::Summary;
    s.frame = true;
    s.height = 8;
    s.add(0, 14, QStringLiteral("총계")).add(18, 40, QStringLiteral("총 ") + QString::number(j) + QStringLiteral(" 건 입니다."));
    s.add(66, 18, QStringLiteral("수입합계")).add(84, 36, amount(in), Qt::AlignRight);
    s.add(126, 18, QStringLiteral("지출합계")).add(144, 36, amount(out), Qt::AlignRight);
    rep.addBand(s);
}

std::optional<BandReport> TFrmAccountReport3::report(const PrintProgress &progress)
{
    BandReport rep;
    rep.name = QStringLiteral("계정별 원장");
    rep.setPageHeader(titleBand(ReportBand::PageHeader, QStringLiteral("계정별 원장")));
    for (int k = 0; k < rows.size(); ++k) {
        if (!laidOut(progress, k, rows.size()))
            return std::nullopt;
        if (k == 0 || rows[k].code != rows[k - 1].code) {
            if (k > 0)
                groupFooterBeforePrint(rep);
            groupHeaderBeforePrint(rows[k], rep);
        }
        detailBeforePrint(rows[k], rep);
    }
    if (!rows.isEmpty())
        groupFooterBeforePrint(rep);
    summaryBeforePrint(rep);
    return rep;
}
