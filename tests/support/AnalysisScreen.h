#pragma once
// Only for tests that link the reports: their data folder and the analysis screen as the report
// menu opens it.
#include "DataFixture.h"
#include "common/AnalysisScreenHook.h"
#include "common/AppState.h"
#include "reports/uAnalyze.h"
#include <functional>
#include <memory>

// The report tests' data folder: today is 20 March 2024 and the period the menu last asked for
// is from..to (none when empty).
struct ReportData : DataFixture
{
    bool start(const QString &from = {}, const QString &to = {})
    {
        clock.setDate(QDate(2024, 3, 20));
        ReportStartDate = from;
        ReportEndDate = to;
        return DataFixture::start();
    }
};

// Opens the analysis screen for report `code` as the report menu does and runs body on it while
// it is shown. A script of the test's own answers the dialogs the body opens.
inline void withAnalysisScreen(int code, const QString &caption, const std::function<void(TFrmAnalyze &)> &body,
                               TestSupport::ModalScript *script = nullptr)
{
    ReportKind = code;
    std::unique_ptr<TestSupport::ModalScript> own;
    if (!script) {
        own = std::make_unique<TestSupport::ModalScript>();
        script = own.get();
    }
    bool ran = false;
    script->on(QStringLiteral("TFrmAnalyze"), [&](QDialog *d) {
        auto &screen = static_cast<TFrmAnalyze &>(*d);
        screen.show();
        body(screen);
        ran = true;
        screen.close();
        return int(QDialog::Rejected);
    });
    ShowAnalysisScreen(nullptr, caption);
    QVERIFY(ran);
}
