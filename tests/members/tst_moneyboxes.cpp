// Every box of the desk that takes money or a count, typed into key by key as a desk clerk does
// and confirmed with the dialog's button: a text is either refused with a message and nothing is
// stored, or stored exactly as the box then shows it.
#include "DataFixture.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountInput.h"
#include "common/AppState.h"
#include "common/Money.h"
#include "data/widgets/DbControls.h"
#include "frontdesk/DayTicket.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include "frontdesk/uInpay.h"
#include "masterdata/MasterList.h"
#include "masterdata/PriceEntry.h"
#include "masterdata/uSangPum.h"
#include "members/uCustomer.h"
#include "members/LockerBoardTab.h"
#include "members/uRaca.h"
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using TestSupport::bringUp;
using TestSupport::checkRefusal;
using TestSupport::confirmOrCancel;
using TestSupport::typeAndLeave;

namespace {

// The typed texts every box is tried with.
void addTypedTexts(const QStringList &refusals, const QList<QVariant> &stored, const QStringList &shown)
{
    const QStringList typed{"2.5", "-3", "0", "", "9999999999999", "12,000"};
    for (int i = 0; i < typed.size(); ++i)
        QTest::addRow("%s", typed[i].isEmpty() ? "empty" : qPrintable(typed[i]))
            << typed[i] << refusals[i] << stored[i] << shown[i];
}

void addColumns()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // the message; empty when the text is taken
    QTest::addColumn<QVariant>("stored");  // what the row then holds
    QTest::addColumn<QString>("shown");    // what the box then shows
}

// A member owing 1,000 with 10,000 of sales and 2,000 points, the goods on sale, a day ticket.
void addDesk(DataFixture &f)
{
    Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'NONE'");
    addMember({{"Gubun", "일반회원"}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"},
               {"OutPay", 10000.0}, {"MiPay", 1000.0}, {"BonusJanPay", 2000.0}});
    f.insert("SangMast", {{"SangCode", "0001"}, {"SangPumName", "운동복"}, {"Pay", 12000.0}});
    f.insert("Program2", {{"ProgramCode", "0001"}, {"ProgramName", "헬스 1일"}, {"Pay", 5000.0}});
    for (Table *t : Dm->tables())
        t->refresh();
}

QVariantList memberTotals() { return firstRow("SELECT OutPay, MiPay, BonusJanPay FROM Gomast WHERE Gono = '00001'"); }
const QVariantList kTotalsBefore{10000.0, 1000.0, 2000.0};

} // namespace

