#pragma once
#include "cashbook/AccountReportBands.h"
#include <QList>
#include <QString>
#include <optional>

// "계정별 합계": the period's income and expense summed per account code and name (an account
// renamed in between gives one row per name used).
class TFrmAccountReport2 : public AccountReportSource
{
public:
    struct Row
    {
        QString code, name;
        double in = 0, out = 0;
    };
    TFrmAccountReport2(SqliteDb &db, const QString &sDate, const QString &eDate);

    // Runs the report's query, telling progress how far it read; false when progress stopped it.
    bool loadRows(const PrintProgress &progress = {});
    BandReport report() const { return *report({}); }
    // The same telling progress how many rows it laid out; nothing when progress stopped it.
    std::optional<BandReport> report(const PrintProgress &progress) const;

    QList<Row> rows;
    double sumIn = 0, sumOut = 0;
};
