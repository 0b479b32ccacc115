#pragma once
#include "cashbook/AccountReportBands.h"
#include <QList>
#include <QString>
#include <optional>

// "현금출납부": every entry of the period in the book's order with its stored balance, and the
// period's count and sums.
class TFrmAccountReport1 : public AccountReportSource
{
public:
    struct Row
    {
        QString date, code, name, text;
        double in = 0, out = 0, balance = 0;
    };
    TFrmAccountReport1(SqliteDb &db, const QString &sDate, const QString &eDate);

    // Runs the report's query, telling progress how far it read; false when progress stopped it.
    bool loadRows(const PrintProgress &progress = {});
    BandReport report() const { return *report({}); }
    // The same telling progress how many rows it laid out; nothing when progress stopped it.
    std::optional<BandReport> report(const PrintProgress &progress) const;

    QList<Row> rows;
    double sumIn = 0, sumOut = 0;
};
Q_DECLARE_TYPEINFO(TFrmAccountReport1::Row, Q_RELOCATABLE_TYPE);
