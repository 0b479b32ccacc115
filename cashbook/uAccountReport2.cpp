#include "cashbook/uAccountReport2.h"
#include "cashbook/AccountReportBands.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>

using namespace AccountReportBands;

TFrmAccountReport2::TFrmAccountReport2(SqliteDb &db, const QString &sDate, const QString &eDate)
    : AccountReportSource(db, sDate, eDate)
{
}

bool TFrmAccountReport2::loadRows(const PrintProgress &progress)
{
    rows.clear();
    sumIn = sumOut = 0;
    return readRows(QStringLiteral("SELECT GaejungCode, GaejungName, total(Inpay), total(Outpay) FROM Account "
                                   "WHERE GDate >= ? AND GDate <= ? GROUP BY GaejungCode, GaejungName "
                                   "ORDER BY GaejungCode, GaejungName"),
                    {}, progress, [this](sqlite3_stmt *st) {
                    Row r;
                    r.code = SqliteDb::columnValue(st, 0).toString();
                    r.name = SqliteDb::columnValue(st, 1).toString();
                    r.in = sqlite3_column_double(st, 2);
                    r.out = sqlite3_column_double(st, 3);
                    sumIn += r.in;
                    sumOut += r.out;
                    rows << r;
                });
}

std::optional<BandReport> TFrmAccountReport2::report(const PrintProgress &progress) const
{
    BandReport rep;
    rep.name = QStringLiteral("계정별 합계");
    rep.setTitle(titleBand(ReportBand::Title, QStringLiteral("계정별 합계")));
    rep.setColumnHeader(columnHeader({{24, QStringLiteral("계정코드")}, {46, QStringLiteral("계정명")},
                                      {40, QStringLiteral("수입금액")}, {40, QStringLiteral("지출금액")},
                                      {40, QStringLiteral("잔여금액")}}));
    for (qint64 k = 0; k < rows.size(); ++k) {
        if (!laidOut(progress, k, rows.size()))
            return std::nullopt;
        const Row &r = rows[k];
        ReportBand d;
        d.lineBelow = true;
        d.add(0, 24, r.code).add(24, 46, r.name);
        d.add(70, 40, amount(r.in), Qt::AlignRight).add(110, 40, amount(r.out), Qt::AlignRight);
        d.add(150, 40, amount(r.in - r.out), Qt::AlignRight);
        rep.addBand(d);
    }
    ReportBand s;
    s.kind = ReportBand::Summary;
    s.frame = true;
    s.height = 8;
    s.add(0, 8, QStringLiteral("총")).add(8, 14, QString::number(rows.size()), Qt::AlignRight);
    s.add(22, 24, QStringLiteral("건입니다."));
    s.add(70, 40, amount(sumIn), Qt::AlignRight).add(110, 40, amount(sumOut), Qt::AlignRight);
    s.add(150, 40, amount(sumIn - sumOut), Qt::AlignRight);
    rep.addBand(s);
    return rep;
}
