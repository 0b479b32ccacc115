// Every number box of the desk's dialogs, entered as a user enters it (Tab, Enter, a click, the
// program's own focus call) and typed into: what is typed replaces what the box showed.
#include "DataFixture.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountInput.h"
#include "common/AppState.h"
#include "common/Money.h"
#include "data/widgets/DbControls.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include "frontdesk/uInpay.h"
#include "frontdesk/uProRegistry.h"
#include "frontdesk/uRegistry2.h"
#include "masterdata/MasterList.h"
#include "masterdata/PriceEntry.h"
#include "masterdata/uSangPum.h"
#include "members/LockerBoardTab.h"
#include "members/MemberEntryPage.h"
#include "members/uCustomer.h"
#include "members/uGoInput.h"
#include "members/uRaca.h"
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using TestSupport::bringUp;
using TestSupport::Entry;

namespace {

// A member of each kind's dialogs, the goods and a day ticket on sale, an account code.
void addDesk(DataFixture &f, const QString &kind)
{
    // OutPay 10000 and MiPay 1000 do two jobs: the member page's boxes have something to type
    // over, and the goods sale test adds its sale to these opening balances, which gives the 34000
    // and 5000 it expects.
    addMember({{"Gubun", kind}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"},
               {"OutPay", 10000.0}, {"MiPay", 1000.0}, {"BonusJanPay", 2000.0}, {"Jancount", 4}});
    f.insert("SangMast", {{"SangCode", "0001"}, {"SangPumName", "운동복"}, {"Pay", 12000.0}});
    f.insert("Program2", {{"ProgramCode", "0001"}, {"ProgramName", "헬스 1일"}, {"Pay", 5000.0}});
    f.insert("GAEJUNG", {{"GaejungCode", "0001"}, {"GaejungName", "회비"}, {"InorOut", "수입"}});
    for (Table *t : Dm->tables())
        t->refresh();
}

// The number boxes of a dialog as it stands once a user has started on it, by their labels.
QList<std::pair<QString, QLineEdit *>> numberBoxes(const QString &dialog, QDialog *d)
{
    // The position in each list is the box number that typedOver_data hands out, so the order and
    // the count here must agree with its boxes table. The casts rely on kModalNames having matched
    // the open dialog to this name.
    if (dialog == "goods sale") {
        auto *dlg = static_cast<TFrmDansunPay *>(d);
        QTest::keyClick(dlg->DBGrid, Qt::Key_Return); // picks 운동복
        return {{"단가", dlg->edtUnitPrice}, {"수량", dlg->edtQuantity}, {"합계", dlg->edtAmount},
                {"입금액", dlg->edtPaid}, {"미수금", dlg->edtOutstanding}};
    }
    if (dialog == "payment")
        return {{"금액", static_cast<TFrmInpay *>(d)->edtPaid}};
    if (dialog == "coupon sale") {
        auto *dlg = static_cast<TFrmRegistry2 *>(d);
        return {{"판매금액", dlg->edtPrice}, {"이용횟수", dlg->edtVisits}};
    }
    if (dialog == "enrolment") {
        auto *dlg = static_cast<TFrmProRegistry *>(d);
        return {{"금액", dlg->edtAmount}, {"입금액", dlg->edtPaid}, {"잔금", dlg->edtOutstanding}};
    }
    if (dialog == "day ticket") {
        auto *dlg = static_cast<TFrmDayInPrint *>(d);
        return {{"금액", dlg->edtUnitPrice}, {"인원수", dlg->edtQuantity}, {"합계금액", dlg->edtAmount}};
    }
    if (dialog == "locker") {
        auto *dlg = static_cast<TFrmRaca *>(d);
        return {{"대여료", dlg->edtPay}, {"보증금", dlg->edtPrePay}};
    }
    if (dialog == "cash book") {
        auto *dlg = static_cast<TFrmAccountInPut *>(d);
        TestSupport::typeAndLeave(dlg->edtCode, "1"); // the account taken, the amounts show "0"
        return {{"수입금액", dlg->edtInpay}, {"지출금액", dlg->edtOutpay}};
    }
    if (dialog == "goods") {
        auto *dlg = static_cast<TPriceEntryDialog *>(d);
        return {{"판매가", dlg->priceEdit}};
    }
    if (dialog == "member") {
        auto *dlg = static_cast<TFrmGoInput *>(d);
        MemberEntryPage *page = dlg->accountPage();
        // A widget on a hidden tab page can't take the focus, so the page is brought forward
        // before its boxes are entered.
        dlg->pages()->setCurrentWidget(page);
        return {{"미수금", page->edit("MiPay")}, {"적립금", page->edit("BonusJanPay")}, {"잔여횟수", page->edit("Jancount")}};
    }
    return {};
}

// This list, kModalNames and the boxes table in typedOver_data run in parallel: index 5 is
// "locker", "FrmRaca" and 2 boxes. A dialog added to one must be added at the same place in the
// others, and also to numberBoxes and openDialog.
const QStringList kDialogs{"goods sale", "payment", "coupon sale", "enrolment", "day ticket",
                           "locker", "cash book", "goods", "member"};
const QStringList kModalNames{"FrmDansunPay", "FrmInpay", "FrmRegistry2", "FrmProRegistry", "FrmDayInPrint",
                              "FrmRaca", "FrmAccountInPut", "FrmSangpumInput", "FrmGoInput"};

// Opens the dialog the way the desk does; the handler runs inside it.
void openDialog(const QString &dialog, DataFixture &f, TestSupport::ModalScript &script)
{
    // The day ticket is reached through a first dialog: F2 below brings up FrmDayIn, and Enter in
    // its list goes on to FrmDayInPrint, whose handler the calling test has already registered.
    // That second dialog is dealt with inside this key click.
    if (dialog == "day ticket")
        script.on("FrmDayIn", [](QDialog *d) {
            QTest::keyClick(static_cast<TFrmDayIn *>(d)->DBGridCust, Qt::Key_Return);
            // The key click may already have closed the list. If it is still up it is rejected
            // here, because the modal call that shows it returns only once the dialog is closed.
            if (d->isVisible())
                d->reject();
            return d->result();
        });
    if (dialog == "cash book") {
        TFrmAccount screen;
        screen.FormActivate();
        screen.btnInsertClick();
        return;
    }
    if (dialog == "goods") {
        TFrmSangPum screen;
        screen.panel->addRow();
        return;
    }
    if (dialog == "member") {
        ShowMemberEntry(nullptr, MemberEntry{Dm->DbGomast->bookmark()});
        return;
    }
    TFrmCustomer s;
    s.ApplyRights();
    s.show();
    if (dialog == "goods sale")
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
    else if (dialog == "payment")
        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
    else if (dialog == "day ticket")
        QTest::keyClick(s.memberGrid(), Qt::Key_F2);
    else if (dialog == "coupon sale" || dialog == "enrolment")
        s.findChild<QPushButton *>("btnRegistry")->click();
    else if (dialog == "locker") {
        // The order matters: the lockers are created before a cell of the board is made current,
        // and DbGomast has to stand on the member before the double click opens the locker dialog.
        s.manLockers()->createButton()->click();
        Dm->DbGomast->setIndexName("IGono");
        // A failed QVERIFY returns from openDialog only, not from the test that called it; that
        // test goes on and then fails on its empty label as well.
        QVERIFY(Dm->DbGomast->findKey({"00001"}));
        s.manLockers()->board()->setCurrentCell(0, 6);
        s.manLockers()->GridDblClick();
    }
    Q_UNUSED(f);
}

} // namespace

