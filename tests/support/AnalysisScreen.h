#pragma once
// Only for tests that link the reports: their data folder and the analysis screen as the report
// menu opens it.
#include "DataFixture.h"
#include "common/AnalysisScreenHook.h"
#include "common/ReportRequest.h"
#include "reports/uAnalyze.h"
#include <functional>
#include <memory>

// The report tests' data folder: today is 20 March 2024 and the period the report menu hands
// over is from..to (none when empty).
struct ReportData : DataFixture
{
    QString from, to;

    bool start(const QString &periodFrom = {}, const QString &periodTo = {})
    {
        clock.setDate(QDate(2024, 3, 20));
        from = periodFrom;
        to = periodTo;
        return DataFixture::start();
    }

    // What the report menu hands the analysis screen for report `code`.
    ReportRequest request(int code) const
    {
        ReportRequest r;
        r.code = code;
        r.startDate = from;
        r.endDate = to;
        return r;
    }
};

// Opens the analysis screen for a request as the report menu does and runs body on it while it
// is shown. A script of the test's own answers the dialogs the body opens.
inline void withAnalysisScreen(const ReportRequest &request, const QString &caption,
                               const std::function<void(TFrmAnalyze &)> &body, TestSupport::ModalScript *script = nullptr)
{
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
    ShowAnalysisScreen(nullptr, request, caption);
    QVERIFY(ran);
}
