// Coupon sale: the member's coupon totals and the sale saved from the coupon form.
#include "frontdesk/CouponSale.h"
#include "DataFixture.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "frontdesk/uRegistry2.h"
#include <QPushButton>
#include <QTest>

using TestSupport::retype;

namespace {

// The member starts with 50,000 paid, 10 visits bought and 2 left; the totals expected after a
// sale build on these figures, so changing one here changes the expected values below.
void addCouponMember(const QString &expireDate)
{
    addMember({{"Gubun", "쿠폰회원"}, {"OutPay", 50000.0}, {"OutCount", 10.0}, {"JanCount", 2.0}, {"ExpireDate", expireDate}});
}

// Reads the stored row by SQL instead of through Dm->DbGomast, so a change that stayed in the data
// set's buffer does not pass as saved.
QVariantList memberTotals() { return firstRow("SELECT OutPay, OutCount, JanCount, ExpireDate FROM Gomast WHERE Gono = '00001'"); }


} // namespace

// The arithmetic test calls AddCouponSale with plain values and needs no database. The other two
// run SellCoupon on a fresh DataFixture and answer its dialog from a script.
class TestCouponSale : public QObject
{
    Q_OBJECT
private slots:
    // A member with 5 visits left buys 10 more on 2026-12-17.
    void arithmetic_data()
    {
        QTest::addColumn<QString>("memberExpiry");
        QTest::addColumn<QString>("newExpiry");
        QTest::addColumn<double>("left");
        QTest::addColumn<QString>("expiry");
        // The last valid day is the day before the sale, so the 5 old visits lapse and just the 10
        // new ones remain.
        QTest::addRow("expired before the sale") << "2026-12-16" << "2027-03-17" << 10.0 << "2027-03-17";
        // The expiry day itself still counts as valid, so 5 + 10 = 15 visits are left.
        QTest::addRow("expires on the sale day") << "2026-12-17" << "2027-03-17" << 15.0 << "2027-03-17";
        QTest::addRow("not expired, later expiry") << "2026-12-31" << "2027-03-17" << 15.0 << "2027-03-17";
        // The later of the two dates wins: a sale must not shorten a period the member already
        // has.
        QTest::addRow("not expired, earlier expiry") << "2027-06-30" << "2027-03-17" << 15.0 << "2027-06-30";
        // The member's date has passed, yet the old visits are kept and the date stays: without a
        // usable new expiry the sale drops nothing.
        QTest::addRow("sale without expiry") << "2026-12-01" << "" << 15.0 << "2026-12-01";
        // 30 February is not a calendar date and is treated like an empty expiry.
        QTest::addRow("sale with a wrong expiry") << "2026-12-31" << "2027-02-30" << 15.0 << "2026-12-31";
        // An empty member date means not expired, so the 5 visits carry over.
        QTest::addRow("member without expiry") << "" << "2027-03-17" << 15.0 << "2027-03-17";
    }
    void arithmetic()
    {
        QFETCH(QString, memberExpiry);
        QFETCH(QString, newExpiry);
        QFETCH(double, left);
        QFETCH(QString, expiry);
        // Paid and bought totals grow the same way in each row, 70,000 + 100,000 and 30 + 10;
        // expiry affects just the visits left and the date.
        CouponTotals before{70000, 30, 5, memberExpiry};
        CouponTotals after = AddCouponSale(before, 100000, 10, "2026-12-17", newExpiry);
        QCOMPARE(after.outPay, 170000.0);
        QCOMPARE(after.outCount, 40.0);
        QCOMPARE(after.janCount, left);
        QCOMPARE(after.expireDate, expiry);
    }

    void saleSavedWithMemberTotals()
    {
        DataFixture f;
        QVERIFY(f.start());
        addCouponMember("2026-12-31");
        TestSupport::ModalScript script;
        script.on("FrmRegistry2", [](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            // The dialog must open with the fixture's day as sale date. QVERIFY cannot be used in
            // a lambda that returns a value, so a wrong date rejects the dialog and SellCoupon's
            // result fails the test.
            if (dlg->edtGDate->text() != "2026-12-17")
                return int(QDialog::Rejected);
            QTest::keyClicks(dlg->edtGoods, "10");
            retype(dlg->edtPrice, "100,000");
            retype(dlg->edtVisits, "10");
            dlg->edtExpireDate->setText("2027-06-30");
            dlg->cboPayKind->setCurrentText("신용카드");
            dlg->btnOk->click();
            return dlg->result();
        });
        QVERIFY(SellCoupon(nullptr));
        auto rows = Dm->Database.rows("SELECT Gono, Name, SangPumName, GDate, GMonth, GWeek, GTime, ExpireDate, Cnt, "
                                      "OutPay, PayGubun FROM Inout3");
        QCOMPARE(int(rows.size()), 1);
        // Month, weekday and time are not typed in the script; the sale derives them from the sale
        // date and the fixture's clock.
        QCOMPARE(rows[0], (QVariantList{"00001", "홍길동", "10", "2026-12-17", "2026-12", "목", "10:00", "2027-06-30", 10,
                                        100000.0, "신용카드"}));
        // 50,000 + 100,000 paid, 10 + 10 bought, 2 + 10 left, since 2026-12-31 has not passed on
        // the sale day; the new expiry is the later one.
        QCOMPARE(memberTotals(), (QVariantList{150000.0, 20.0, 12.0, "2027-06-30"}));
        // The member screen shows the totals as saved.
        QCOMPARE(Dm->DbGomast->fieldByName("JanCount").asFloat(), 12.0);
        QCOMPARE(Dm->DbGomast->fieldByName("ExpireDate").asString(), QStringLiteral("2027-06-30"));
    }

    void nothingSavedUnlessValid_data()
    {
        // The object name of the box to spoil; btnCancel is a special case that presses the button
        // instead.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: cancelled
        QTest::addRow("sale date") << "edtGDate" << "2026-13-01" << "판매일을 정확히 입력하세요";
        QTest::addRow("price") << "DBEdit4" << "abc" << "판매금액을 정확히 입력하세요";
        // A plain conversion to double would accept 1e5 as 100,000; the form must not.
        QTest::addRow("price with exponent") << "DBEdit4" << "1e5" << "판매금액을 정확히 입력하세요";
        QTest::addRow("expiry that does not exist") << "edtExpireDate" << "2027-02-30" << "만료일을 정확히 입력하세요";
        QTest::addRow("cancelled") << "btnCancel" << "" << "";
    }
    void nothingSavedUnlessValid()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        addCouponMember("2026-12-31");
        TestSupport::ModalScript script;
        script.on("FrmRegistry2", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            retype(dlg->edtVisits, "10");
            if (box == "btnCancel") {
                dlg->btnCancel->click();
                return dlg->result();
            }
            auto *edit = dlg->findChild<QLineEdit *>(box);
            if (!edit)
                return int(QDialog::Rejected);
            // A data-bound box gets its text through retype, like typing, while the other boxes
            // take it directly.
            if (qobject_cast<DbEdit *>(edit))
                retype(edit, text);
            else
                edit->setText(text);
            dlg->btnOk->click();
            return dlg->result();
        });
        QVERIFY(!SellCoupon(nullptr));
        // Exactly one message is expected, so a second complaint about another box also fails.
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(countRows("Inout3"), 0);
        // The row begun for the form must be cancelled too, or the data set would stay in insert
        // state for the next sale.
        QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
        QCOMPARE(memberTotals(), (QVariantList{50000.0, 10.0, 2.0, "2026-12-31"}));
    }
};

QTEST_MAIN(TestCouponSale)
#include "tst_couponsale.moc"

