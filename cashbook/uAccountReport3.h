#pragma once
#include "cashbook/AccountReportBands.h"
#include <QList>
#include <QString>
#include <optional>

// "계정별 원장": the period's entries of every known account code, a group per account with its
// own running number and subtotals, and the report's count and sums at the end.
class TFrmAccountReport3 : public AccountReportSource
{
public:
    struct Row
    {
        QString code, name, date, text;
        double in = 0, out = 0;
    };
    TFrmAccountReport3(SqliteDb &db, const QString &sDate, const QString &eDate);

    // j := 0 and the query, telling progress how far it read; false when progress stopped it.
    bool loadRows(const PrintProgress &progress = {});
    BandReport report() { return *report({}); } // walks the rows through the band handlers below
    // The same telling progress how many rows it laid out; nothing when progress stopped it.
    std::optional<BandReport> report(const PrintProgress &progress);

    void groupHeaderBeforePrint(const Row &first, BandReport &rep);
    void detailBeforePrint(const Row &row, BandReport &rep);
    void groupFooterBeforePrint(BandReport &rep);
    void summaryBeforePrint(BandReport &rep);

    QList<Row> rows;
    int i = 0;         // rows of the current account
    int j = 0;         // rows of the whole report
    double InPay = 0;  // sums of the current account
    double OutPay = 0;
};
