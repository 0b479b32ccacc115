#pragma once
#include "cashbook/AccountReportBands.h"
#include <QList>
#include <QString>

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

    void loadRows(); // runs the report's query
    BandReport report() const;

    QList<Row> rows;
    double sumIn = 0, sumOut = 0;
};
Q_DECLARE_TYPEINFO(TFrmAccountReport1::Row, Q_RELOCATABLE_TYPE);