// A handler registered with ModalScript works inside the open dialog and copies what it sees to
// the test's locals, and the checks follow once the dialog has closed. They can't stand in the
// handler: QVERIFY and QCOMPARE return without a value, which a lambda returning int does not
// allow.
class TestTypeOver : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        RegisterFrontdeskScreens();
        RegisterMemberEntryDialog();
    }

    // Crosses 22 boxes with 4 ways of entering, less the one pair skipped below, which makes 87
    // rows.
    void typedOver_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("way");
        // Box counts per dialog in the order of kDialogs, written out because a dialog can be
        // asked for its boxes only while it is open. A count too low leaves a box untested without
        // notice; one too high makes the handler reject and the row fail.
        const int boxes[] = {5, 1, 2, 3, 3, 2, 2, 1, 3};
        for (int d = 0; d < kDialogs.size(); ++d)
            for (int b = 0; b < boxes[d]; ++b)
                for (Entry way : {Entry::Tab, Entry::Enter, Entry::ClickEnd, Entry::Call}) {
                    // Enter in the cash book's income box goes on to its buttons, not to the expense.
                    if (kDialogs[d] == "cash book" && b == 1 && way == Entry::Enter)
                        continue;
                    // The row name counts boxes from 1 and the column from 0, so "goods sale, box
                    // 2" is index 1, the quantity. The way travels as an int and is cast back to
                    // Entry.
                    QTest::addRow("%s, box %d, %s", qPrintable(kDialogs[d]), b + 1, TestSupport::entryName(way))
                        << kDialogs[d] << b << int(way);
                }
    }
    void typedOver()
    {
        QFETCH(QString, dialog);
        QFETCH(int, box);
        QFETCH(int, way);
        DataFixture f;
        QVERIFY(f.start());
        // The member's kind decides what the enrolment button opens, so it has to suit the dialog
        // under test: 쿠폰회원 for the coupon sale, 기간회원 for the enrolment.
        addDesk(f, dialog == "coupon sale" ? "쿠폰회원" : dialog == "enrolment" ? "기간회원" : "일반회원");
        TestSupport::ModalScript script;
        QString label, before, after;
        bool entered = false;
        // Registered before openDialog, which doesn't return until the dialog has closed. An early
        // way out leaves label empty, and that is how the test learns that the box was not
        // reached.
        script.on(kModalNames[kDialogs.indexOf(dialog)], [&](QDialog *d) {
            if (!bringUp(d))
                return int(QDialog::Rejected);
            const auto boxes = numberBoxes(dialog, d);
            if (box >= boxes.size())
                return int(QDialog::Rejected);
            QLineEdit *e = boxes[box].second;
            label = boxes[box].first;
            entered = TestSupport::enterBox(e, Entry(way));
            before = e->text();
            // One digit tells the cases apart. With 12000 fully selected the box ends as "7"; with
            // the caret at the end it would read 120007, at the start 712000.
            QTest::keyClicks(e, "7");
            after = e->text();
            d->reject();
            return d->result();
        });
        openDialog(dialog, f, script);
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(',')));
        QVERIFY2(!label.isEmpty(), "the dialog did not open");
        QVERIFY2(entered, qPrintable(label + ": the focus did not arrive"));
        QVERIFY2(!before.isEmpty(), qPrintable(label + " showed nothing to type over"));
        QCOMPARE(after, QString("7"));
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    // The daily time window of an enrolment and of a member: a time typed replaces the one shown.
    void timesTypedOver_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("way");
        for (const char *dialog : {"enrolment", "member"})
            for (int b = 0; b < 2; ++b)
                for (Entry way : {Entry::Tab, Entry::ClickStart, Entry::ClickEnd, Entry::Call})
                    QTest::addRow("%s, %s, %s", dialog, b ? "end" : "start", TestSupport::entryName(way))
                        << QString(dialog) << b << int(way);
    }
    void timesTypedOver()
    {
        QFETCH(QString, dialog);
        QFETCH(int, box);
        QFETCH(int, way);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f, dialog == "enrolment" ? "기간회원" : "일반회원");
        // Set by SQL on the one member, then refreshed so that DbGomast carries the times before
        // the dialog reads them. With no time in the box the check on before would fail.
        Dm->Database.exec("UPDATE Gomast SET StartTime = '09:00', EndTime = '18:00'");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        QString before, after;
        bool entered = false;
        script.on(kModalNames[kDialogs.indexOf(dialog)], [&](QDialog *d) {
            if (!bringUp(d))
                return int(QDialog::Rejected);
            QLineEdit *e = nullptr;
            if (dialog == "enrolment") {
                auto *dlg = static_cast<TFrmProRegistry *>(d);
                e = box ? dlg->eTime : dlg->sTime;
            } else {
                auto *dlg = static_cast<TFrmGoInput *>(d);
                dlg->pages()->setCurrentWidget(dlg->accountPage());
                e = dlg->accountPage()->edit(box ? "EndTime" : "StartTime");
            }
            before = e->text();
            entered = TestSupport::enterBox(e, Entry(way));
            QTest::keyClicks(e, "06:30");
            after = e->text();
            d->reject();
            return d->result();
        });
        openDialog(dialog, f, script);
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(',')));
        QVERIFY(entered);
        QVERIFY2(!before.isEmpty(), "the box showed no time to type over");
        QCOMPARE(after, QString("06:30"));
    }

    // F4 as a quick desk clerk uses it: the item picked, "2" typed into the quantity, Enter on to
    // the paid amount, "20000" typed over it. The boxes show every amount the same way.
    void goodsSaleTypedOver()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f, "일반회원");
        TestSupport::ModalScript script;
        QString quantity, totalEntered, owedEntered;
        QStringList shown;
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            // Typed into whatever has the focus, not into edtQuantity by name, so that the check
            // on quantity also proves that picking the item moved the focus there.
            QTest::keyClicks(QApplication::focusWidget(), "2");
            quantity = dlg->edtQuantity->text();
            QTest::keyClick(dlg->edtQuantity, Qt::Key_Return);
            // Selected text, not text: it equals the total only if entering the box selected the
            // whole of it.
            totalEntered = dlg->edtAmount->selectedText();
            QTest::keyClick(dlg->edtAmount, Qt::Key_Return);
            QTest::keyClick(dlg->cboPayKind, Qt::Key_Return);
            QTest::keyClicks(dlg->edtPaid, "20000");
            QTest::keyClick(dlg->edtPaid, Qt::Key_Return);
            owedEntered = dlg->edtOutstanding->selectedText();
            // Moving the focus away makes the last box show its amount as the others do, with
            // separators, before the five are read.
            dlg->cboPayKind->setFocus();
            for (QLineEdit *e : {dlg->edtUnitPrice, dlg->edtQuantity, dlg->edtAmount, dlg->edtPaid, dlg->edtOutstanding})
                shown << e->text();
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
            return dlg->result();
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(quantity, QString("2"));
        QCOMPARE(totalEntered, QString("24000")); // entered: no separators, all of it to type over
        QCOMPARE(owedEntered, QString("4000"));
        // 12,000 x 2 = 24,000, and 20,000 paid leaves 4,000 owed.
        QCOMPARE(shown, (QStringList{"12,000", "2", "24,000", "20,000", "4,000"}));
        QCOMPARE(firstRow("SELECT su, OutPay, InPay, MiPay FROM Inout"), (QVariantList{2.0, 24000.0, 20000.0, 4000.0}));
        // The sale is added to what the member already had from addDesk: 10000 + 24000 = 34000 and
        // 1000 + 4000 = 5000.
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Gomast"), (QVariantList{34000.0, 5000.0}));
    }

    // A product past what a box takes is shown in digits, with separators once left, before the
    // confirmation refuses it; a click inside a box that has the focus places the caret.
    void overflowingProductShownInDigits()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f, "일반회원");
        Dm->Database.exec("UPDATE SangMast SET Pay = 9999999999");
        Dm->DbSangMast->refresh();
        TestSupport::ModalScript script;
        QString entered, left;
        bool selectedAfterClick = true;
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            QTest::keyClicks(dlg->edtQuantity, "999999999");
            QTest::keyClick(dlg->edtQuantity, Qt::Key_Return);
            entered = dlg->edtAmount->text();
            // Enter has already brought the focus here, so this click isn't an entry and must not
            // select again. It lands 4 pixels inside the right edge at half height.
            QTest::mouseClick(dlg->edtAmount, Qt::LeftButton, {}, QPoint(dlg->edtAmount->width() - 4, dlg->edtAmount->height() / 2));
            selectedAfterClick = dlg->edtAmount->hasSelectedText();
            dlg->cboPayKind->setFocus();
            left = dlg->edtAmount->text();
            d->reject();
            return d->result();
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        // The exact product is 9999999989000000001, more than a signed 64-bit integer holds and
        // more digits than a double keeps. The expected text is therefore made from the same
        // double by Money::boxText, not written out.
        const double product = 9999999999.0 * 999999999.0;
        QCOMPARE(entered, Money::boxText(product).remove(','));
        QCOMPARE(left, Money::boxText(product));
        QVERIFY2(!entered.contains('e') && !left.contains('e'), qPrintable(entered));
        QVERIFY(!selectedAfterClick); // the click placed the caret
    }
};

QTEST_MAIN(TestTypeOver)
#include "tst_typeover.moc"
