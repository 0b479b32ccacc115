/*
 * Feeds the cash-book reports: it reads their rows for a period and builds the title and header
 * bands they print. Reading and laying out both go through ReportPrintStep, and a refusal there
 * comes back as false, on which the report has to stop.
 */
#include "cashbook/AccountReportBands.h"
#include "common/Clock.h"
#include "common/FormatFloat.h"
#include "data/SqliteDb.h"

bool AccountReportSource::readRows(const QString &sql, const QString &countSql, const PrintProgress &progress,
                                   const std::function<void(sqlite3_stmt *)> &onRow)
{
    const QVariantList period{m_sDate, m_eDate};
    // Counting a sorted or grouped query costs as much as running it, unseen: such a count stays
    // unknown.
    const qint64 rows = progress && !countSql.isEmpty() ? m_db.scalar(countSql, period).toLongLong() : -1;
    qint64 done = 0;
    // Returning false from the row callback only ends the select; this flag tells a stopped print
    // from a query that ran out of rows.
    bool stopped = false;
    m_db.select(sql, period, [&](sqlite3_stmt *st) {
        // A step now and then: each one lets the progress box paint.
        if (done % 256 == 0 && !ReportPrintStep(progress, {done, rows, 0, 0})) {
            stopped = true;
            return false;
        }
        onRow(st);
        ++done;
        return true;
    });
    return !stopped;
}

namespace AccountReportBands {

bool laidOut(const PrintProgress &progress, qint64 done, qint64 rows)
{
    // Progress is asked at 0, 256, 512 and so on; for the counts between, the first test already
    // gives true.
    return done % 256 != 0 || ReportPrintStep(progress, {done, rows, 0, 0});
}

QString amount(double v)
{
    return FormatFloat(QStringLiteral(",0;-,0"), v);
}

QString subtotal(double v)
{
    return FormatFloat(QStringLiteral("###,###"), v);
}

ReportBand titleBand(ReportBand::Kind kind, const QString &title, double height)
{
    ReportBand b;
    b.kind = kind;
    b.height = height;
    ReportCell t;
    t.left = 0;
    t.width = BandReport::kPageWidth - 2 * BandReport::kMargin;
    // The lowest 6 mm are kept for the printing time: a band 16 high has a title cell of 10, and
    // the time starts at 10.
    t.height = height - 6;
    t.text = title;
    t.align = Qt::AlignCenter;
    t.pointSize = 18;
    t.bold = true;
    t.underline = true;
    b.cells << t;
    ReportCell when;
    when.left = 0;
    when.width = 60;
    when.top = height - 6;
    when.text = Clock::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    b.cells << when;
    return b;
}

ReportBand columnHeader(const QList<std::pair<double, QString>> &columns)
{
    ReportBand b;
    b.kind = ReportBand::ColumnHeader;
    b.height = 7;
    b.frame = true;
    double x = 0;
    for (const auto &[width, caption] : columns) {
        b.add(x, width, caption, Qt::AlignCenter);
        // Each column starts where the one before ended: widths 20, 30 and 25 start at 0, 20 and
        // 50.
        x += width;
    }
    return b;
}

} // namespace AccountReportBands
