#pragma once
#include "common/Dialogs.h"
#include "data/Schema.h"
#include "TestSupport.h"
#include "data/Table.h"
#include "data/uDm.h"
#include <QTest>
#include <memory>

// A data folder made by the real start-up routines in a fresh home folder, with the data module.
struct DataFixture
{
    TestSupport::TempHome home;
    TestSupport::FakeClock clock;
    TestSupport::ScriptedDialogs dialogs;
    std::unique_ptr<TDm> dm;

    bool start()
    {
        if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
            return false;
        dm = std::make_unique<TDm>();
        Dm = dm.get();
        return true;
    }
    // Appends one row from column/value pairs (empty text stored as NULL, as the tables do).
    void insert(const QString &table, const QVariantMap &row)
    {
        QStringList marks;
        QVariantList values;
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            marks << QStringLiteral("?");
            values << it.value();
        }
        dm->Database.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, row.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          values);
    }
    ~DataFixture()
    {
        dm.reset();
        Dm = nullptr;
        Schema::clearDataPath();
    }
};

// One row appended to t with these field values, and posted.
inline void addRow(Table *t, const QVariantMap &values)
{
    t->append();
    for (auto it = values.begin(); it != values.end(); ++it)
        t->fieldByName(it.key()).setValue(it.value());
    t->post();
}

// The member a test stands on unless it says otherwise.
inline QVariantMap memberDefaults()
{
    return {{QStringLiteral("Gono"), QStringLiteral("00001")}, {QStringLiteral("Name"), QStringLiteral("홍길동")}};
}

// A member appended through the member cursor, as the screens append one: the values given
// over the test's own defaults over memberDefaults(). A null value leaves the field empty.
inline void addMember(const QVariantMap &values = {}, const QVariantMap &defaults = {})
{
    QVariantMap row = memberDefaults();
    row.insert(defaults);
    row.insert(values);
    addRow(Dm->DbGomast, row);
}

// Rows of a table, all or those matching a condition ("Gono = ?" with its parameters).
// The number a statement returns: a count, a sum, a largest number.
inline int sqlInt(const QString &sql, const QVariantList &params = {})
{
    return Dm->Database.scalar(sql, params).toInt();
}

inline int countRows(const QString &table, const QString &where = {}, const QVariantList &params = {})
{
    QString sql = QStringLiteral("SELECT count(*) FROM ") + table;
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    return sqlInt(sql, params);
}

// The first row a statement returns; empty when it returns none.
inline QVariantList firstRow(const QString &sql, const QVariantList &params = {})
{
    const auto rows = Dm->Database.rows(sql, params);
    return rows.empty() ? QVariantList() : rows.front();
}

// One field down a cursor from its first row, as text: what a report or list holds, in its order.
inline QStringList columnValues(DataSet *set, const QString &field)
{
    QStringList values;
    for (set->first(); !set->eof(); set->next())
        values << set->fieldByName(field).asString();
    return values;
}

// The first column of every row a statement returns, as text, in its order.
inline QStringList columnValues(const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    for (const auto &row : Dm->Database.rows(sql, params))
        values << row.value(0).toString();
    return values;
}

// Fields of the single settings row, written through the settings cursor as the screens write them.
inline void setSetup(const QVariantMap &values)
{
    Table *s = Dm->DbSetUp;
    s->refresh();
    s->first();
    s->edit();
    for (auto it = values.begin(); it != values.end(); ++it)
        s->fieldByName(it.key()).setValue(it.value());
    s->post();
}
