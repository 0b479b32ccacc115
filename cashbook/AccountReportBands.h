#pragma once
#include "common/widgets/BandReport.h"
#include <QString>
#include <utility>

// What the three cash-book reports share: their amount mask, the big title with the time of
// printing, and a framed column header.
class SqliteDb;

// The period a cash-book report runs over (both ends included, compared as "yyyy-MM-dd" text)
// and the connection it reads.
class AccountReportSource
{
protected:
    AccountReportSource(SqliteDb &db, const QString &sDate, const QString &eDate)
        : m_db(db), m_sDate(sDate), m_eDate(eDate) {}
    SqliteDb &m_db;
    QString m_sDate, m_eDate;
};

namespace AccountReportBands {
QString amount(double v);           // ",0;-,0"
QString subtotal(double v);         // "###,###": a zero prints empty
ReportBand titleBand(ReportBand::Kind kind, const QString &title, double height = 16);
ReportBand columnHeader(const QList<std::pair<double, QString>> &columns); // widths in mm and captions
}
