// Every printout sent from its preview to a queue that refuses jobs, or to a stopped one that
// keeps them, tells the user so: a report of the analysis screen, the cash-book reports and the
// mailing labels.
#include "AnalysisScreen.h"
#include "cashbook/uAccountPrint.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/PrintJob.h"
#include "reports/RegisterReportScreens.h"
#include "reports/uLabelPrint.h"
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>

using TestSupport::ModalScript;

class TstPrintQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterReportScreens(); }

    void printoutTellsTheQueuesOutcome_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");
        // The particles follow the word: "보고서를", "보고서가", "라벨을", "라벨이".
        const QString refused = "프린터를 사용할 수 없어 %1 출력하지 못했습니다.";
        const QString waiting = "프린터가 일시 중지되어 있어 %1 인쇄 대기열에서 기다립니다.\r\n"
                                "프린터를 다시 시작하면 출력됩니다.";
        for (const QString printout : {"analysis", "cash book", "labels"}) {
            const bool labels = printout == "labels";
            QTest::addRow("%s refused", qPrintable(printout))
                << printout << int(PrintOutcome::Refused) << refused.arg(labels ? "라벨을" : "보고서를");
            QTest::addRow("%s stopped", qPrintable(printout))
                << printout << int(PrintOutcome::Waiting) << waiting.arg(labels ? "라벨이" : "보고서가");
            QTest::addRow("%s printed", qPrintable(printout)) << printout << int(PrintOutcome::Printed) << QString();
        }
    }
    void printoutTellsTheQueuesOutcome()
    {
        QFETCH(QString, printout);
        QFETCH(int, outcome);
        QFETCH(QString, told);
        ReportData fx;
        QVERIFY(fx.start());
        fx.insert("Gomast", {{"Gono", "0001"}, {"Name", "가나다"}, {"Dmyn", "발송함"}, {"Dmto", "자택"},
                             {"Post1", "100-200"}, {"Juso11", "서울"}});
        Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                          "VALUES ('2024-03-02', '0001', '회비', '이', 1000, 0, 1000)");
        int asked = 0;
        SetPrintOutcomeCheck([&](const QPrinter &) {
            ++asked;
            return PrintOutcome(outcome);
        });
        // The user prints from the preview: the pages go to the chosen printer (a file here).
        ModalScript script;
        int printed = 0;
        auto print = [&](QDialog *d) {
            auto *preview = static_cast<QPrintPreviewDialog *>(d);
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(fx.home.file("printed.pdf"));
            preview->findChild<QPrintPreviewWidget *>()->print();
            ++printed;
            return int(QDialog::Accepted);
        };
        for (const char *name : {"AnalyzePreview", "LabelPreview", "QPrintPreviewDialog"})
            script.on(name, print);
        if (printout == "analysis") {
            withAnalysisScreen(fx.request(101), "회원 등록 현황", [](TFrmAnalyze &s) { s.btnprintClick(); }, &script);
        } else if (printout == "cash book") {
            TFrmAccountPrint dlg;
            dlg.sDate->setText("2024-03-01");
            dlg.eDate->setText("2024-03-31");
            dlg.btnPrint->click();
        } else {
            script.on("TFrmLabelPrint", [](QDialog *d) {
                static_cast<TFrmLabelPrint *>(d)->btnPrnClick();
                return int(QDialog::Rejected);
            });
            withAnalysisScreen(fx.request(101), "회원 등록 현황", [](TFrmAnalyze &s) { s.menuPrnLabelClick(); }, &script);
        }
        SetPrintOutcomeCheck(nullptr);
        QCOMPARE(printed, 1);
        QCOMPARE(asked, 1);
        QVERIFY(QFileInfo(fx.home.file("printed.pdf")).size() > 0);
        QCOMPARE(fx.dialogs.texts(), told.isEmpty() ? QStringList{} : QStringList{told});
    }
};

QTEST_MAIN(TstPrintQueue)
#include "tst_printqueue.moc"
