// Goods sales and payments at the desk: the points rule, the sale form with the member's totals,
// and the payment form.
#include "DataFixture.h"
#include "common/DeskDialogs.h"
#include "common/Money.h"
#include "data/widgets/DbControls.h"
#include "frontdesk/GoodsSale.h"
#include "masterdata/NumberBoxes.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uInpay.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/DbReadOnlyEdit.h"
#include <QPushButton>
#include <QTest>

using TestSupport::retype;

namespace {

// A member owing 1,000 with 2,000 points, standing current, and the goods on sale.
void addMemberAndGoods()
{
    // The rates are in percent: cash earns 3 and card 1 on each 100 paid. The update is plain SQL,
    // so the open DbSetUp table has to be refreshed before it shows them.
    Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1");
    Dm->DbSetUp->refresh();
    // These opening totals are the base of the sums expected below: a sale of 36,000 with 30,000
    // paid in cash takes OutPay to 46,000, MiPay to 7,000 and BonusJanPay to 2,900.
    addMember({{"Gubun", "일반회원"}, {"OutPay", 10000.0}, {"MiPay", 1000.0}, {"BonusJanPay", 2000.0}});
    Table *s = Dm->DbSangMast;
    for (auto [code, name, pay] : {std::tuple{"0001", "생수", 1000.0}, std::tuple{"0002", "운동복", 12000.0}})
        addRow(s, {{"SangCode", code}, {"SangPumName", name}, {"Pay", pay}});
    // The index has to be set before last(): ordered by SangCode, the last row is 0002, and that
    // current row is what the sale form's grid picks.
    s->setIndexName("ISangCode");
    s->last(); // 운동복, 12,000
}

// What the member screen does before the sale form: a new row for the current member.
void appendSaleRow()
{
    // The new row is left unposted. The sale form works on this pending row, and posts it or drops
    // it. A quantity of 1 stands unless a test types another, as in pastSaleDate, which sells one
    // 운동복 for 12,000.
    Table *sale = Dm->DbInout;
    Table *g = Dm->DbGomast;
    sale->append();
    sale->fieldByName("Gono").setAsString(g->fieldByName("Gono").asString());
    sale->fieldByName("Name").setAsString(g->fieldByName("Name").asString());
    sale->fieldByName("Gjong").setAsString("매출");
    sale->fieldByName("su").setAsFloat(1);
}

// Read by SQL from the database rather than from the open DbGomast table, so a total that changed
// on the screen but was not written does not pass.
QVariantList memberTotals() { return firstRow("SELECT OutPay, MiPay, BonusJanPay FROM Gomast WHERE Gono = '00001'"); }

// The member screen's goods sale with the form acted on by act; returns the forms opened.
QStringList sell(const std::function<int(TFrmDansunPay *)> &act)
{
    // The script must stand before goodsSale opens the form: act then plays the user, and what it
    // returns is the form's result. The cast to TFrmDansunPay rests on the name the script is
    // registered under.
    TestSupport::ModalScript script;
    script.on("FrmDansunPay", [&](QDialog *d) { return act(static_cast<TFrmDansunPay *>(d)); });
    appendSaleRow();
    deskDialogs().goodsSale(nullptr);
    return script.opened;
}

} // namespace

