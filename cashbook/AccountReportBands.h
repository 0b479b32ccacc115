#pragma once
#include "common/PrintProgress.h"
#include "common/widgets/BandReport.h"
#include <QString>
#include <functional>
#include <utility>

// What the three cash-book reports share: reading their rows under the print's progress, their
// amount mask, the big title with the time of printing, and a framed column header.
class SqliteDb;
struct sqlite3_stmt;

// The period a cash-book report runs over (both ends included, compared as "yyyy-MM-dd" text)
// and the connection it reads.
class AccountReportSource
{
protected:
    AccountReportSource(SqliteDb &db, const QString &sDate, const QString &eDate)
        : m_db(db), m_sDate(sDate), m_eDate(eDate) {}
    // Runs the report's query with the period as its two parameters, onRow for each row,
    // telling progress how many of its rows were read and, when countSql (the same parameters)
    // counts them cheaply, of how many; false when progress stopped it.
    bool readRows(const QString &sql, const QString &countSql, const PrintProgress &progress,
                  const std::function<void(sqlite3_stmt *)> &onRow);
    SqliteDb &m_db;
    QString m_sDate, m_eDate;
};

namespace AccountReportBands {
QString amount(double v);           // ",0;-,0"
QString subtotal(double v);         // "###,###": a zero prints empty
ReportBand titleBand(ReportBand::Kind kind, const QString &title, double height = 16);
ReportBand columnHeader(const QList<std::pair<double, QString>> &columns); // widths in mm and captions
// Tells progress now and then that done of rows are laid out in bands; false when it stopped.
bool laidOut(const PrintProgress &progress, qint64 done, qint64 rows);
}
