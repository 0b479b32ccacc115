// The three cash-book reports: their numbers read from the bands as printed, the print dialog,
// and a render to PDF.
#include "DataFixture.h"
#include "cashbook/uAccountPrint.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "common/widgets/BandReport.h"
#include "common/widgets/DateEdit.h"
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A small March: two accounts of two entries each, a carry-forward entry, one entry outside.
void fillMarch(bool withCodeZero = false)
{
    // Codes go in as 0002 before 0001, and the entries below are out of date order too, so a
    // report that merely printed rows as stored would fail the order checks.
    Dm->Database.exec("INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES "
                      "('0002', '전기료', '지출'), ('0001', '회비', '수입')");
    // The carry-forward entry in Account carries code 0000 in either case. This flag decides
    // whether that code also exists as an account, which is what the ledger report depends on.
    if (withCodeZero)
        Dm->Database.exec("INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES ('0000', '이월', '수입')");
    // Inside March the receipts are 500 + 1000 + 50 = 1550 and the payments 300 + 200 + 20 = 520.
    // The April entry of 9000 is large enough to show in any sum that let it in. Changing a figure
    // here means working out the expected totals of several tests again.
    Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) VALUES "
                      "('2024-03-07', '0001', '회비', '김', 500, 0, 1230), "
                      "('2024-03-02', '0001', '회비', '이', 1000, 0, 1000), "
                      "('2024-03-05', '0002', '전기료', '3월', 0, 300, 700), "
                      "('2024-03-09', '0002', '전기료', '가스', 0, 200, 1030), "
                      "('2024-03-01', '0000', '자료삭제', '2024-02-01~2024-02-29', 50, 20, 30), "
                      "('2024-04-01', '0001', '회비', '4월', 9000, 0, 0)");
}

// Flattens a band to its cell texts in cell order, so a whole printed line can be compared at
// once, labels and number formatting included.
QStringList texts(const ReportBand &b)
{
    QStringList out;
    for (const ReportCell &c : b.cells)
        out << c.text;
    return out;
}

} // namespace

