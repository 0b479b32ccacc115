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

// A member: the values given over the defaults a test uses for its members.
inline void addMember(const QVariantMap &values, const QVariantMap &defaults = {})
{
    QVariantMap row = defaults;
    row.insert(values);
    addRow(Dm->DbGomast, row);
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