// The tests that touch the database each start a DataFixture of their own and add the same member
// and goods, so the expected totals do not depend on the order in which the tests run.
class TestGoodsSale : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs this once before the first test. The sale and payment forms are reached through
    // deskDialogs(), so the screens are registered ahead of those calls.
    void initTestCase() { RegisterFrontdeskScreens(); }

    void points_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("inPay");
        QTest::addColumn<double>("cashRate");
        QTest::addColumn<double>("point");
        // 20,000 x 3 / 100 = 600. The card row below takes the other rate: 20,000 x 1 / 100 = 200.
        QTest::addRow("cash 3 %%") << "현금" << 20000.0 << 3.0 << 600.0;
        QTest::addRow("card 1 %%") << "신용카드" << 20000.0 << 3.0 << 200.0;
        // Paying with points takes the paid amount itself off the balance, with no rate applied.
        QTest::addRow("paid with points") << "적립금" << 5000.0 << 3.0 << -5000.0;
        QTest::addRow("cash at rate 0") << "현금" << 20000.0 << 0.0 << 0.0;
        QTest::addRow("unpaid sale earns nothing") << "현금" << 0.0 << 3.0 << 0.0;
        QTest::addRow("no kind books nothing") << "" << 5000.0 << 3.0 << 0.0;
        QTest::addRow("unknown kind books nothing") << "상품권" << 5000.0 << 3.0 << 0.0;
        // 1,010 x 3 / 100 = 30.3: the fraction is kept, not cut to whole points.
        QTest::addRow("not rounded") << "현금" << 1010.0 << 3.0 << 30.3;
    }
    void points()
    {
        QFETCH(QString, kind);
        QFETCH(double, inPay);
        QFETCH(double, cashRate);
        QFETCH(double, point);
        // The card rate is fixed at 1, and only the cash rate varies by row. QCOMPARE allows
        // doubles a tiny relative difference, which 30.3 may need; an expected 0 has to be met
        // exactly.
        QCOMPARE(SalePoints(inPay, kind, PointRates{cashRate, 1}), point);
    }

    // 3 x 12,000 paid 30,000 in cash: the row, its points and the member's totals.
    void saleWithOutstandingAmount()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMemberAndGoods();
        const QStringList opened = sell([](TFrmDansunPay *dlg) {
            // Return on the grid takes its current row, which addMemberAndGoods left on the last
            // goods. Other tests pick the same row through DBGridDblClick.
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return); // picks 운동복
            retype(dlg->edtQuantity, "3");
            dlg->edtQuantityExit();
            // Leaving the quantity box must already have put 3 x 12,000 = 36,000 in as paid.
            // QCOMPARE returns without a value and so cannot stand in a lambda that returns int; a
            // wrong amount rejects the form instead, and the row count below then fails.
            if (Dm->DbInout->fieldByName("InPay").asFloat() != 36000)
                return int(QDialog::Rejected);
            retype(dlg->edtPaid, "30,000");
            dlg->edtPaidExit();
            dlg->btnOK->click();
            return dlg->result();
        });
        QCOMPARE(opened, QStringList{"FrmDansunPay"});
        auto rows = Dm->Database.rows("SELECT Gjong, GDate, GMonth, GWeek, GTime, Gono, SangCode, SangPumName, Danga, su, "
                                      "OutPay, InPay, MiPay, Point, PayGubun FROM Inout");
        QCOMPARE(int(rows.size()), 1);
        // Of 36,000 due, 30,000 is paid and 6,000 stays owed. The points come from the paid part:
        // 30,000 x 3 / 100 = 900. The sale date gives the month and the weekday 목, Thursday.
        QCOMPARE(rows[0], (QVariantList{"매출", "2026-12-17", "2026-12", "목", "10:00", "00001", "0002", "운동복", 12000.0,
                                        3.0, 36000.0, 30000.0, 6000.0, 900.0, "현금"}));
        QCOMPARE(memberTotals(), (QVariantList{46000.0, 7000.0, 2900.0}));
        // Browse state means that the row begun in appendSaleRow is no longer pending.
        QCOMPARE(Dm->DbInout->state(), DataSet::dsBrowse);
        // The member screen shows the totals as saved.
        QCOMPARE(Dm->DbGomast->fieldByName("MiPay").asFloat(), 7000.0);
        QCOMPARE(Dm->DbGomast->fieldByName("BonusJanPay").asFloat(), 2900.0);
    }

    // A lowered quantity after a part payment owes nothing from the earlier quantity; an amount
    // owed typed by hand is kept.
    void quantityAfterPartPayment_data()
    {
        QTest::addColumn<QString>("typedOwed"); // "": none typed
        QTest::addColumn<QVariantList>("amounts"); // OutPay, InPay, MiPay of the row
        QTest::addColumn<QVariantList>("member");
        // Quantity 3 with 30,000 paid leaves 6,000 owed. Going down to 2 sets both the price and
        // the paid amount to 24,000 and the owed amount to 0. The member gains 24,000 in OutPay
        // and 24,000 x 3 / 100 = 720 points.
        QTest::addRow("quantity lowered") << "" << QVariantList{24000.0, 24000.0, 0.0}
                                          << QVariantList{34000.0, 1000.0, 2720.0};
        // The typed 5,000 goes into the row and onto the member's 1,000, making 6,000. The paid
        // amount and the points stay as in the row above.
        QTest::addRow("owed typed by hand") << "5,000" << QVariantList{24000.0, 24000.0, 5000.0}
                                            << QVariantList{34000.0, 6000.0, 2720.0};
    }
    void quantityAfterPartPayment()
    {
        QFETCH(QString, typedOwed);
        QFETCH(QVariantList, amounts);
        QFETCH(QVariantList, member);
        DataFixture f;
        QVERIFY(f.start());
        addMemberAndGoods();
        sell([&](TFrmDansunPay *dlg) {
            dlg->DBGridDblClick();
            retype(dlg->edtQuantity, "3");
            dlg->edtQuantityExit();
            retype(dlg->edtPaid, "30000");
            dlg->edtPaidExit();
            retype(dlg->edtQuantity, "2");
            dlg->edtQuantityExit();
            // Typed after the last edtQuantityExit, because leaving the quantity box works out the
            // owed amount anew. No exit is called for this box, so the value has to reach the row
            // through the OK click.
            if (!typedOwed.isEmpty())
                retype(dlg->edtOutstanding, typedOwed);
            dlg->btnOK->click();
            return dlg->result();
        });
        QCOMPARE(Dm->Database.rows("SELECT OutPay, InPay, MiPay FROM Inout").front(), amounts);
        QCOMPARE(memberTotals(), member);
    }

    // A sale dated in the past keeps that date, its month and weekday, and the time of now.
    void pastSaleDate()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMemberAndGoods();
        sell([](TFrmDansunPay *dlg) {
            dlg->DBGridDblClick();
            // The day is typed with one digit and has to be stored as 2026-11-02, a Monday (월).
            dlg->edtGdate->setText("2026-11-2");
            dlg->cboPayKind->setCurrentText("적립금");
            dlg->btnOK->click();
            return dlg->result();
        });
        QCOMPARE(Dm->Database.rows("SELECT GDate, GMonth, GWeek, GTime, Point, PayGubun FROM Inout").front(),
                 (QVariantList{"2026-11-02", "2026-11", "월", "10:00", -12000.0, "적립금"}));
        // OutPay is 10,000 + 12,000 and MiPay is unchanged as the sale is paid in full. Paid with
        // points, it costs 2,000 - 12,000 = -10,000.
        QCOMPARE(memberTotals(), (QVariantList{22000.0, 1000.0, -10000.0})); // points may go below 0
    }

    // Nothing is written unless the sale is confirmed with boxes that hold what they should.
    void nothingWrittenUnlessConfirmed_data()
    {
        // Either a way of leaving the form or the object name of the box to fill wrongly; DBEdit5
        // is the quantity and DBEdit8 the paid amount.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: left without confirming
        QTest::addRow("cancelled") << "btnCancel" << "" << "";
        QTest::addRow("closed") << "close" << "" << "";
        // Well formed, but February has no 30th, so a check of the pattern alone would let it
        // through.
        QTest::addRow("sale date") << "edtGdate" << "2026-02-30" << "매출일을 정확히 입력하세요";
        QTest::addRow("quantity") << "DBEdit5" << "3개" << "수량을 정확히 입력하세요";
        // Many number parsers read 1e3 as 1,000; an amount box has to refuse it.
        QTest::addRow("paid amount") << "DBEdit8" << "1e3" << "입금액을 정확히 입력하세요";
    }
    void nothingWrittenUnlessConfirmed()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        addMemberAndGoods();
        bool refusedOnLeave = false;
        sell([&](TFrmDansunPay *dlg) {
            dlg->DBGridDblClick();
            if (box == "btnCancel")
                dlg->btnCancel->click();
            else if (box == "close")
                dlg->reject();
            else {
                // The box is looked up by object name. The bound number boxes are filled through
                // retype, while the date box, which is no DbEdit, takes setText.
                auto *edit = dlg->findChild<QLineEdit *>(box);
                if (qobject_cast<DbEdit *>(edit))
                    retype(edit, text);
                else
                    edit->setText(text);
                // leave() returns false when the box refuses its text. OK is clicked afterwards
                // all the same, so that the confirm step has to refuse it on its own.
                refusedOnLeave = !dlg->numberBoxes()->leave(edit);
                dlg->btnOK->click();
                // A form that accepts the wrong text is reported as accepted, so the checks on the
                // row count and totals fail. Otherwise it is closed here as a user giving up would
                // do.
                if (dlg->result() == QDialog::Accepted)
                    return int(QDialog::Accepted);
                dlg->reject();
            }
            return dlg->result();
        });
        QCOMPARE(refusedOnLeave, box.startsWith("DBEdit"));
        QCOMPARE(countRows("Inout"), 0);
        QCOMPARE(Dm->DbInout->state(), DataSet::dsBrowse);
        QCOMPARE(memberTotals(), (QVariantList{10000.0, 1000.0, 2000.0}));
        QStringList expected;
        // A number box complains twice, on leaving and on OK. The date is checked on OK alone and
        // gives one message.
        if (!message.isEmpty())
            expected = box == "edtGdate" ? QStringList{message} : QStringList{message, message};
        QCOMPARE(f.dialogs.texts(), expected);
    }

    // The payment form hands back the date as stored and the kind; it refuses a wrong date or
    // amount and gives nothing back when cancelled.
    void paymentForm_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedDate"); // "": not confirmed
        QTest::addRow("points") << "2026-12-17" << "500" << "적립금" << false << "" << "2026-12-17";
        // The short day comes back padded as 2026-12-05, and the comma in 5,000 is accepted.
        QTest::addRow("cash, short date") << "2026-12-5" << "5,000" << "현금" << false << "" << "2026-12-05";
        QTest::addRow("wrong date") << "2026-13-01" << "500" << "현금" << false << "입금일을 정확히 입력하세요" << "";
        QTest::addRow("wrong amount") << "2026-12-17" << "오백" << "현금" << false << "금액을 정확히 입력하세요" << "";
        // Date and amount are both valid here, so nothing but the cancel button keeps the payment
        // from going through.
        QTest::addRow("cancelled") << "2026-12-17" << "500" << "현금" << true << "" << "";
    }
    void paymentForm()
    {
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QFETCH(QString, kind);
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        QFETCH(QString, storedDate);
        DataFixture f;
        QVERIFY(f.start());
        addMemberAndGoods();
        TestSupport::ModalScript script;
        script.on("FrmInpay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            // The form has to open with the date handed in and the number of the pending row's
            // member. A mismatch rejects it before anything is typed.
            if (dlg->edtGdate->text() != "2026-12-17" || dlg->edtMemberNo->text() != "00001")
                return int(QDialog::Rejected);
            dlg->edtGdate->setText(date);
            retype(dlg->edtPaid, amount);
            dlg->cboPayKind->setCurrentText(kind);
            (cancel ? dlg->btnCancel : dlg->btnOk)->click();
            return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        Table *pay = Dm->DbInout;
        pay->append();
        pay->fieldByName("Gono").setAsString("00001");
        pay->fieldByName("PayGubun").setAsString("현금");
        // Both strings are passed in for the form to fill; they are compared only after a
        // confirmed payment.
        QString formDate = "2026-12-17", payKind;
        const bool ok = deskDialogs().payment(nullptr, formDate, payKind);
        QCOMPARE(ok, !storedDate.isEmpty());
        if (ok) {
            QCOMPARE(formDate, storedDate);
            QCOMPARE(payKind, kind);
            // The amount does not come back through an argument: the form writes it to the pending
            // DbInout row.
            QCOMPARE(pay->fieldByName("InPay").asFloat(), Money::parse(amount).value());
        }
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        // The payment form leaves posting to its caller. This test has no use for the row, so the
        // pending insert is dropped.
        pay->cancel();
    }
};

// The test class is declared in a .cpp, so its moc output has to be included at the end of this
// same source.
QTEST_MAIN(TestGoodsSale)
#include "tst_goodssale.moc"
