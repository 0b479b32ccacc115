#include "cashbook/uAccountReport1.h"
#include "cashbook/AccountReportBands.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>

using namespace AccountReportBands;

namespace {
// A text column as printed (an empty field is NULL), read straight from the row.
QString text(sqlite3_stmt *st, int col)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)), sqlite3_column_bytes(st, col));
}
} // namespace

TFrmAccountReport1::TFrmAccountReport1(SqliteDb &db, const QString &sDate, const QString &eDate)
    : AccountReportSource(db, sDate, eDate)
{
}

bool TFrmAccountReport1::loadRows(const PrintProgress &progress)
{
    rows.clear();
    sumIn = sumOut = 0;
    return readRows(QStringLiteral("SELECT Num, GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay "
                                   "FROM Account WHERE GDate >= ? AND GDate <= ? ORDER BY GDate, Num"),
                    QStringLiteral("SELECT count(*) FROM Account WHERE GDate >= ? AND GDate <= ?"), progress, [this](sqlite3_stmt *st) {
                    Row r;
                    r.date = text(st, 1);
                    r.code = text(st, 2);
                    r.name = text(st, 3);
                    r.text = text(st, 4);
                    r.in = sqlite3_column_double(st, 5);
                    r.out = sqlite3_column_double(st, 6);
                    r.balance = sqlite3_column_double(st, 7);
                    sumIn += r.in;
                    sumOut += r.out;
                    rows.append(std::move(r));
                });
}

std::optional<BandReport> TFrmAccountReport1::report(const PrintProgress &progress) const
{
    BandReport rep;
    rep.name = QStringLiteral("현금출납부");
    ReportBand title = titleBand(ReportBand::Title, QStringLiteral("현 금   출 납 부"), 26);
    // The approval box: four heads over four empty cells for the stamps.
    const QString heads[] = {QStringLiteral("담당"), QStringLiteral("과장"), QStringLiteral("부장"), QStringLiteral("사장")};
    for (int i = 0; i < 4; ++i) {
        ReportCell head;
        head.left = 110 + i * 20;
        head.width = 20;
        head.height = 5;
        head.text = heads[i];
        head.align = Qt::AlignCenter;
        head.frame = true;
        ReportCell stamp = head;
        stamp.top = 5;
        stamp.height = 14;
        stamp.text.clear();
        title.cells << head << stamp;
    }
    title.cells[0].width = 105; // the title keeps clear of the box
    rep.setTitle(title);
    rep.setColumnHeader(columnHeader({{22, QStringLiteral("년월일")}, {16, QStringLiteral("계정코드")},
                                      {28, QStringLiteral("계정명")}, {52, QStringLiteral("내용")},
                                      {24, QStringLiteral("수입")}, {24, QStringLiteral("지출")},
                                      {24, QStringLiteral("잔금")}}));
    for (qint64 k = 0; k < rows.size(); ++k) {
        if (!laidOut(progress, k, rows.size()))
            return std::nullopt;
        const Row &r = rows[k];
        ReportBand d;
        d.cells.reserve(7);
        d.lineBelow = true;
        d.add(0, 22, r.date).add(22, 16, r.code).add(38, 28, r.name).add(66, 52, r.text);
        d.add(118, 24, amount(r.in), Qt::AlignRight).add(142, 24, amount(r.out), Qt::AlignRight);
        d.add(166, 24, amount(r.balance), Qt::AlignRight);
        rep.addBand(d);
    }
    ReportBand s;
    s.kind = ReportBand::Summary;
    s.frame = true;
    s.height = 8;
    s.add(0, 8, QStringLiteral("총")).add(8, 14, QString::number(rows.size()), Qt::AlignRight).add(22, 10, QStringLiteral("건"));
    s.add(34, 20, QStringLiteral("수입합계:")).add(54, 30, amount(sumIn), Qt::AlignRight);
    s.add(86, 20, QStringLiteral("지출합계:")).add(106, 30, amount(sumOut), Qt::AlignRight);
    s.add(138, 20, QStringLiteral("잔금합계:")).add(158, 32, amount(sumIn - sumOut), Qt::AlignRight);
    rep.addBand(s);
    return rep;
}
