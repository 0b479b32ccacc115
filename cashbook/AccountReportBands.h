#pragma once
#include "common/BandReport.h"
#include <QString>
#include <utility>

// What the three cash-book reports share: their amount mask, the big title with the time of
// printing, and a framed column header.
namespace AccountReportBands {
QString amount(double v);           // ",0;-,0"
QString subtotal(double v);         // "###,###": a zero prints empty
ReportBand titleBand(ReportBand::Kind kind, const QString &title, double height = 16);
ReportBand columnHeader(const QList<std::pair<double, QString>> &columns); // widths in mm and captions
}
