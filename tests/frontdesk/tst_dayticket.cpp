// Day tickets: the persons and total, the saved sale, the printed ticket and when it is printed.
#include "DataFixture.h"
#include "common/DeskDialogs.h"
#include "data/widgets/DbControls.h"
#include "frontdesk/DayTicket.h"
#include "masterdata/NumberBoxes.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using TestSupport::retype;

namespace {

// Goes through the data set the ticket list uses, so the new kind is there without a refresh.
void addTicketKind(const QString &code, const QString &name, double pay)
{
    Table *t = Dm->DbTicket;
    t->append();
    t->fieldByName("ProgramCode").setAsString(code);
    t->fieldByName("ProgramName").setAsString(name);
    t->fieldByName("Pay").setAsFloat(pay);
    t->post();
}

// Writes by SQL behind the open data sets, so both are refreshed afterwards; without that the
// screens would go on reading the old printer and business name.
void setPrinterAndBusiness(const QString &printer)
{
    // An empty name is stored as NULL, which is how the "not set" case reaches the code.
    Dm->Database.exec("UPDATE Setup SET Printer = ?", {printer.isEmpty() ? QVariant() : QVariant(printer)});
    Dm->DbSetUp->refresh();
    // The User table may be empty, and an UPDATE would then change nothing, so the row is inserted
    // first.
    if (countRows("User") == 0)
        Dm->Database.exec("INSERT INTO User (Sangho) VALUES ('반토렐 휘트니스')");
    else
        Dm->Database.exec("UPDATE User SET Sangho = '반토렐 휘트니스'");
    Dm->DbUser->refresh();
}

// Tickets go to a PDF file in the home folder; counts the tickets printed.
struct PdfTickets
{
    QString path;
    int printed = 0;
    // The factory keeps a pointer to this object, so the object must stay in place and alive while
    // tickets can be printed. With available set to false it stands for a desk whose printer
    // cannot be opened.
    explicit PdfTickets(const QString &file, bool available = true) : path(file)
    {
        SetTicketPrinterFactory([this, available]() -> std::unique_ptr<QPrinter> {
            if (!available)
                return nullptr;
            // Counts printers handed out, so a refused request leaves the count at 0.
            ++printed;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(path);
            return p;
        });
    }
    // Runs also when a failed check leaves the test early, so the next test does not call a
    // factory whose object is gone.
    ~PdfTickets() { SetTicketPrinterFactory(nullptr); }
};

// The quantity dialog: persons typed and the box left, then "적용" or "취소".
void answerQuantity(TestSupport::ModalScript &script, const QString &persons, bool ok)
{
    // Persons and ok are captured by value because the handler runs later, when the dialog opens
    // and this function has returned.
    script.on("FrmDayInPrint", [persons, ok](QDialog *d) {
        auto *dlg = static_cast<TFrmDayInPrint *>(d);
        retype(dlg->edtQuantity, persons);
        // The leave handler is called directly, so the test does not depend on real focus changes,
        // which need an active window.
        dlg->edtQuantityExit();
        (ok ? dlg->btnOK : dlg->btnCancel)->click();
        return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
}

} // namespace

// The first tests check the calculation, the ticket's lines and its placement without a database.
// The later ones run the sale through the ticket list and the quantity dialog, with printer and
// print queue replaced by test functions.
class TestDayTicket : public QObject
{
    Q_OBJECT
private slots:
    // Needed once before the sale test, which opens the list through deskDialogs() and not by
    // constructing the form.
    void initTestCase() { RegisterFrontdeskScreens(); }

    void persons_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("persons");
        QTest::addColumn<double>("total");
        QTest::addRow("three") << "3" << true << qint64(3) << 15000.0;
        QTest::addRow("empty is one") << "" << true << qint64(1) << 5000.0;
        QTest::addRow("blanks are one") << "  " << true << qint64(1) << 5000.0;
        QTest::addRow("separators") << "1,000" << true << qint64(1000) << 5000000.0;
        // Refused input must leave 0 persons and a total of 0, the values the test starts from, so
        // no half-computed sale gets out.
        QTest::addRow("half a person") << "2.5" << false << qint64(0) << 0.0;
        QTest::addRow("letters") << "세명" << false << qint64(0) << 0.0;
    }
    void persons()
    {
        QFETCH(QString, typed);
        QFETCH(bool, taken);
        QFETCH(qint64, persons);
        QFETCH(double, total);
        qint64 n = 0;
        double sum = 0;
        // The price is 5,000 per person: "1,000" is read as a thousand persons and gives
        // 5,000,000.
        QCOMPARE(DayTicketTotal(typed, 5000, n, sum), taken);
        QCOMPARE(n, persons);
        QCOMPARE(sum, total);
    }

    void ticketLines()
    {
        // Hour, minute and second are single digits here to show that the printed time is padded
        // to 09:05:07.
        const auto lines = DayTicketLines("헬스 1일", 5000, 3, 15000, "반토렐 휘트니스",
                                          QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7)));
        QStringList texts;
        QList<int> ys, heights;
        for (const TicketLine &l : lines) {
            texts << l.text;
            ys << l.y;
            heights << l.height;
        }
        QCOMPARE(texts, (QStringList{"  일 일 입 장 권  ", "  종  목: 헬스 1일", "  금  액: 5,000", "  인원수: 3 명",
                                     "  합  계: 15,000 원", "  저희 반토렐 휘트니스를", "  이용해 주셔서 감사합니다.",
                                     "  2026-12-17 09:05:07"}));
        // Positions are in tenths of a millimetre and negative downwards. The title starts at -10
        // and is 60 high, so it ends at -70, above the next line at -80.
        QCOMPARE(ys, (QList<int>{-10, -80, -130, -180, -230, -290, -330, -380}));
        QCOMPARE(heights, (QList<int>{60, 40, 40, 40, 40, 30, 30, 35}));
    }

    // At 254 dots per inch one dot is 0.1 mm: the ink of the ticket starts 1 mm from the
    // corner and every line lies in its band.
    void drawnInTenthsOfMillimetres()
    {
        // At 10,000 dots per metre the page is 80 by 50 mm, and a row number in the image equals a
        // ticket y with its sign turned.
        QImage page(800, 500, QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(10000);
        page.setDotsPerMeterY(10000);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&page);
            DrawDayTicket(p, DayTicketLines("헬스", 5000, 3, 15000, "반토렐", QDateTime(QDate(2026, 12, 17), QTime(9, 0))));
        }
        // The bottom row is excluded. A pixel darker than mid grey counts as ink, so faint edge
        // smoothing of the letters does not.
        auto inkInRows = [&](int top, int bottom) {
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        auto inkInColumns = [&](int left, int right) {
            for (int x = left; x < right; ++x)
                for (int y = 0; y < page.height(); ++y)
                    if (qGray(page.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(!inkInRows(0, 10));
        QVERIFY(inkInRows(10, 70));     // the title, 6 mm high
        // The last line starts at 380 and is 35 high, so its band ends at 415; the check allows a
        // few rows more.
        QVERIFY(inkInRows(380, 420));   // the time, last
        // Catches a ticket drawn at a larger scale, whose last lines would run down into this
        // strip.
        QVERIFY(!inkInRows(460, 500));
        QVERIFY(!inkInColumns(0, 10));
    }

    // The printer reports its printable area's corner in its own dots: the ticket's corner moves
    // back by that distance in 0.1 mm.
    void origin_data()
    {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QPointF>("origin");
        QTest::addRow("no margin") << QPointF(0, 0) << QPointF(0, 0) << 300.0 << QPointF(0, 0);
        // 60 dots at 300 dpi are 60 / 300 * 254 = 50.8 tenths of a millimetre, and 120 dots are
        // 101.6; both are subtracted from the start point.
        QTest::addRow("300 dpi") << QPointF(0, 0) << QPointF(60, 120) << 300.0 << QPointF(-50.8, -101.6);
        // 203 dots at 203 dpi are exactly one inch, 254 tenths, which shows that the printer's own
        // resolution is used.
        QTest::addRow("203 dpi receipt printer") << QPointF(0, 0) << QPointF(203, 0) << 203.0 << QPointF(-254, 0);
        // The start point is already in tenths and is not scaled: 10 - 50.8 = -40.8 and 20 - 101.6
        // = -81.6.
        QTest::addRow("start point") << QPointF(10, 20) << QPointF(60, 120) << 300.0 << QPointF(-40.8, -81.6);
    }
    void origin()
    {
        QFETCH(QPointF, start);
        QFETCH(QPointF, offset);
        QFETCH(double, dpi);
        QFETCH(QPointF, origin);
        const QPointF o = TicketOrigin(start, offset, dpi, dpi);
        // The division leaves rounding errors, so the result is compared with a tolerance.
        QVERIFY2(qAbs(o.x() - origin.x()) < 1e-9 && qAbs(o.y() - origin.y()) < 1e-9,
                 qPrintable(QString("%1,%2").arg(o.x()).arg(o.y())));
    }

    // 5,000 for 3 persons: the row is saved whatever the printer; only "SRP-350" prints.
    void saleSavedAndPrinted_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<bool>("printed");
        QTest::addRow("receipt printer") << "SRP-350" << true;
        // The printer name is compared with its case, so this spelling saves the sale without a
        // ticket.
        QTest::addRow("small letters") << "srp-350" << false;
        QTest::addRow("none") << "NONE" << false;
        QTest::addRow("not set") << "" << false;
    }
    void saleSavedAndPrinted()
    {
        QFETCH(QString, printer);
        QFETCH(bool, printed);
        DataFixture f;
        QVERIFY(f.start());
        addTicketKind("0001", "헬스 1일", 5000);
        setPrinterAndBusiness(printer);
        // Declared after the fixture and so destroyed before it, while the home folder holding the
        // PDF still exists.
        PdfTickets pdf(f.home.file("ticket.pdf"));
        TestSupport::ModalScript script;
        answerQuantity(script, "3", true);
        bool closed = false;
        // The list and the quantity dialog are nested: Enter in the grid opens the second one, so
        // its answer has to be registered before the list is shown.
        script.on("FrmDayIn", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDayIn *>(d);
            QTest::keyClick(dlg->DBGridCust, Qt::Key_Return);
            // Read straight after the key press: the quantity dialog has been answered by then,
            // and an accepted sale closes the list as well.
            closed = dlg->result() == QDialog::Accepted;
            return dlg->result();
        });
        deskDialogs().dayTicket(nullptr);
        QVERIFY(closed);
        auto rows = Dm->Database.rows("SELECT GDate, GMonth, GWeek, GTime, SangCode, SangPumName, Danga, su, OutPay FROM Inout2");
        QCOMPARE(int(rows.size()), 1);
        // 3 persons at 5,000 give 15,000; the name and unit price are stored in the sale along
        // with the code.
        QCOMPARE(rows[0], (QVariantList{"2026-12-17", "2026-12", "목", "10:00", "0001", "헬스 1일", 5000.0, 3.0, 15000.0}));
        QCOMPARE(pdf.printed, printed ? 1 : 0);
        QFile file(pdf.path);
        QCOMPARE(file.exists(), printed);
        if (printed) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(file.read(5) == "%PDF-");
            // A file with a PDF header but hardly any content would pass the check above, so a
            // minimum size is asked for too.
            QVERIFY(file.size() > 1000);
        }
        // A desk set up without the receipt printer is a normal case and gets no message.
        QVERIFY(f.dialogs.texts().isEmpty());
    }

    // The right printer is configured but none can be opened. The sale must be saved and the list
    // closed all the same, with one message saying that just the ticket is missing.
    void withoutPrinterTheSaleIsKept()
    {
        DataFixture f;
        QVERIFY(f.start());
        addTicketKind("0001", "헬스 1일", 5000);
        setPrinterAndBusiness("SRP-350");
        PdfTickets none(f.home.file("ticket.pdf"), false);
        TestSupport::ModalScript script;
        // The quantity is left empty, which counts as one person, so 1 and 5,000 are stored.
        answerQuantity(script, "", true);
        TFrmDayIn screen;
        screen.btnPayClick();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->Database.rows("SELECT su, OutPay FROM Inout2"), (std::vector<QVariantList>{{1.0, 5000.0}}));
        QCOMPARE(f.dialogs.texts(),
                 QStringList{"프린터를 사용할 수 없어 입장권을 출력하지 못했습니다.\r\n판매 내용은 저장되었습니다."});
    }

    // A queue that refuses jobs lets the document end as if printed, and a stopped one keeps the
    // job: the desk asks the print system and says so; the sale stays.
    void queueOutcomeIsSaid_data()
    {
        // The outcome travels through the test table as an int and is turned back into the enum by
        // the check below.
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("told");
        QTest::addRow("refused") << int(PrintOutcome::Refused)
                                 << "프린터를 사용할 수 없어 입장권을 출력하지 못했습니다.\r\n판매 내용은 저장되었습니다.";
        QTest::addRow("stopped") << int(PrintOutcome::Waiting)
                                 << "프린터가 일시 중지되어 있어 입장권이 인쇄 대기열에서 기다립니다.\r\n"
                                    "프린터를 다시 시작하면 출력됩니다.\r\n판매 내용은 저장되었습니다.";
        // An empty text means that a printed ticket is followed by no message.
        QTest::addRow("printed") << int(PrintOutcome::Printed) << QString();
    }
    void queueOutcomeIsSaid()
    {
        QFETCH(int, outcome);
        QFETCH(QString, told);
        DataFixture f;
        QVERIFY(f.start());
        addTicketKind("0001", "헬스 1일", 5000);
        setPrinterAndBusiness("SRP-350");
        PdfTickets tickets(f.home.file("ticket.pdf"));
        int asked = 0;
        // The check stands in for asking the print system. It refers to the local counter, so it
        // must be removed before this test returns.
        SetPrintOutcomeCheck([&asked, outcome](const QPrinter &) {
            ++asked;
            return PrintOutcome(outcome);
        });
        TestSupport::ModalScript script;
        answerQuantity(script, "2", true);
        TFrmDayIn screen;
        screen.btnPayClick();
        // Removed before the first comparison that follows, because a failed QCOMPARE returns at
        // once and would leave the check pointing at a dead counter.
        SetPrintOutcomeCheck(nullptr);
        // One ticket asks the queue once, even when the answer is a refusal; there is no second
        // attempt.
        QCOMPARE(asked, 1);
        QCOMPARE(tickets.printed, 1);
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->Database.rows("SELECT su, OutPay FROM Inout2"), (std::vector<QVariantList>{{2.0, 10000.0}}));
        QCOMPARE(f.dialogs.texts(), told.isEmpty() ? QStringList{} : QStringList{told});
    }

    // A cancelled quantity dialog leaves no row and the list open; an empty list sells nothing.
    void cancelledOrNothingToSell()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        answerQuantity(script, "3", false);
        TFrmDayIn screen;
        // No ticket kind exists yet, so the click must return before the quantity dialog opens.
        screen.btnPayClick();
        QVERIFY(script.opened.isEmpty());
        addTicketKind("0001", "헬스 1일", 5000);
        // Puts the data set on the new kind, which is the one the next click sells.
        Dm->DbTicket->first();
        screen.btnPayClick();
        QCOMPARE(script.opened, QStringList{"FrmDayInPrint"});
        QCOMPARE(screen.result(), 0); // still open
        QCOMPARE(countRows("Inout2"), 0);
        // The sale row begun for the quantity dialog has to be cancelled, not just left unposted.
        QCOMPARE(Dm->DbInout2->state(), DataSet::dsBrowse);
    }

    // The quantity dialog refuses persons that are not a whole number; the total stays.
    void personsMustBeWhole()
    {
        DataFixture f;
        QVERIFY(f.start());
        addTicketKind("0001", "헬스 1일", 5000);
        Dm->DbTicket->first();
        TestSupport::ModalScript script;
        double totalShown = 0;
        script.on("FrmDayInPrint", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDayInPrint *>(d);
            retype(dlg->edtQuantity, "2.5");
            // Leaving the box gives the first of the two expected messages, and the click on OK
            // below gives the second.
            dlg->numberBoxes()->leave(dlg->edtQuantity);
            // Read from the row still being edited: it holds the price for one person, and the
            // refused 2.5 must not turn it into 12,500.
            totalShown = Dm->DbInout2->fieldByName("OutPay").asFloat();
            dlg->btnOK->click();
            return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        TFrmDayIn screen;
        screen.btnPayClick();
        QCOMPARE(totalShown, 5000.0);
        QCOMPARE(f.dialogs.texts(), (QStringList{"인원수를 정확히 입력하세요", "인원수를 정확히 입력하세요"}));
        // OK does not accept the dialog while the box is wrong, so the script ends it as rejected
        // and no sale is stored.
        QCOMPARE(countRows("Inout2"), 0);
    }
};

QTEST_MAIN(TestDayTicket)
#include "tst_dayticket.moc"
