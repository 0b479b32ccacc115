// Every printout sent from its preview to a queue that refuses jobs, or to a stopped one that
// keeps them, tells the user so: a report of the analysis screen, the cash-book reports and the
// mailing labels. Every print job carries its name into the queue, and every preview's pages are
// made with a progress box whose "취소" stops them.
#include "AnalysisScreen.h"
#include "cashbook/uAccountPrint.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/PrintJob.h"
#include "frontdesk/DayTicket.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include "reports/RegisterReportScreens.h"
#include "reports/uLabelPrint.h"
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <sqlite3.h>

using TestSupport::ModalScript;

namespace {

const QString kPreviews[] = {"AnalyzePreview", "LabelPreview", "QPrintPreviewDialog"};

// Members and a cash-book month to print; members many enough to take some pages. With many
// members the month has kCashEntries entries over kCashAccounts accounts, else one entry.
constexpr int kCashEntries = 600, kCashAccounts = 50;
void seedPrintouts(ReportData &fx, int members)
{
    Transaction once(Dm->Database);
    for (int i = 1; i <= members; ++i)
        fx.insert("Gomast", {{"Gono", QString("%1").arg(i, 5, 10, QChar('0'))}, {"Name", "가나다"}, {"Dmyn", "발송함"},
                             {"Dmto", "자택"}, {"Post1", "100-200"}, {"Juso11", "서울"}});
    if (members > 1) {
        Dm->Database.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) "
                          "SELECT printf('%04d', i), '회비' || i, '수입' FROM n", {kCashAccounts});
        Dm->Database.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                          "SELECT printf('2024-03-%02d', 1 + i % 28), printf('%04d', 1 + i % ?), '회비', '이', 1000, 0, 1000 * i "
                          "FROM n",
                          {kCashEntries, kCashAccounts});
    } else {
        Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                          "VALUES ('2024-03-02', '0001', '회비', '이', 1000, 0, 1000)");
    }
    once.commit();
}

// Counts the result rows the desk's connection reads from the file, whatever reads them.
class RowsRead
{
public:
    RowsRead() { sqlite3_trace_v2(Dm->Database.handle(), SQLITE_TRACE_ROW, &RowsRead::onRow, this); }
    ~RowsRead() { sqlite3_trace_v2(Dm->Database.handle(), 0, nullptr, nullptr); }
    qint64 count() const { return m_rows; }

private:
    static int onRow(unsigned, void *self, void *, void *)
    {
        ++static_cast<RowsRead *>(self)->m_rows;
        return 0;
    }
    qint64 m_rows = 0;
};

// What the user does to print each printout, up to its preview (which the script answers).
void startPrintout(const QString &printout, ReportData &fx, ModalScript &script)
{
    if (printout == "analysis") {
        withAnalysisScreen(fx.request(101), "회원 등록 현황", [](TFrmAnalyze &s) { s.btnprintClick(); }, &script);
    } else if (printout.startsWith("cash book")) { // "현금 출납부", or the report named after it
        TFrmAccountPrint dlg;
        for (QRadioButton *kind : {dlg.rbTotals, dlg.rbLedger})
            kind->setChecked(printout.endsWith(kind->text()));
        dlg.sDate->setText("2024-03-01");
        dlg.eDate->setText("2024-03-31");
        dlg.btnPrint->click();
    } else if (printout == "labels") {
        script.on("TFrmLabelPrint", [](QDialog *d) {
            static_cast<TFrmLabelPrint *>(d)->btnPrnClick();
            return int(QDialog::Rejected);
        });
        withAnalysisScreen(fx.request(101), "회원 등록 현황", [](TFrmAnalyze &s) { s.menuPrnLabelClick(); }, &script);
    } else { // a day ticket sold on the receipt printer
        Table *kinds = Dm->DbTicket;
        kinds->append();
        kinds->fieldByName("ProgramCode").setAsString("0001");
        kinds->fieldByName("ProgramName").setAsString("헬스 1일");
        kinds->fieldByName("Pay").setAsFloat(5000);
        kinds->post();
        Dm->Database.exec("UPDATE Setup SET Printer = 'SRP-350'");
        Dm->DbSetUp->refresh();
        script.on("FrmDayInPrint", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayInPrint *>(d);
            dlg->edtQuantityExit();
            dlg->btnOK->click();
            return dlg->result();
        });
        TFrmDayIn screen;
        screen.btnPayClick();
    }
}

