// The member screen's sales as a desk clerk uses them: F4 sells goods, F5 takes a payment, F2
// sells a day ticket, each through its real dialog.
#include "DataFixture.h"
#include "common/AppState.h"
#include "frontdesk/DayTicket.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include "frontdesk/uInpay.h"
#include "frontdesk/uProRegistry.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "frontdesk/uRegistry2.h"
#include "common/widgets/DateEdit.h"
#include "RealModal.h"
#include <QProcess>
#include "data/widgets/DbControls.h"
#include "data/SqliteDb.h"
#include "members/uCustomer.h"
#include "members/CustomerHistoryTabs.h"
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QPrinter>
#include <QPushButton>

using TestSupport::retype;

// Drives the member screen by key presses and checks what the sales dialogs leave in the database.
// A test fills the tables with plain SQL, refreshes the shared Dm tables, then shows TFrmCustomer
// and sends it a key. The dialog which that key opens is answered by a handler that must be
// registered beforehand, since the key press returns only once the dialog has closed. Results are
// then read back with SQL, from the screen's labels and from the messages the fixture records.
// Some handlers change the member from a second connection or process just before confirming.
class TestDeskSales : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the tests. The user level is a global that the screens share, and the front
    // desk screens have to be registered before a key on the member screen can open them.
    void initTestCase()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        RegisterFrontdeskScreens();
    }

    // Runs three sales in a row on one member, so the totals expected after one step are the
    // starting point of the next.
    void salesFromTheMemberScreen()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'SRP-350'");
        Dm->Database.exec("INSERT INTO User (Sangho) VALUES ('반토렐 휘트니스')");
        Dm->Database.exec("INSERT INTO SangMast (SangCode, SangPumName, Pay) VALUES ('0001', '운동복', 12000)");
        Dm->Database.exec("INSERT INTO Program2 (ProgramCode, ProgramName, Pay) VALUES ('0001', '헬스 1일', 5000)");
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name, Gubun, OutPay, MiPay, BonusJanPay) "
                          "VALUES ('00001', '홍길동', '일반회원', 0, 0, 2000)");
        // The rows went in through SQL, past the table objects, so the tables must read again
        // before the screen relies on them.
        for (Table *t : Dm->tables())
            t->refresh();
        const QString pdf = f.home.file("ticket.pdf");
        // Sends the ticket to a PDF file in the test's home folder. The lambda holds its own copy
        // of the path.
        SetTicketPrinterFactory([pdf] {
            auto p = std::make_unique<QPrinter>();
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(pdf);
            return p;
        });

        TestSupport::ModalScript script;
        // Return in the grid picks the goods. The Exit handlers are called directly after typing,
        // in the order quantity then paid, because the amount owing follows from both: 3 x 12,000
        // - 30,000 = 6,000.
        script.on("FrmDansunPay", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            retype(dlg->edtQuantity, "3");
            dlg->edtQuantityExit();
            retype(dlg->edtPaid, "30000");
            dlg->edtPaidExit();
            dlg->cboPayKind->setCurrentText("현금");
            dlg->btnOK->click();
            return dlg->result();
        });
        // Pays 500 of the debt out of the member's points (적립금), so both the debt and the points
        // must fall by 500.
        script.on("FrmInpay", [](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            retype(dlg->edtPaid, "500");
            dlg->cboPayKind->setCurrentText("적립금");
            dlg->btnOk->click();
            return dlg->result();
        });
        // The pay button leads on to FrmDayInPrint, which the next handler answers while this
        // dialog is still open.
        script.on("FrmDayIn", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayIn *>(d);
            dlg->btnPay->click();
            return dlg->result();
        });
        script.on("FrmDayInPrint", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayInPrint *>(d);
            retype(dlg->edtQuantity, "3");
            dlg->edtQuantityExit();
            dlg->btnOK->click();
            return dlg->result();
        });

        TFrmCustomer s;
        s.show();
        // Reads the stored row and not the screen's copy. Taking the first row without a WHERE
        // works because the test has a single member.
        auto member = [] {
            return Dm->Database.rows("SELECT OutPay, MiPay, BonusJanPay FROM Gomast").front();
        };
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        // Points are earned on the cash paid and not on the price: 30,000 x 3 / 100 = 900.
        QCOMPARE(Dm->Database.rows("SELECT Point FROM Inout WHERE Gjong = '매출'").front(), QVariantList{900.0});
        // Sales 3 x 12,000 = 36,000, owing 36,000 - 30,000 = 6,000, points 2,000 + 900 = 2,900.
        QCOMPARE(member(), (QVariantList{36000.0, 6000.0, 2900.0}));
        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        // A payment leaves the sales total alone: owing 6,000 - 500 = 5,500, points 2,900 - 500 =
        // 2,400.
        QCOMPARE(member(), (QVariantList{36000.0, 5500.0, 2400.0}));
        QTest::keyClick(s.memberGrid(), Qt::Key_F2);
        // Day tickets are stored in Inout2: 3 tickets x 5,000 = 15,000.
        QCOMPARE(Dm->Database.rows("SELECT su, OutPay FROM Inout2").front(), (QVariantList{3.0, 15000.0}));
        QCOMPARE(script.opened, (QStringList{"FrmDansunPay", "FrmInpay", "FrmDayIn", "FrmDayInPrint"}));
        // A file of some size shows that the ticket was printed through the factory set above.
        QVERIFY(QFile(pdf).size() > 1000);
        QVERIFY(f.dialogs.texts().isEmpty());
        // The factory is global, so it is taken back to keep later tests from printing into this
        // test's folder.
        SetTicketPrinterFactory(nullptr);
    }

    // Two desks on one data folder: while this desk's payment or sale dialog is open, the other
    // desk changes the member's totals. What this desk saves adds to the totals as stored then,
    // and the member screen shows them.
    void totalsAddToWhatAnotherDeskStored()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'NONE'");
        Dm->Database.exec("INSERT INTO SangMast (SangCode, SangPumName, Pay) VALUES ('0001', '운동복', 12000)");
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name, Gubun, OutPay, MiPay, BonusJanPay) "
                          "VALUES ('00001', '홍길동', '일반회원', 10000, 1000, 2000)");
        for (Table *t : Dm->tables())
            t->refresh();
        // A connection of its own to the same file, so its updates bypass this desk's table
        // objects, as another program's would.
        SqliteDb otherDesk;
        otherDesk.open(Dm->Database.path());
        // The other desk sells 5,000 on credit, earning no points, meanwhile.
        auto otherDeskSells = [&] {
            otherDesk.exec("UPDATE Gomast SET OutPay = OutPay + 5000, MiPay = MiPay + 5000 WHERE Gono = '00001'");
        };

        TestSupport::ModalScript script;
        // The other desk writes after the amount is typed and before OK. Saving from the totals
        // read when the dialog opened would store 1,000 - 500 = 500 and lose the other desk's
        // 5,000.
        script.on("FrmInpay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            retype(dlg->edtPaid, "500");
            otherDeskSells();
            dlg->btnOk->click();
            return dlg->result();
        });
        // The quantity is left as the dialog sets it, one piece at 12,000. The payment kind is
        // untouched too, and the 300 points show that the cash rate of 3 applies.
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            retype(dlg->edtPaid, "10000"); // 2,000 left owing, 300 points
            dlg->edtPaidExit();
            otherDeskSells();
            dlg->btnOK->click();
            return dlg->result();
        });
        TFrmCustomer s;
        s.show();
        auto member = [] { return Dm->Database.rows("SELECT OutPay, MiPay, BonusJanPay FROM Gomast").front(); };
        // Finds the label by object name, "DBText" plus the column name. The name must match
        // exactly, because findChild returns null otherwise and the text call would crash.
        auto shown = [&s](const char *field) {
            return s.findChild<QLabel *>(QStringLiteral("DBText") + QLatin1String(field))->text();
        };

        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        // OutPay grows only by the other desk's sale, 10,000 + 5,000, and the points stay at
        // 2,000.
        QCOMPARE(member(), (QVariantList{15000.0, 5500.0, 2000.0})); // 1,000 + 5,000 - 500
        QCOMPARE(shown("MiPay"), QString("5,500"));
        QCOMPARE(shown("OutPay"), QString("15,000"));

        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        // Starting from 15,000, 5,500 and 2,000, the points gain 10,000 x 3 / 100 = 300.
        QCOMPARE(member(), (QVariantList{32000.0, 12500.0, 2300.0})); // + 5,000 + 12,000; + 5,000 + 2,000
        QCOMPARE(shown("MiPay"), QString("12,500"));
        QCOMPARE(shown("OutPay"), QString("32,000"));
        QCOMPARE(shown("BonusJanPay"), QString("2,300"));
        QCOMPARE(script.opened, (QStringList{"FrmInpay", "FrmDansunPay"}));
        QVERIFY(f.dialogs.texts().isEmpty());
    }

    // Two desks on one data folder: while this desk's dialog for the member is open, the other
    // desk (a second program) gives the member another number. What this desk then confirms is
    // refused and told, and nothing is written under the number the dialog showed, which nobody
    // has now; the member's totals stay as they were.
    void memberRenumberedMeanwhileIsRefused_data()
    {
        // A row names the member kind, the key to press and the whole message expected. F3 appears
        // twice because the member kind decides whether it opens the coupon sale or the enrolment.
        QTest::addColumn<QString>("kind"); // the member's Gubun
        QTest::addColumn<int>("key");      // 0: the edit command on the member's enrolment
        QTest::addColumn<QString>("told");
        const QString gone = "\r\n다른 곳에서 지워진 자료입니다.";
        QTest::addRow("payment, F5") << "일반회원" << int(Qt::Key_F5) << "입금을 저장하지 못했습니다." + gone;
        QTest::addRow("goods sale, F4") << "일반회원" << int(Qt::Key_F4) << "매출을 저장하지 못했습니다." + gone;
        QTest::addRow("coupon sale, F3") << "쿠폰회원" << int(Qt::Key_F3) << "쿠폰 판매를 저장하지 못했습니다." + gone;
        QTest::addRow("enrolment, F3") << "기간회원" << int(Qt::Key_F3) << "프로그램 등록을 저장하지 못했습니다." + gone;
        QTest::addRow("enrolment changed") << "기간회원" << 0 << "프로그램 등록을 저장하지 못했습니다." + gone;
    }
    void memberRenumberedMeanwhileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(QString, told);
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'NONE'");
        Dm->Database.exec("INSERT INTO SangMast (SangCode, SangPumName, Pay) VALUES ('0001', '운동복', 12000)");
        Dm->Database.exec("INSERT INTO Program (ProgramCode, ProgramName, ProgramTime, Pay) VALUES ('0001', 'PT 3개월', 3, 300000)");
        // The kind is bound as a parameter, as it differs from row to row.
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name, Gubun, OutPay, MiPay, BonusJanPay, JanCount) "
                          "VALUES ('00001', '홍길동', ?, 10000, 1000, 2000, 5)", {kind});
        // Only the edit command needs an enrolment to work on. In the other rows Registry starts
        // empty and must stay so.
        if (!key)
            Dm->Database.exec("INSERT INTO Registry (Gono, Name, ProgramName, GDate, StartDate, EndDate, StartTime, EndTime, "
                              "OutPay, InPay, MiPay) VALUES ('00001', '홍길동', 'PT 3개월', '2026-12-01', '2026-12-01', "
                              "'2027-02-28', '00:00', '24:00', 10000, 9000, 1000)");
        for (Table *t : Dm->tables())
            t->refresh();
        // Waits for the other program to end and report "done", so the new number is stored before
        // the dialog is confirmed. The checks inside return from the lambda only, which is why it
        // returns nothing.
        const auto renumber = [] {
            QProcess desk;
            desk.start(TestSupport::builtProgram("tests/members/members_durability_writer"),
                       {"members", "renumber", "00001", "00009"});
            QVERIFY2(desk.waitForStarted(), qPrintable(desk.errorString()));
            QVERIFY(desk.waitForFinished(60000));
            QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()).trimmed(), QString("done"));
        };
        // Holds the watchers until the method ends. The vector is declared before the screen, so
        // the screen is destroyed first.
        std::vector<std::shared_ptr<void>> watches;
        watches.push_back(TestSupport::whenShown<TFrmInpay>([&](TFrmInpay *dlg) {
            retype(dlg->edtPaid, "500");
            renumber();
            dlg->btnOk->click();
        }));
        watches.push_back(TestSupport::whenShown<TFrmDansunPay>([&](TFrmDansunPay *dlg) {
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            retype(dlg->edtPaid, "10000");
            dlg->edtPaidExit();
            renumber();
            dlg->btnOK->click();
        }));
        // Fills in a complete coupon sale of 10 visits for 100,000, so that the missing member is
        // the one reason left to refuse it.
        watches.push_back(TestSupport::whenShown<TFrmRegistry2>([&](TFrmRegistry2 *dlg) {
            QTest::keyClicks(dlg->edtGoods, "10");
            retype(dlg->edtPrice, "100,000");
            retype(dlg->edtVisits, "10");
            dlg->edtExpireDate->setText("2027-06-30");
            renumber();
            dlg->btnOk->click();
        }));
        // The same dialog class serves a new enrolment and a changed one, and the key tells which
        // of them is open.
        watches.push_back(TestSupport::whenShown<TFrmProRegistry>([&](TFrmProRegistry *dlg) {
            if (!key) {
                retype(dlg->edtAmount, "250000");
                renumber();
                dlg->btnOk->click();
                return;
            }
            // The first Return moves from the program name to the pick list, the second takes the
            // program there.
            QTest::keyClick(dlg->edtProgramName, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            dlg->sDate->setText("2026-12-17");
            QTest::keyClick(dlg->sDate, Qt::Key_Return);
            dlg->sTime->setText("06:00");
            dlg->eTime->setText("22:00");
            renumber();
            dlg->btnOk->click();
        }));
        TFrmCustomer s;
        s.show();
        if (key) {
            QTest::keyClick(s.memberGrid(), Qt::Key(key));
        } else {
            // Brings the enrolment tab forward and focuses its grid first, so the edit command is
            // given with the enrolment as the current list.
            s.history()->salesTabs()->setCurrentWidget(s.history()->registGrid()->parentWidget());
            s.history()->registGrid()->setFocus();
            s.btnEditClick();
        }
        QCOMPARE(f.dialogs.texts(), QStringList{told});
        // Counts cannot be negative, so a sum of 0 means that both tables are empty.
        QCOMPARE(sqlInt("SELECT count(*) FROM Inout") + sqlInt("SELECT count(*) FROM Inout3"), 0);
        // The enrolment changed went with the member to the new number, as it was.
        QCOMPARE(columnValues("SELECT Gono || ' ' || CAST(OutPay AS INTEGER) FROM Registry"),
                 key ? QStringList() : QStringList{"00009 10000"});
        // The number is the new one, while the totals and the 5 remaining visits are those
        // inserted at the start.
        QCOMPARE(Dm->Database.rows("SELECT Gono, OutPay, MiPay, BonusJanPay, JanCount FROM Gomast"),
                 (std::vector<QVariantList>{{"00009", 10000.0, 1000.0, 2000.0, 5.0}}));
    }

    // A payment the data file refuses: the desk says so in Korean, nothing is stored, and the
    // statement and the engine's text are not shown.
    void refusedPaymentIsToldInKorean()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name, Gubun, MiPay) VALUES ('00001', '홍길동', '일반회원', 1000)");
        // Makes any insert into Inout fail inside the engine, with a text that can be recognised
        // in the log.
        Dm->Database.exec("CREATE TRIGGER refuse BEFORE INSERT ON Inout BEGIN SELECT RAISE(ABORT, 'refused'); END");
        for (Table *t : Dm->tables())
            t->refresh();
        TestSupport::ModalScript script;
        script.on("FrmInpay", [](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            retype(dlg->edtPaid, "500");
            dlg->btnOk->click();
            return dlg->result();
        });
        TFrmCustomer s;
        s.show();
        // The engine's word is expected in the log, and the test fails if this warning does not
        // come. The (?s) lets the dot match across line breaks.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)입금을 저장하지 못했습니다.*refused"));
        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        QCOMPARE(f.dialogs.texts(), QStringList{"입금을 저장하지 못했습니다.\r\n이미 있는 값이거나 저장할 수 없는 값입니다."});
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Inout").toInt(), 0);
        // A stored payment would have left 500. The full 1,000 shows that the debt was not lowered
        // without its Inout row.
        QCOMPARE(Dm->Database.scalar("SELECT MiPay FROM Gomast").toDouble(), 1000.0);
    }
};

QTEST_MAIN(TestDeskSales)
#include "tst_desksales.moc"
