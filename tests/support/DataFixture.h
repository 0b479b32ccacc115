#pragma once
#include "Dialogs.h"
#include "Schema.h"
#include "TestSupport.h"
#include "uDm.h"
#include <QtTest>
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