// The user sees the preview and prints from it: the pages go to the chosen printer (a file
// here). Counts the pages made again after they were made for the preview (only the print's).
void printFromPreview(ModalScript &script, const QString &pdf, int &printed, int *madeAgain = nullptr)
{
    for (const QString &name : kPreviews)
        script.on(name, [pdf, &printed, madeAgain](QDialog *d) {
            auto *preview = static_cast<QPrintPreviewDialog *>(d);
            if (madeAgain) {
                QObject::connect(preview, &QPrintPreviewDialog::paintRequested, [madeAgain] { ++*madeAgain; });
                preview->show();
                QCoreApplication::processEvents();
            }
            preview->printer()->setOutputFormat(QPrinter::PdfFormat);
            preview->printer()->setOutputFileName(pdf);
            preview->findChild<QPrintPreviewWidget *>()->print();
            ++printed;
            return int(QDialog::Accepted);
        });
}

// Calls onShow as the print's progress box shows: the stoppable box whose text says the printout
// is being made (it takes its name only after it showed).
class ProgressBoxShown : public QObject
{
public:
    explicit ProgressBoxShown(std::function<void(QProgressDialog *)> onShow) : m_onShow(std::move(onShow))
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QProgressDialog *>(watched);
        if (event->type() == QEvent::Show && box && box->findChild<QPushButton *>()
            && box->labelText().startsWith(QStringLiteral("출력할 내용을 만드는 중입니다...")))
            m_onShow(box);
        return false;
    }

private:
    std::function<void(QProgressDialog *)> m_onShow;
};

} // namespace

