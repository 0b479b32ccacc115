#pragma once
#include "common/ReportRequest.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class TMyCollection;

// The reports of the desk as statements: one builder for the list reports (the report's own
// condition, one line per range condition, the order) and fixed statements for the sums.
// Only field names checked against the report's columns and "ASC"/"DESC" are written into the
// text; every value is bound.

struct ReportStatement
{
    QString sql;
    QVariantMap params;
    QMap<QString, char> kinds; // computed columns
};

bool IsReportCode(int code);   // every code of the menu, 601 included; there is no 203
bool IsSummaryReport(int code); // fixed statements: no conditions, no user order
bool HasMailList(int code);
// Result columns a condition or an order may name; empty for an unknown code.
QStringList ReportColumns(int code);

// Statement of a report (not 601, whose rows are built first); nullopt for other codes.
std::optional<ReportStatement> BuildReportStatement(const ReportRequest &req);
std::optional<ReportStatement> BuildMailListStatement(const ReportRequest &req);

// Runs the report of a request into Dm->QrAnalyze with its captions. An unknown code leaves it as
// it was. Errors of the engine (DbError) go to the caller, with the query closed.
void OpenAnalysis(const ReportRequest &req);
// Runs the mailing list of a request's report into Dm->DmQuery; false (and DmQuery untouched) for
// codes without one.
bool OpenAnalysisMailList(const ReportRequest &req);

// Report 601: rebuilds the Temp table for the period in one transaction, then opens it in
// Dm->QrAnalyze in date order.
void OpenDailyTakings(const QString &startDate, const QString &endDate);
