#pragma once
#include "common/BandReport.h"
#include <QList>
#include <QString>

class SqliteDb;

// "계정별 합계": the period's income and expense summed per account code and name (an account
// renamed in between gives one row per name used).
class TFrmAccountReport2
{
public:
    struct Row
    {
        QString code, name;
        double in = 0, out = 0;
    };
    TFrmAccountReport2(SqliteDb &db, const QString &sDate, const QString &eDate);

    void QuickRep1BeforePrint();
    BandReport report() const;

    QList<Row> rows;
    double sumIn = 0, sumOut = 0;

private:
    SqliteDb &m_db;
    QString m_sDate, m_eDate;
};