class TstPrintQueue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterReportScreens();
        RegisterFrontdeskScreens();
    }

    // Each job is listed in the print queue under the name of what it prints.
    void everyPrintJobIsNamed_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<QString>("docName");
        QTest::addRow("analysis") << "analysis" << "회원 등록 현황";
        QTest::addRow("cash book") << "cash book" << "현금출납부";
        QTest::addRow("labels") << "labels" << "DM 라벨 출력";
        QTest::addRow("day ticket") << "day ticket" << "일일입장권";
    }
    void everyPrintJobIsNamed()
    {
        QFETCH(QString, printout);
        QFETCH(QString, docName);
        ReportData fx;
        QVERIFY(fx.start());
        seedPrintouts(fx, 1);
        const QString pdf = fx.home.file("printed.pdf");
        SetTicketPrinterFactory([pdf] {
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });
        QStringList named;
        SetPrintOutcomeCheck([&](const QPrinter &printer) {
            named << printer.docName();
            return PrintOutcome::Printed;
        });
        ModalScript script;
        int printed = 0;
        printFromPreview(script, pdf, printed);
        startPrintout(printout, fx, script);
        SetPrintOutcomeCheck(nullptr);
        SetTicketPrinterFactory(nullptr);
        QCOMPARE(named, QStringList{docName});
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // The pages are made before the preview shows, with a progress box counting them; "취소"
    // there stops them: no preview, nothing printed, nothing said.
    void progressBeforeThePreview_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<bool>("cancel");
        for (const char *printout : {"analysis", "cash book", "cash book 계정별 합계", "cash book 계정별 원장", "labels"}) {
            QTest::addRow("%s, let run", printout) << QString(printout) << false;
            QTest::addRow("%s, 취소", printout) << QString(printout) << true;
        }
    }
    void progressBeforeThePreview()
    {
        QFETCH(QString, printout);
        QFETCH(bool, cancel);
        ReportData fx;
        QVERIFY(fx.start());
        seedPrintouts(fx, 1500);
        const QString pdf = fx.home.file("printed.pdf");
        ModalScript script;
        int printed = 0, madeAgain = 0;
        printFromPreview(script, pdf, printed, &madeAgain);
        int asked = 0;
        SetPrintOutcomeCheck([&](const QPrinter &) {
            ++asked;
            return PrintOutcome::Printed;
        });
        // The box as the user sees it: 취소 is pressed as soon as it shows, before a row is read.
        bool seenBeforePreview = false, cancelled = false;
        // The list the printout reads: the report's, or the mailing list of the labels; a
        // cash-book report reads its entries straight from the file.
        Query *list = printout == "labels" ? Dm->DmQuery : Dm->QrAnalyze;
        int pagesRead = 0, pagesReadBeforeTheBox = -1;
        RowsRead rowsRead;
        qint64 rowsReadBeforeTheBox = -1;
        QStringList texts;
        ProgressBoxShown shown([&](QProgressDialog *box) {
            seenBeforePreview = seenBeforePreview || std::none_of(std::begin(kPreviews), std::end(kPreviews),
                                                                   [&](const QString &n) { return script.opened.contains(n); });
            if (pagesReadBeforeTheBox < 0) {
                pagesReadBeforeTheBox = list->pagesRead();
                rowsReadBeforeTheBox = rowsRead.count();
            }
            texts << box->labelText();
            if (cancel && !cancelled) {
                cancelled = true;
                QMetaObject::invokeMethod(box->findChild<QPushButton *>(), &QPushButton::click, Qt::QueuedConnection);
            }
        });
        // Then what it says while the pages are made.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QProgressDialog *>(w); box && box->objectName() == "PrintProgress" && box->isVisible())
                    texts << box->labelText();
        });
        watch.start(0);
        startPrintout(printout, fx, script);
        watch.stop();
        pagesRead = list->pagesRead();
        SetPrintOutcomeCheck(nullptr);
        QVERIFY(seenBeforePreview);
        QVERIFY(!texts.isEmpty());
        // The rows of a report or a mailing list are read under the box, not before it.
        if (printout.startsWith("cash book") && !cancel) {
            const qint64 listed = printout.endsWith("합계") ? kCashAccounts : kCashEntries;
            QVERIFY2(rowsRead.count() - rowsReadBeforeTheBox >= listed,
                     qPrintable(QStringLiteral("%1 of %2 rows read after the box").arg(rowsRead.count() - rowsReadBeforeTheBox).arg(listed)));
        } else if (!cancel) {
            QVERIFY2(pagesReadBeforeTheBox < pagesRead,
                     qPrintable(QStringLiteral("%1 of %2 pages read before the box").arg(pagesReadBeforeTheBox).arg(pagesRead)));
        }
        QVERIFY2(texts.last().contains(cancel ? "출력할 내용을 만드는 중입니다..." : " 페이지 ("), qPrintable(texts.last()));
        QCOMPARE(printed, cancel ? 0 : 1);
        QCOMPARE(madeAgain, cancel ? 0 : 1);
        QCOMPARE(asked, cancel ? 0 : 1);
        QCOMPARE(QFileInfo::exists(pdf), !cancel);
        QCOMPARE(fx.dialogs.texts(), QStringList{});
    }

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
        startPrintout(printout, fx, script);
        SetPrintOutcomeCheck(nullptr);
        QCOMPARE(printed, 1);
        QCOMPARE(asked, 1);
        QVERIFY(QFileInfo(fx.home.file("printed.pdf")).size() > 0);
        QCOMPARE(fx.dialogs.texts(), told.isEmpty() ? QStringList{} : QStringList{told});
    }
};

QTEST_MAIN(TstPrintQueue)
#include "tst_printqueue.moc"
