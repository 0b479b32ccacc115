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
    ~DataFixture()
    {
        dm.reset();
        Dm = nullptr;
        Schema::clearDataPath();
    }
};
