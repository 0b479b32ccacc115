#pragma once
#include <QDate>
#include <QString>

class TMyCollection;

// One run of a report as a plain value. The report menu fills in what it chose (the report, its
// period and its own parameters) and hands the value to the analysis screen; the screen adds what
// it holds itself (today, the user's order and conditions) each time it runs the report.
struct ReportRequest
{
    int code = 0;               // report code 101 .. 601
    QString startDate, endDate; // "yyyy-MM-dd", both ends counted; empty without a period
    QString programCode;        // report 205
    int noVisitDays = 0;        // report 103
    QDate today;
    QString sortField;          // empty: no order chosen
    QString sortOrder;          // "ASC" or "DESC"
    const TMyCollection *filters = nullptr;
};