class TestCashReports : public QObject
{
    Q_OBJECT
private slots:
    // Five of the six entries fall in the period. They must come out by date, which puts the
    // carry-forward entry of 1 March at index 0 and the electricity entry of 5 March at index 2.
    void cashBook()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMarch();
        TFrmAccountReport1 r(Dm->Database, "2024-03-01", "2024-03-31");
        r.loadRows();
        BandReport rep = r.report();
        const auto details = rep.bandsOf(ReportBand::Detail);
        QCOMPARE(details.size(), 5);
        QCOMPARE(texts(details[0]), (QStringList{"2024-03-01", "0000", "자료삭제", "2024-02-01~2024-02-29", "50", "20", "30"}));
        QCOMPARE(texts(details[2]), (QStringList{"2024-03-05", "0002", "전기료", "3월", "0", "300", "700"}));
        // value(0) yields an empty band when the report has no summary, so the comparisons below
        // fail with a message instead of reading past the list. The balance is 1550 - 520 = 1030;
        // adding up the stored Janpay column would give 3990.
        const ReportBand s = rep.bandsOf(ReportBand::Summary).value(0);
        QCOMPARE(s.textAfter("총"), QString("5"));
        QCOMPARE(s.textAfter("수입합계:"), QString("1,550"));
        QCOMPARE(s.textAfter("지출합계:"), QString("520"));
        QCOMPARE(s.textAfter("잔금합계:"), QString("1,030"));
        // The first band of the first page holds both the report title and the headings of the
        // sign-off boxes. The loop passes each heading as the failure message, so a missing one is
        // named.
        const QStringList title = texts(*rep.pages().value(0).value(0));
        for (const char *head : {"현 금   출 납 부", "담당", "과장", "부장", "사장"})
            QVERIFY2(title.contains(QString::fromUtf8(head)), head);
    }

    void totalsPerAccount()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMarch();
        // Same code as the other membership entries but another name. The report groups by code
        // and name together, so this has to become a row of its own and not be added to the 1,500.
        Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, Inpay, Outpay) VALUES "
                          "('2024-03-20', '0001', '회비(개명)', 5, 0)");
        TFrmAccountReport2 r(Dm->Database, "2024-03-01", "2024-03-31");
        r.loadRows();
        BandReport rep = r.report();
        QList<QStringList> rows;
        for (const ReportBand &b : rep.bandsOf(ReportBand::Detail))
            rows << texts(b);
        // Each balance is the row's own receipts less payments: 50 - 20 = 30 for the carry-forward
        // entry, and 0 - 500 = -500 for electricity, so a negative balance keeps its sign.
        QCOMPARE(rows, (QList<QStringList>{{"0000", "자료삭제", "50", "20", "30"},
                                           {"0001", "회비", "1,500", "0", "1,500"},
                                           {"0001", "회비(개명)", "5", "0", "5"},
                                           {"0002", "전기료", "0", "500", "-500"}}));
        // The count is of printed rows, 4, not of the 6 entries behind them. The sums are 50 +
        // 1,500 + 5 = 1,555 and 20 + 500 = 520, leaving 1,035.
        QCOMPARE(texts(rep.bandsOf(ReportBand::Summary).value(0)),
                 (QStringList{"총", "4", "건입니다.", "1,555", "520", "1,035"}));
    }

    // Groups numbered from 1 with their own count and subtotals (a zero prints empty); the
    // carry-forward entry stays out unless "0000" is an account.
    void ledgerPerAccount_data()
    {
        QTest::addColumn<bool>("codeZero");
        QTest::addRow("carry-forward not an account") << false;
        QTest::addRow("code 0000 kept as an account") << true;
    }
    void ledgerPerAccount()
    {
        QFETCH(bool, codeZero);
        DataFixture f;
        QVERIFY(f.start());
        fillMarch(codeZero);
        TFrmAccountReport3 r(Dm->Database, "2024-03-01", "2024-03-31");
        r.loadRows();
        BandReport rep = r.report();
        QList<QStringList> groups, footers;
        for (const ReportBand &b : rep.bandsOf(ReportBand::GroupHeader))
            groups << texts(b);
        for (const ReportBand &b : rep.bandsOf(ReportBand::GroupFooter))
            footers << texts(b);
        // Groups follow the account code. Unlike the grand totals, a subtotal of zero prints as an
        // empty text, so the membership group has no payment figure and the electricity group no
        // receipt figure.
        QList<QStringList> expectedGroups{{"계정코드:", "0001", "계정명:", "회비"}, {"계정코드:", "0002", "계정명:", "전기료"}};
        QList<QStringList> expectedFooters{{"소계", " 총 2 건 입니다.", "수입소계", "1,500", "지출소계", ""},
                                           {"소계", " 총 2 건 입니다.", "수입소계", "", "지출소계", "500"}};
        if (codeZero) {
            // The group is headed with the name from GAEJUNG, not with the name stored in the
            // entry itself. With this account present its one entry brings in 50 and 20.
            expectedGroups.prepend({"계정코드:", "0000", "계정명:", "이월"});
            expectedFooters.prepend({"소계", " 총 1 건 입니다.", "수입소계", "50", "지출소계", "20"});
        }
        QCOMPARE(groups, expectedGroups);
        QCOMPARE(footers, expectedFooters);
        QStringList numbers;
        for (const ReportBand &b : rep.bandsOf(ReportBand::Detail))
            numbers << b.cells[0].text;
        // The first cell of a detail line is its number within the group. Joined, the numbers show
        // both the restart at 1 and the group sizes: one, two and two entries with code 0000,
        // otherwise two and two.
        QCOMPARE(numbers.join(','), codeZero ? QString("1,1,2,1,2") : QString("1,2,1,2"));
        const ReportBand s = rep.bandsOf(ReportBand::Summary).value(0);
        // The grand total covers just the entries that were printed under a group. Without account
        // 0000 the carry-forward entry is missing here too, so 1,550 and 520 drop to 1,500 and
        // 500.
        QCOMPARE(s.textAfter("총계"), codeZero ? QString("총 5 건 입니다.") : QString("총 4 건 입니다."));
        QCOMPARE(s.textAfter("수입합계"), codeZero ? QString("1,550") : QString("1,500"));
        QCOMPARE(s.textAfter("지출합계"), codeZero ? QString("520") : QString("500"));
    }

    // A period without entries still gives the headers, counts of 0 and zero sums.
    void emptyPeriod()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMarch();
        // The entries exist but lie outside January 2023, so it is the period filter that leaves
        // the reports empty and not an empty table.
        TFrmAccountReport1 r1(Dm->Database, "2023-01-01", "2023-01-31");
        r1.loadRows();
        QCOMPARE(texts(r1.report().bandsOf(ReportBand::Summary).value(0)),
                 (QStringList{"총", "0", "건", "수입합계:", "0", "지출합계:", "0", "잔금합계:", "0"}));
        TFrmAccountReport2 r2(Dm->Database, "2023-01-01", "2023-01-31");
        r2.loadRows();
        QCOMPARE(r2.report().bandsOf(ReportBand::Summary).value(0).textAfter("총"), QString("0"));
        TFrmAccountReport3 r3(Dm->Database, "2023-01-01", "2023-01-31");
        r3.loadRows();
        BandReport rep3 = r3.report();
        // With no entries there are no groups either, so the summary is the whole body.
        QCOMPARE(rep3.body().size(), 1);
        QCOMPARE(rep3.bandsOf(ReportBand::Summary).value(0).textAfter("총계"), QString("총 0 건 입니다."));
        QCOMPARE(rep3.pages().size(), 1);
        QCOMPARE(rep3.pages()[0].size(), 2); // page header and summary
    }

    // A long ledger runs over pages, each opening with the page header; it renders to PDF.
    void pagesAndPdf()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMarch();
        // Together with the four March entries that belong to an account this makes 124 ledger
        // lines, enough to need more than one page.
        for (int k = 0; k < 120; ++k)
            Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, Inpay, Outpay) VALUES "
                              "('2024-03-15', '0001', '회비', 10, 0)");
        TFrmAccountReport3 r(Dm->Database, "2024-03-01", "2024-03-31");
        r.loadRows();
        BandReport rep = r.report();
        const auto pages = rep.pages();
        QVERIFY(pages.size() >= 2);
        int bands = 0;
        for (const auto &page : pages) {
            QCOMPARE(page.first()->kind, ReportBand::PageHeader);
            // The page header is repeated by paging and is not part of the body, so it is taken
            // off each page's count. The rest must add up to the body size; a band dropped or
            // doubled at a page break would change the sum.
            bands += page.size() - 1;
        }
        QCOMPARE(bands, rep.body().size());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("ledger.pdf");
        QVERIFY(rep.writePdf(pdf));
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with these four characters, so this tells a real document from an
        // empty or foreign file without depending on its layout.
        QVERIFY(file.read(4) == "%PDF");
    }

    void printDialog()
    {
        DataFixture f;
        QVERIFY(f.start());
        fillMarch();
        TestSupport::ModalScript script;
        QString previewCaption;
        // Stands in for the user at the modal preview, which would otherwise block the test. It
        // notes the caption and closes the preview as accepted.
        script.on("QPrintPreviewDialog", [&](QDialog *d) {
            previewCaption = d->windowTitle();
            return int(QDialog::Accepted);
        });
        TFrmAccountPrint dlg;
        QVERIFY(dlg.rbCashBook->isChecked());
        dlg.sDate->setText("2024-03-01");
        // The month lacks its leading zero, so the period is not accepted: the message appears and
        // the list of opened dialogs stays empty.
        dlg.eDate->setText("2024-3-31");
        dlg.btnPrint->click();
        QCOMPARE(f.dialogs.lastText(), QString("기간을 설정하세요..."));
        QVERIFY(script.opened.isEmpty());

        dlg.eDate->setText("2024-03-31");
        dlg.rbLedger->setChecked(true);
        dlg.btnPrint->click();
        QCOMPARE(previewCaption, QString("계정별 원장"));
        // Once the preview has been shown the print dialog closes itself as accepted.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        // Entries that cannot be read (read under the progress box now): told, no preview, and
        // the dialog stays open.
        Dm->Database.exec("ALTER TABLE Account RENAME TO AccountGone");
        // A new dialog is needed because the first already holds the result Accepted, which would
        // hide what happens here.
        TFrmAccountPrint again;
        again.sDate->setText("2024-03-01");
        again.eDate->setText("2024-03-31");
        // The list still names the preview of the successful run, so without clearing it the check
        // below would fail for the wrong reason.
        script.opened.clear();
        again.btnPrint->click();
        QVERIFY2(f.dialogs.lastText().startsWith("출력할 자료를 읽지 못했습니다."), qPrintable(f.dialogs.lastText()));
        QVERIFY(!script.opened.contains("QPrintPreviewDialog"));
        // Rejected is also the result a QDialog starts with, so this shows that the failed print
        // did not accept the dialog.
        QCOMPARE(again.result(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(TestCashReports)
#include "tst_cashreports.moc"
