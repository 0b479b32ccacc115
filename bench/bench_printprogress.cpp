// 출력 of a report as the analysis screen does it, on a folder made by gen_data, or 인쇄 of a
// cash-book report on a folder made by bench_cashbook: how soon the progress box shows, the
// longest stretch in which the desk was not painted, and how long the pages take before the
// preview opens. The preview itself is closed unseen.
//
//   bench_printprogress <home> [--code 101]
//   bench_printprogress <home> --cashbook 1|2|3 [--from 2020-01-01] [--to 2020-12-31]
#include "BenchSupport.h"
#include "cashbook/uAccountPrint.h"
#include "common/widgets/DateEdit.h"
#include "common/AnalysisScreenHook.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "data/EngineServices.h"
#include "data/Schema.h"
#include "data/uDm.h"
#include "reports/RegisterReportScreens.h"
#include "reports/uAnalyze.h"
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstdio>

namespace {

// Answers the screens and the preview as a user would: 출력 on the analysis screen, then the
// preview is closed as soon as it opens.
class PrintRun : public Dlg::ModalHook
{
public:
    int64_t clickNs = 0, previewNs = 0;
    int rows = 0;
    int exec(QDialog *dialog) override
    {
        if (auto *screen = qobject_cast<TFrmAnalyze *>(dialog)) {
            screen->show();
            rows = Dm->QrAnalyze->recordCount();
            clickNs = Bench::nowNs();
            screen->btnprintClick();
            screen->close();
            return QDialog::Rejected;
        }
        if (!previewNs)
            previewNs = Bench::nowNs();
        return QDialog::Rejected;
    }
};

} // namespace

int main(int argc, char **argv)
{
    Bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Times 출력 of a report up to its preview on a folder made by gen_data."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("home"), QStringLiteral("home folder (VANTOREL_HOME) holding Data/"));
    QCommandLineOption codeOpt(QStringLiteral("code"), QStringLiteral("report code (default 101)"), QStringLiteral("N"),
                               QStringLiteral("101"));
    QCommandLineOption cashOpt(QStringLiteral("cashbook"),
                               QStringLiteral("a cash-book report instead: 1 현금출납부, 2 계정별 합계, 3 계정별 원장"),
                               QStringLiteral("K"));
    QCommandLineOption fromOpt(QStringLiteral("from"), QStringLiteral("cash-book period start (default 2020-01-01)"),
                               QStringLiteral("date"), QStringLiteral("2020-01-01"));
    QCommandLineOption toOpt(QStringLiteral("to"), QStringLiteral("cash-book period end (default 2020-12-31)"),
                             QStringLiteral("date"), QStringLiteral("2020-12-31"));
    p.addOptions({codeOpt, cashOpt, fromOpt, toOpt});
    p.process(app);
    if (p.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(p.helpText()));
        return 2;
    }
    if (!Bench::useHome(p.positionalArguments().first(), "bench_printprogress"))
        return 1;
    const QString dataFolder = AppPaths::homeFile(QStringLiteral("Data"));
    Bench::ConsoleDialogs dialogs;
    Engine::addAlias(QStringLiteral("KestrumII"), {QStringLiteral("PATH=") + dataFolder});
    if (!Schema::CreateDatabase() || !Schema::UpgradeDatabase())
        return 1;
    Dm = new TDm();
    RegisterReportScreens();

    PrintRun run;
    Dlg::setModalHook(&run);
    // The box as the user sees it: the first time it is shown, and every moment the desk was
    // painted meanwhile (the watch runs whenever the event loop does), counted from the click.
    int64_t firstShownNs = 0, lastTickNs = 0, longestGapNs = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const int64_t now = Bench::nowNs();
        if (!run.clickNs || run.previewNs)
            return;
        longestGapNs = std::max(longestGapNs, now - (lastTickNs ? lastTickNs : run.clickNs));
        lastTickNs = now;
        if (firstShownNs)
            return;
        // It takes its name once shown: known by its text then.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QProgressDialog *>(w);
                box && box->isVisible() && box->labelText().startsWith(QStringLiteral("출력할 내용을 만드는 중입니다")))
                firstShownNs = now;
    });
    watch.start(0);
    ReportRequest request;
    request.code = p.value(codeOpt).toInt();
    const int cashReport = p.value(cashOpt).toInt();
    if (cashReport) {
        TFrmAccountPrint dlg;
        dlg.rbTotals->setChecked(cashReport == 2);
        dlg.rbLedger->setChecked(cashReport == 3);
        dlg.sDate->setText(p.value(fromOpt));
        dlg.eDate->setText(p.value(toOpt));
        dlg.show();
        run.rows = Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account WHERE GDate >= ? AND GDate <= ?"),
                                       {p.value(fromOpt), p.value(toOpt)}).toInt();
        run.clickNs = Bench::nowNs();
        dlg.btnPrint->click();
    } else {
        ShowAnalysisScreen(nullptr, request, QStringLiteral("회원 등록 현황"));
    }
    watch.stop();
    Dlg::setModalHook(nullptr);

    auto ms = [](int64_t ns) { return double(ns) / 1e6; };
    if (cashReport)
        std::printf("cash-book report %d, %d entries in the period\n", cashReport, run.rows);
    else
        std::printf("report %d, %d rows\n", request.code, run.rows);
    std::printf("progress shown after   %10.1f ms\n", firstShownNs ? ms(firstShownNs - run.clickNs) : -1.0);
    std::printf("longest unpainted      %10.1f ms\n", ms(longestGapNs));
    std::printf("pages made (preview)   %10.1f ms\n", run.previewNs ? ms(run.previewNs - run.clickNs) : -1.0);
    delete Dm;
    Dm = nullptr;
    return firstShownNs && run.previewNs ? 0 : 1;
}