class TestMoneyBoxes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        RegisterFrontdeskScreens();
    }

    // F4, the 12,000 item picked, the quantity typed: the total is the price times the quantity.
    void goodsQuantity_data()
    {
        addColumns();
        addTypedTexts({"", "수량은 1 이상이어야 합니다.", "수량은 1 이상이어야 합니다.", "수량을 입력하세요.",
                       "수량은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, {}, {}, {}, 12000.0}, {"2.5", "", "", "", "", "12,000"});
    }
    void goodsQuantity()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return); // picks 운동복
            typeAndLeave(dlg->edtQuantity, typed);
            shownNow = dlg->edtQuantity->text();
            return confirmOrCancel(dlg, dlg->btnOK, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        QCOMPARE(script.opened, QStringList{"FrmDansunPay"});
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout"), 0);
            QCOMPARE(memberTotals(), kTotalsBefore);
            return;
        }
        QCOMPARE(shownNow, shown);
        const double total = stored.toDouble() * 12000;
        QCOMPARE(firstRow("SELECT su, OutPay, InPay, MiPay FROM Inout"), (QVariantList{stored, total, total, 0.0}));
        QCOMPARE(memberTotals(), (QVariantList{10000.0 + total, 1000.0, 2000.0 + total * 3 / 100}));
    }

    // Three items of 12,000 and the amount paid typed: what is owed is the total less the amount.
    void goodsPaid_data()
    {
        addColumns();
        addTypedTexts({"", "입금액은 0보다 작을 수 없습니다.", "", "입금액을 입력하세요.",
                       "입금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"});
    }
    void goodsPaid()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TestSupport::ModalScript script;
        QString shownNow, owedShown;
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            typeAndLeave(dlg->edtQuantity, "3");
            typeAndLeave(dlg->edtPaid, typed);
            dlg->cboPayKind->setFocus(); // the amount owed, which Enter reached, shows its look when left
            shownNow = dlg->edtPaid->text();
            owedShown = dlg->edtOutstanding->text();
            return confirmOrCancel(dlg, dlg->btnOK, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout"), 0);
            QCOMPARE(memberTotals(), kTotalsBefore);
            return;
        }
        const double owed = 36000 - stored.toDouble();
        QCOMPARE(shownNow, shown);
        QCOMPARE(owedShown, Money::boxText(owed));
        QCOMPARE(firstRow("SELECT OutPay, InPay, MiPay FROM Inout"), (QVariantList{36000.0, stored, owed}));
        QCOMPARE(memberTotals(), (QVariantList{46000.0, 1000.0 + owed, 2000.0 + stored.toDouble() * 3 / 100}));
    }

    // F5: a payment towards what is owed. The box holds "0" when it opens.
    void payment_data()
    {
        addColumns();
        addTypedTexts({"", "금액은 0보다 작을 수 없습니다.", "", "금액을 입력하세요.",
                       "금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"});
    }
    void payment()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmInpay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtPaid, typed, false); // typed over the "0"
            shownNow = dlg->edtPaid->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        QCOMPARE(script.opened, QStringList{"FrmInpay"});
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout"), 0);
            QCOMPARE(memberTotals(), kTotalsBefore);
            return;
        }
        QCOMPARE(shownNow, shown);
        QCOMPARE(firstRow("SELECT Gjong, InPay FROM Inout"), (QVariantList{"입금", stored}));
        QCOMPARE(memberTotals(), (QVariantList{10000.0, 1000.0 - stored.toDouble(), 2000.0}));
    }

    // F2, the ticket of 5,000 sold: the persons are a whole number of one and more; an empty
    // box counts one.
    void dayTicketPersons_data()
    {
        addColumns();
        addTypedTexts({"인원수를 정확히 입력하세요", "인원수는 1 이상이어야 합니다.", "인원수는 1 이상이어야 합니다.", "",
                       "인원수는 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {{}, {}, {}, 1.0, {}, 12000.0}, {"", "", "", "1", "", "12,000"});
    }
    void dayTicketPersons()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TestSupport::ModalScript script;
        QString shownNow, totalShown;
        script.on("FrmDayIn", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayIn *>(d);
            QTest::keyClick(dlg->DBGridCust, Qt::Key_Return);
            if (dlg->isVisible())
                dlg->reject(); // a refused sale leaves the list open
            return dlg->result();
        });
        script.on("FrmDayInPrint", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDayInPrint *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtQuantity, typed);
            dlg->edtGoods->setFocus(); // the total, which Enter reached, shows its look when left
            shownNow = dlg->edtQuantity->text();
            totalShown = dlg->edtAmount->text();
            return confirmOrCancel(dlg, dlg->btnOK, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F2);
        QCOMPARE(script.opened, (QStringList{"FrmDayIn", "FrmDayInPrint"}));
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout2"), 0);
            return;
        }
        const double total = stored.toDouble() * 5000;
        QCOMPARE(shownNow, shown);
        QCOMPARE(totalShown, Money::boxText(total));
        QCOMPARE(firstRow("SELECT su, OutPay FROM Inout2"), (QVariantList{stored, total}));
    }

    // The 7th men's locker rented to the member from the board: the rent or the deposit typed.
    void locker_data()
    {
        QTest::addColumn<bool>("deposit");
        addColumns();
        for (bool deposit : {false, true}) {
            const QString label = deposit ? "보증금은" : "대여료는";
            const QString name = deposit ? "deposit " : "rent ";
            const QStringList typed{"2.5", "-3", "0", "", "9999999999999", "12,000"};
            const QStringList refusals{"", label + " 0보다 작을 수 없습니다.", "", "",
                                       label + " 소수점 앞 10자리까지만 입력할 수 있습니다.", ""};
            const QList<QVariant> stored{2.5, {}, 0.0, 0.0, {}, 12000.0};
            for (int i = 0; i < typed.size(); ++i)
                QTest::addRow("%s", qPrintable(name + (typed[i].isEmpty() ? "empty" : typed[i])))
                    << deposit << typed[i] << refusals[i] << stored[i] << QString();
        }
    }
    void locker()
    {
        QFETCH(bool, deposit);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TFrmCustomer s;
        s.ApplyRights();
        s.manLockers()->createButton()->click();
        Dm->DbGomast->setIndexName("IGono");
        QVERIFY(Dm->DbGomast->findKey({"00001"}));
        TestSupport::ModalScript script;
        script.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(deposit ? dlg->edtPrePay : dlg->edtPay, typed, false); // typed over the "0"
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        s.manLockers()->board()->setCurrentCell(0, 6);
        s.manLockers()->GridDblClick();
        QCOMPARE(script.opened, QStringList{"FrmRaca"});
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("RacaUsed"), 0);
            QCOMPARE(firstRow("SELECT Status, Gono FROM Raca WHERE RacaNo = 7"), (QVariantList{0, QVariant()}));
            return;
        }
        const QVariantList amounts = deposit ? QVariantList{0.0, stored} : QVariantList{stored, 0.0};
        QCOMPARE(firstRow("SELECT Pay, prePay FROM Raca WHERE RacaNo = 7"), amounts);
        QCOMPARE(firstRow("SELECT Pay, prePay FROM RacaUsed WHERE Gubun = '판매'"), amounts);
    }

    // A rental the data file refuses: a Korean sentence, the dialog stays, nothing is stored;
    // the engine's text goes to the log only.
    void refusedRentalIsToldInKorean()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TFrmCustomer s;
        s.ApplyRights();
        s.manLockers()->createButton()->click();
        Dm->DbGomast->setIndexName("IGono");
        QVERIFY(Dm->DbGomast->findKey({"00001"}));
        Dm->Database.exec("CREATE TRIGGER refuse BEFORE INSERT ON RacaUsed BEGIN SELECT RAISE(ABORT, 'refused'); END");
        TestSupport::ModalScript script;
        bool stayedOpen = false;
        script.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            TestSupport::retype(dlg->edtPay, "30000");
            dlg->btnOk->click();
            stayedOpen = dlg->result() == 0;
            dlg->btnCancel->click();
            return dlg->result();
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)라카를 부여하지 못했습니다.*refused"));
        s.manLockers()->board()->setCurrentCell(0, 6);
        s.manLockers()->GridDblClick();
        QVERIFY(stayedOpen);
        QCOMPARE(f.dialogs.texts(), QStringList{"라카를 부여하지 못했습니다.\r\n이미 있는 값이거나 저장할 수 없는 값입니다."});
        QCOMPARE(firstRow("SELECT Status, Gono FROM Raca WHERE RacaNo = 7"), (QVariantList{0, QVariant()}));
        QVERIFY(Dm->Database.scalar("SELECT RacaNo FROM Gomast").isNull());
    }

    // 상품등록, "추가": the price of a new item.
    void goodsPrice_data()
    {
        addColumns();
        addTypedTexts({"", "판매가는 0보다 작을 수 없습니다.", "", "", "판매가는 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, QVariant(), {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"});
    }
    void goodsPrice()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmSangpumInput", [&](QDialog *d) {
            auto *dlg = static_cast<TPriceEntryDialog *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->nameEdit, "Towel");
            typeAndLeave(dlg->priceEdit, typed, false); // typed over the "0"
            shownNow = dlg->priceEdit->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        TFrmSangPum screen;
        screen.panel->addRow();
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("SangMast"), 0);
            return;
        }
        QCOMPARE(shownNow, shown);
        QCOMPARE(firstRow("SELECT SangPumName, Pay FROM SangMast"), (QVariantList{"Towel", stored}));
    }

    // 금전 출납, "추가": an income typed over the "0" the box shows once the account is taken.
    // A negative amount is a correction and keeps its sign.
    void cashBookAmount_data()
    {
        addColumns();
        addTypedTexts({"", "", "", "", "금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, -3.0, 0.0, 0.0, {}, 12000.0}, {"2.5", "-3", "0", "", "", "12,000"});
        QTest::addRow("500000 over the zero") << "500000" << "" << QVariant(500000.0) << "500000";
    }
    void cashBookAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        f.insert("GAEJUNG", {{"GaejungCode", "0001"}, {"GaejungName", "회비"}, {"InorOut", "수입"}});
        Dm->DbGaejung->refresh();
        TFrmAccount screen;
        screen.FormActivate();
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmAccountInPut", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountInPut *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtCode, "1");
            dlg->edtText->setFocus();
            QTest::keyClicks(dlg->edtText, "dues");
            QTest::keyClick(dlg->edtText, Qt::Key_Return); // to the income box, which shows "0"
            if (dlg->focusWidget() != dlg->edtInpay || dlg->edtInpay->text() != "0")
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtInpay, typed, false);
            shownNow = dlg->edtInpay->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        screen.btnInsertClick();
        QVERIFY(script.unexpected.isEmpty());
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Account"), 0);
            return;
        }
        QCOMPARE(shownNow, shown);
        QCOMPARE(firstRow("SELECT InOutText, Inpay, Outpay, Janpay FROM Account"),
                 (QVariantList{"dues", stored, 0.0, stored}));
    }

    // What a new user tries: 3 items of 12,000 paid "30000.5" show 30,000.5 paid and 5,999.5
    // owed, in the dialog and then on the member screen.
    void partPaymentWithDecimals()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        Dm->Database.exec("UPDATE Gomast SET OutPay = 0, MiPay = 0");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        QString paidShown, owedShown;
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            typeAndLeave(dlg->edtQuantity, "3");
            typeAndLeave(dlg->edtPaid, "30000.5");
            dlg->cboPayKind->setFocus();
            paidShown = dlg->edtPaid->text();
            owedShown = dlg->edtOutstanding->text();
            return confirmOrCancel(dlg, dlg->btnOK, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(paidShown, QString("30,000.5"));
        QCOMPARE(owedShown, QString("5,999.5"));
        QCOMPARE(firstRow("SELECT OutPay, InPay, MiPay FROM Inout"), (QVariantList{36000.0, 30000.5, 5999.5}));
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Gomast"), (QVariantList{36000.0, 5999.5}));
        QCOMPARE(s.findChild<QLabel *>("DBTextMiPay")->text(), QString("5,999.5"));
        QCOMPARE(s.findChild<QLabel *>("DBTextOutPay")->text(), QString("36,000"));
    }
};

QTEST_MAIN(TestMoneyBoxes)
#include "tst_moneyboxes.moc"
