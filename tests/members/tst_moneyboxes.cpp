// Every box of the desk that takes money or a count, typed into key by key as a desk clerk does
// and confirmed with the dialog's button: a text is either refused with a message and nothing is
// stored, or stored exactly as the box then shows it.
#include "DataFixture.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountEdit.h"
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
#include "masterdata/uDamdang.h"
#include "masterdata/MasterEntry.h"
#include "cashbook/uGaejung.h"
#include "data/SqliteDb.h"
#include "masterdata/uTicket.h"
#include "masterdata/uProgram.h"
#include "masterdata/uProgramInPut.h"
#include "frontdesk/uProRegistry.h"
#include "frontdesk/uRegistry2.h"
#include "common/widgets/DateEdit.h"
#include "members/uCustomer.h"
#include "members/LockerBoardTab.h"
#include "members/uRaca.h"
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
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

// The typed texts every box is tried with; the last two are no numbers and are refused with the
// box's message for that (notANumber of the text).
const QStringList kTyped{"2.5", "-3", "0", "", "9999999999999", "12,000", "1e5", "--5"};
// Adds one row for each text in kTyped. The three lists run parallel to its first six texts, so
// stored and shown need at least as many entries as refusals; the texts beyond refusals get their
// message from notANumber, an empty stored value and an empty shown text. The prefix keeps row
// names apart when one _data function calls this more than once.
void addTypedTexts(const QStringList &refusals, const QList<QVariant> &stored, const QStringList &shown,
                   const std::function<QString(const QString &)> &notANumber, const QString &prefix = {})
{
    for (int i = 0; i < kTyped.size(); ++i) {
        const QString &t = kTyped[i];
        // With six refusals, indexes 0 to 5 ("2.5" to "12,000") read the lists, and 6 and 7
        // ("1e5", "--5") go to notANumber. A seventh entry in refusals would take "1e5" out of the
        // not-a-number group.
        const bool number = i < refusals.size();
        // An empty text would leave the row without a readable name, so it is called "empty". The
        // name goes in through "%s" so that nothing in it is read as a format.
        QTest::addRow("%s", qPrintable(prefix + (t.isEmpty() ? QStringLiteral("empty") : t)))
            << t << (number ? refusals[i] : notANumber(t)) << (number ? stored[i] : QVariant())
            << (number ? shown[i] : QString());
    }
}
// The dialog of that name brought up, filled by fill (which names its confirm and cancel
// buttons) and confirmed; one that refuses and stays open is cancelled.
template <class D>
void confirmDialog(TestSupport::ModalScript &script, const QString &name,
                   const std::function<std::pair<QAbstractButton *, QAbstractButton *>(D *)> &fill)
{
    // fill is captured by value because the handler runs later, when the dialog opens and this
    // function has long returned. What fill itself captures by reference still has to live until
    // then.
    script.on(name, [fill](QDialog *d) {
        // The cast is not checked at run time: name has to belong to a dialog of class D.
        auto *dlg = static_cast<D *>(d);
        if (!bringUp(dlg))
            return int(QDialog::Rejected);
        const auto [ok, cancel] = fill(dlg);
        return confirmOrCancel(dlg, ok, cancel);
    });
}

// Turns one constant message into the function addTypedTexts expects, for boxes whose message does
// not quote the typed text.
std::function<QString(const QString &)> fixed(const QString &message)
{
    return [message](const QString &) { return message; };
}

// Declares the four columns in the order addTypedTexts streams its values. Call it before the
// first row is added, since Qt Test matches the values to the columns by position and type.
void addColumns()
{
    QTest::addColumn<QString>("typed");
    // A row with a message here expects nothing to be stored, so the tests return early on it and
    // leave stored and shown unread.
    QTest::addColumn<QString>("refusal"); // the message; empty when the text is taken
    // A QVariant because the expected value may be a number or a database NULL, which an invalid
    // QVariant stands for.
    QTest::addColumn<QVariant>("stored");  // what the row then holds
    QTest::addColumn<QString>("shown");    // what the box then shows
}

// A member owing 1,000 with 10,000 of sales and 2,000 points, the goods on sale, a day ticket.
void addDesk(DataFixture &f)
{
    // The CashRate of 3 is what the expected points rest on: a cash sale of 30,000 adds 30,000 * 3
    // / 100 = 900 points.
    Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'NONE'");
    // These three amounts have to agree with kTotalsBefore, which the refusal checks compare
    // against.
    addMember({{"Gubun", "일반회원"}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"},
               {"OutPay", 10000.0}, {"MiPay", 1000.0}, {"BonusJanPay", 2000.0}});
    f.insert("SangMast", {{"SangCode", "0001"}, {"SangPumName", "운동복"}, {"Pay", 12000.0}});
    f.insert("Program2", {{"ProgramCode", "0001"}, {"ProgramName", "헬스 1일"}, {"Pay", 5000.0}});
    // The rows above went in by SQL, behind the back of the open tables; without this the dialogs
    // would work on what the tables had read before.
    for (Table *t : Dm->tables())
        t->refresh();
}

// Sales, amount owed and points, in that order, of the member numbered 00001, the one addDesk puts
// in.
QVariantList memberTotals() { return firstRow("SELECT OutPay, MiPay, BonusJanPay FROM Gomast WHERE Gono = '00001'"); }
const QVariantList kTotalsBefore{10000.0, 1000.0, 2000.0};

} // namespace

// Each test builds its own DataFixture, so no row depends on what another one stored. The fixture
// is declared ahead of the screens and dialog scripts, and so outlives them. The usual path is to
// register handlers for the dialogs, press the key that opens one, let the handler type and
// confirm while the key press is still being processed, then compare messages, shown texts and
// database rows.
class TestMoneyBoxes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the user level and the registered screens
    // hold for the whole run.
    void initTestCase()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        RegisterFrontdeskScreens();
    }

    // F4, the 12,000 item picked, the quantity typed: the total is the price times the quantity.
    void goodsQuantity_data()
    {
        addColumns();
        // The quantity may have decimals but has to be above zero, so "0" and "-3" share one
        // message while an empty box has its own. The 13 digits of "9999999999999" exceed the ten
        // allowed before the decimal point.
        addTypedTexts({"", "수량은 1 이상이어야 합니다.", "수량은 1 이상이어야 합니다.", "수량을 입력하세요.",
                       "수량은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, {}, {}, {}, 12000.0}, {"2.5", "", "", "", "", "12,000"},
                      fixed("수량을 정확히 입력하세요"));
    }
    // Only the quantity is typed, so the sale is recorded as paid in full: InPay equals the total
    // and the member's debt stays at 1,000.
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
        // The handler captures by reference, which works because it runs inside the F4 key press
        // below, while this function's variables are still alive.
        script.on("FrmDansunPay", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return); // picks 운동복
            typeAndLeave(dlg->edtQuantity, typed);
            // Read before the confirming click, which closes the dialog when the sale is taken.
            shownNow = dlg->edtQuantity->text();
            return confirmOrCancel(dlg, dlg->btnOK, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        QCOMPARE(script.opened, QStringList{"FrmDansunPay"});
        checkRefusal(f.dialogs, refusal);
        // A refusal has to leave both sides alone: no sale row, and the member's totals as they
        // were.
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout"), 0);
            QCOMPARE(memberTotals(), kTotalsBefore);
            return;
        }
        QCOMPARE(shownNow, shown);
        // For "2.5" the total is 2.5 * 12,000 = 30,000: sales go from 10,000 to 40,000 and points
        // from 2,000 to 2,900. For "12,000" the total is 144,000,000, which shows that the comma
        // is read as a thousands separator.
        const double total = stored.toDouble() * 12000;
        QCOMPARE(firstRow("SELECT su, OutPay, InPay, MiPay FROM Inout"), (QVariantList{stored, total, total, 0.0}));
        QCOMPARE(memberTotals(), (QVariantList{10000.0 + total, 1000.0, 2000.0 + total * 3 / 100}));
    }

    // Three items of 12,000 and the amount paid typed: what is owed is the total less the amount.
    void goodsPaid_data()
    {
        addColumns();
        // Unlike the quantity, a paid amount of zero is taken: the whole sale is then owed. An
        // empty box is still refused and not read as zero.
        addTypedTexts({"", "입금액은 0보다 작을 수 없습니다.", "", "입금액을 입력하세요.",
                       "입금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                      fixed("입금액을 정확히 입력하세요"));
    }
    // Checks that the paid amount splits the total between InPay and MiPay, and that points follow
    // the money paid, not the total.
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
            // The quantity goes first so that the total is 36,000 by the time the paid amount is
            // typed over what the box holds.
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
        // Paying "12,000" leaves 36,000 - 12,000 = 24,000 owed, so the member's debt becomes
        // 25,000 and the points 2,000 + 360 = 2,360. Sales grow by the full 36,000 whatever was
        // paid.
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
        // Zero is taken and still gives a payment row; a negative amount is not, so a payment
        // cannot be used to raise the debt.
        addTypedTexts({"", "금액은 0보다 작을 수 없습니다.", "", "금액을 입력하세요.",
                       "금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                      fixed("금액을 정확히 입력하세요"));
    }
    // A payment moves the member's debt and nothing else: sales and points are expected unchanged.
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
        // The debt may fall below zero. "2.5" leaves 1,000 - 2.5 = 997.5, while "12,000" leaves
        // -11,000, a member who has paid over.
        QCOMPARE(memberTotals(), (QVariantList{10000.0, 1000.0 - stored.toDouble(), 2000.0}));
    }

    // F2, the ticket of 5,000 sold: the persons are a whole number of one and more; an empty
    // box counts one.
    void dayTicketPersons_data()
    {
        addColumns();
        // "2.5" gets the same message as text that is no number, because persons are counted
        // whole. The empty box is the one text whose shown value differs from what was typed: it
        // shows "1" afterwards.
        addTypedTexts({"인원수를 정확히 입력하세요", "인원수는 1 이상이어야 합니다.", "인원수는 1 이상이어야 합니다.", "",
                       "인원수는 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {{}, {}, {}, 1.0, {}, 12000.0}, {"", "", "", "1", "", "12,000"},
                      fixed("인원수를 정확히 입력하세요"));
    }
    // Two dialogs are nested here: Return in the ticket list opens the sale dialog, whose handler
    // runs to its end before the list's handler goes on.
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
        // Picks the ticket and, once the sale dialog is done, closes the list if it is still open.
        // Without that the F2 key press would not return and the test would hang.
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
        // Checks the order too: the list first, then the sale dialog opened from it.
        QCOMPARE(script.opened, (QStringList{"FrmDayIn", "FrmDayInPrint"}));
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout2"), 0);
            return;
        }
        // An empty box gives 1 * 5,000 = 5,000, and "12,000" persons give 60,000,000.
        const double total = stored.toDouble() * 5000;
        QCOMPARE(shownNow, shown);
        QCOMPARE(totalShown, Money::boxText(total));
        QCOMPARE(firstRow("SELECT su, OutPay FROM Inout2"), (QVariantList{stored, total}));
    }

    // The 7th men's locker rented to the member from the board: the rent or the deposit typed.
    void locker_data()
    {
        addColumns();
        for (bool deposit : {false, true}) {
            const QString label = deposit ? "보증금" : "대여료";
            // Korean particles depend on how the word before them ends: 보증금 ends in a consonant
            // and takes 은 and 을, 대여료 ends in a vowel and takes 는 and 를. The expected messages are
            // built to match.
            const QString topic = label + (deposit ? "은" : "는");
            addTypedTexts({"", topic + " 0보다 작을 수 없습니다.", "", label + (deposit ? "을" : "를") + " 입력하세요.",
                           topic + " 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                          {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                          [label](const QString &t) { return Money::notANumberMessage(t, label); },
                          deposit ? "deposit " : "rent ");
            // Catches digits that land beside the "0" already in the box instead of replacing it;
            // the value would then come out as something other than 30,000.
            QTest::addRow("%s30000 over the zero", deposit ? "deposit " : "rent ") << "30000" << "" << QVariant(30000.0) << "30,000";
        }
    }
    void locker()
    {
        // One body serves both boxes, and the start of the row name tells which one is typed into.
        // Renaming the prefixes in locker_data would send the deposit rows to the rent box.
        const bool deposit = QString::fromLatin1(QTest::currentDataTag()).startsWith("deposit");
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        TFrmCustomer s;
        s.ApplyRights();
        // Creates the men's lockers, so that there is a locker 7 to rent.
        s.manLockers()->createButton()->click();
        // findKey searches by the current index, so the member-number index has to be set first.
        // The found row makes this member the current one, the one the locker is rented to.
        Dm->DbGomast->setIndexName("IGono");
        QVERIFY(Dm->DbGomast->findKey({"00001"}));
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            QLineEdit *box = deposit ? dlg->edtPrePay : dlg->edtPay;
            typeAndLeave(box, typed, false); // typed over the "0"
            // If the box still has the focus, shownNow stays empty, and a text that should have
            // been taken then fails the comparison below.
            if (!box->hasFocus())
                shownNow = box->text(); // drawn as the bound amount boxes are once left
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        // Cells count from zero, so row 0, column 6 is the seventh locker, RacaNo 7 in the queries
        // below.
        s.manLockers()->board()->setCurrentCell(0, 6);
        s.manLockers()->GridDblClick();
        QCOMPARE(script.opened, QStringList{"FrmRaca"});
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("RacaUsed"), 0);
            // The locker has to be still free: status 0 and no member number.
            QCOMPARE(firstRow("SELECT Status, Gono FROM Raca WHERE RacaNo = 7"), (QVariantList{0, QVariant()}));
            return;
        }
        QCOMPARE(shownNow, shown);
        // The box not typed into keeps its zero. The same pair is expected twice, on the locker
        // itself and in the 판매 row of its rental history.
        const QVariantList amounts = deposit ? QVariantList{0.0, stored} : QVariantList{stored, 0.0};
        QCOMPARE(firstRow("SELECT Pay, prePay FROM Raca WHERE RacaNo = 7"), amounts);
        QCOMPARE(firstRow("SELECT Pay, prePay FROM RacaUsed WHERE Gubun = '판매'"), amounts);
    }

    // Every dialog that writes, with what it was given all good, when the data file refuses the
    // write (a trigger) or another program holds its write lock: one box with the screen's
    // sentence and the reason in Korean, no statement and no engine text (those go to the log),
    // nothing stored, also after every table is read again, and no row left half typed.
    void refusedWritesAreToldInKorean_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("locked");
        // Eleven dialogs, each with both causes of failure, give 22 rows.
        for (const char *d : {"goods sale", "payment", "coupon sale", "enrolment", "day ticket", "locker", "cash book",
                              "goods", "trainers", "day-ticket kinds", "account codes"})
            for (bool locked : {false, true})
                QTest::addRow("%s, %s", d, locked ? "held by another program" : "refused by the file") << QString(d) << locked;
    }
    void refusedWritesAreToldInKorean()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, locked);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        f.insert("GAEJUNG", {{"GaejungCode", "0001"}, {"GaejungName", "회비"}, {"InorOut", "수입"}});
        // The kind of member decides which dialog F3 opens: the coupon sale for 쿠폰회원, the
        // programme enrolment for 기간회원. The other dialogs run with an ordinary member.
        const QString gubun = dialog == "coupon sale" ? "쿠폰회원" : dialog == "enrolment" ? "기간회원" : "일반회원";
        Dm->Database.exec("UPDATE Gomast SET Gubun = ?", {gubun});
        for (Table *t : Dm->tables())
            t->refresh();
        // For each dialog, the table whose insert is made to fail and the sentence the screen is
        // expected to show.
        struct Case { QString table, sentence; };
        const QMap<QString, Case> cases{
            {"goods sale", {"Inout", "매출을 저장하지 못했습니다."}},
            {"payment", {"Inout", "입금을 저장하지 못했습니다."}},
            {"coupon sale", {"Inout3", "쿠폰 판매를 저장하지 못했습니다."}},
            {"enrolment", {"Registry", "프로그램 등록을 저장하지 못했습니다."}},
            {"day ticket", {"Inout2", "입장권 판매를 저장하지 못했습니다."}},
            {"locker", {"RacaUsed", "라카를 부여하지 못했습니다."}},
            {"cash book", {"Account", "출납 내용을 저장하지 못했습니다."}},
            {"goods", {"SangMast", "자료를 저장하지 못했습니다."}},
            {"trainers", {"Damdang", "자료를 저장하지 못했습니다."}},
            {"day-ticket kinds", {"Program2", "자료를 저장하지 못했습니다."}},
            {"account codes", {"GAEJUNG", "자료를 저장하지 못했습니다."}},
        };
        const Case c = cases.value(dialog);
        // Counted rather than taken as zero, because some of these tables, such as SangMast and
        // Program2, already hold a row from the set-up.
        const int rowsBefore = countRows(c.table);
        if (!locked)
            Dm->Database.exec("CREATE TRIGGER refuse BEFORE INSERT ON " + c.table + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        // The other program takes its lock once the dialog holds everything, just before "적용".
        QProcess other;
        QElapsedTimer took;
        const int wait = 2000; // the desk's wait for another program, short for the test
        Dm->Database.setBusyWait(wait);
        // Does nothing in the rows where the trigger causes the failure. QVERIFY and QCOMPARE
        // return from the function they stand in, here just the lambda, which therefore returns
        // void; a failure in it is recorded but the dialog's handler goes on.
        auto takeLock = [&] {
            if (!locked)
                return;
            other.start(TestSupport::builtProgram("tests/shell/shell_lock_holder"), {Dm->Database.path(), "write"});
            // The helper prints "locked" once it holds the lock. Going on before that would let
            // the desk's write through, and the timer starts after it so that the helper's
            // start-up time is not counted.
            QVERIFY(other.waitForReadyRead(10000));
            QCOMPARE(other.readLine().trimmed(), QByteArray("locked"));
            took.start();
        };
        // Qt Test fails the test if this warning does not arrive, so the line also proves that the
        // engine's text reaches the log. (?s) lets the dot match line breaks, and the sentence is
        // escaped because its full stop would otherwise match any character.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)^" + QRegularExpression::escape(c.sentence)
                                                               + ".*(refused|database is locked)"));
        TestSupport::ModalScript script;
        TFrmCustomer s;
        s.ApplyRights();
        s.show();
        // Each branch registers its handler first and then opens the dialog the way a clerk would.
        // takeLock comes last in a handler, after the values are in place, so that the confirming
        // click is what meets the lock.
        if (dialog == "goods sale") {
            confirmDialog<TFrmDansunPay>(script, "FrmDansunPay", [&](TFrmDansunPay *dlg) {
                QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOK, dlg->btnCancel};
            });
            QTest::keyClick(s.memberGrid(), Qt::Key_F4);
        } else if (dialog == "payment") {
            confirmDialog<TFrmInpay>(script, "FrmInpay", [&](TFrmInpay *dlg) {
                typeAndLeave(dlg->edtPaid, "500");
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOk, dlg->btnCancel};
            });
            QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        } else if (dialog == "coupon sale") {
            confirmDialog<TFrmRegistry2>(script, "FrmRegistry2", [&](TFrmRegistry2 *dlg) {
                typeAndLeave(dlg->edtPrice, "100000");
                typeAndLeave(dlg->edtVisits, "10");
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOk, dlg->btnCancel};
            });
            QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        } else if (dialog == "enrolment") {
            confirmDialog<TFrmProRegistry>(script, "FrmProRegistry", [&](TFrmProRegistry *dlg) {
                dlg->sDate->setText("2026-12-17");
                dlg->eDate->setText("2027-03-16");
                typeAndLeave(dlg->edtAmount, "300000");
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOk, dlg->btnCancel};
            });
            QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        } else if (dialog == "day ticket") {
            script.on("FrmDayIn", [](QDialog *d) {
                auto *dlg = static_cast<TFrmDayIn *>(d);
                QTest::keyClick(dlg->DBGridCust, Qt::Key_Return);
                if (dlg->isVisible())
                    dlg->reject(); // a sale not saved leaves the list open
                return dlg->result();
            });
            confirmDialog<TFrmDayInPrint>(script, "FrmDayInPrint", [&](TFrmDayInPrint *dlg) {
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOK, dlg->btnCancel};
            });
            QTest::keyClick(s.memberGrid(), Qt::Key_F2);
        } else if (dialog == "locker") {
            s.manLockers()->createButton()->click();
            Dm->DbGomast->setIndexName("IGono");
            QVERIFY(Dm->DbGomast->findKey({"00001"}));
            bool stayedOpen = false;
            // Not done through confirmDialog, because the test has to look at the dialog between
            // the failed confirmation and its closing.
            script.on("FrmRaca", [&](QDialog *d) {
                auto *dlg = static_cast<TFrmRaca *>(d);
                if (!bringUp(dlg))
                    return int(QDialog::Rejected);
                typeAndLeave(dlg->edtPay, "30000");
                takeLock();
                QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
                stayedOpen = dlg->isVisible(); // for another try
                // The cancel button is passed in both places: the confirmation has already been
                // tried, and now the dialog just has to close.
                return confirmOrCancel(dlg, dlg->btnCancel, dlg->btnCancel);
            });
            s.manLockers()->board()->setCurrentCell(0, 6);
            s.manLockers()->GridDblClick();
            QVERIFY(stayedOpen);
            // Renting touches the locker, its history and the member. The failed history row has
            // to take the other two with it, so the locker is still free and the member has no
            // locker number.
            QCOMPARE(firstRow("SELECT Status, Gono FROM Raca WHERE RacaNo = 7"), (QVariantList{0, QVariant()}));
            QVERIFY(Dm->Database.scalar("SELECT RacaNo FROM Gomast").isNull());
        } else if (dialog == "cash book") {
            // The screen is not shown here, so its activation is called directly before an entry
            // is added.
            TFrmAccount screen;
            screen.FormActivate();
            confirmDialog<TFrmAccountInPut>(script, "FrmAccountInPut", [&](TFrmAccountInPut *dlg) {
                typeAndLeave(dlg->edtCode, "1");
                dlg->edtText->setFocus();
                QTest::keyClicks(dlg->edtText, "dues");
                QTest::keyClick(dlg->edtText, Qt::Key_Return);
                typeAndLeave(dlg->edtInpay, "5000");
                takeLock();
                return std::pair<QAbstractButton *, QAbstractButton *>{dlg->btnOk, dlg->btnCancel};
            });
            screen.btnInsertClick();
        } else {
            // The master lists: a new row of each.
            const QMap<QString, QString> entry{{"goods", "FrmSangpumInput"}, {"trainers", "FrmDamdangInput"},
                                               {"day-ticket kinds", "FrmTicketInput"}, {"account codes", "FrmGaejungInput"}};
            // The four entry dialogs share the base class TMasterEntryDialog, which holds the two
            // buttons, so one handler does for them. Nothing is typed: the new row goes out as the
            // dialog opened it.
            script.on(entry.value(dialog), [&](QDialog *d) {
                auto *dlg = static_cast<TMasterEntryDialog *>(d);
                if (!bringUp(dlg))
                    return int(QDialog::Rejected);
                takeLock();
                return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
            });
            // Each temporary screen lives until the end of its statement, which is long enough
            // because addRow comes back only after the dialog has closed.
            if (dialog == "goods")
                TFrmSangPum().panel->addRow();
            else if (dialog == "trainers")
                TFrmDamdang().panel->addRow();
            else if (dialog == "day-ticket kinds")
                TFrmTicket().panel->addRow();
            else
                TFrmGaejung().panel->addRow();
        }
        // Taken before the helper is told to stop, so that its shutdown is not counted. The timer
        // was not started in the trigger rows and has no valid value there, hence the 0.
        const qint64 elapsed = locked ? took.elapsed() : 0;
        // Closing the helper's input is the signal for it to let go of the lock and exit; the
        // checks below then read a file nobody else holds.
        other.closeWriteChannel();
        QVERIFY(!locked || other.waitForFinished(10000));
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(',')));
        const QString reason = locked ? "다른 프로그램이 데이터 파일을 사용 중입니다." : "이미 있는 값이거나 저장할 수 없는 값입니다.";
        // Comparing the whole list proves that there was exactly one box, and that neither the
        // statement nor the engine's text is in it.
        QCOMPARE(f.dialogs.texts(), QStringList{c.sentence + "\r\n" + reason});
        // One wait for the other program, not one for each read that follows.
        QVERIFY2(elapsed < 2 * wait, qPrintable(QString::number(elapsed)));
        for (Table *t : Dm->tables()) {
            // A table still in edit or insert state would carry the refused row along and could
            // write it at the next refresh.
            QVERIFY2(t->state() == DataSet::dsBrowse || t->state() == DataSet::dsInactive, qPrintable(t->tableName()));
            t->refresh(); // nothing half typed is posted now
        }
        // Counted after the refresh, so a row posted late would show up here.
        QCOMPARE(countRows(c.table), rowsBefore);
        QCOMPARE(memberTotals(), kTotalsBefore);
    }

    // 상품등록, 입장권 등록 and 프로그램 등록, "추가": the price of a new item, day-ticket kind or
    // programme.
    void goodsPrice_data()
    {
        addColumns();
        for (const char *kind : {"goods ", "ticket ", "programme "}) {
            const QString topic = QString(kind) == "goods " ? "판매가는" : "금액은";
            // An empty price is taken here and stored as NULL, not as 0: the QVariant() in the
            // fourth place is that expected value. A typed "0" is stored as 0.0, so the two stay
            // distinguishable.
            addTypedTexts({"", topic + " 0보다 작을 수 없습니다.", "", "", topic + " 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                          {2.5, {}, 0.0, QVariant(), {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                          [](const QString &t) { return Money::notANumberMessage(t); }, kind);
        }
    }
    // No desk is set up, so the three tables start empty; one row after the sale of a taken text,
    // or none after a refusal, can then be read without a condition.
    void goodsPrice()
    {
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The part of the row name before the first space: "ticket 2.5" gives "ticket".
        const QString kind = tag.section(' ', 0, 0);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        QString shownNow;
        const QMap<QString, QString> modal{{"goods", "FrmSangpumInput"}, {"ticket", "FrmTicketInput"},
                                           {"programme", "FrmProgramInPut"}};
        script.on(modal.value(kind), [&](QDialog *d) {
            auto *dlg = static_cast<TMasterEntryDialog *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            // The programme dialog has name and price boxes of its own, while goods and day
            // tickets share those of TPriceEntryDialog. The wrong cast would read members that are
            // not there.
            QLineEdit *name, *price;
            if (kind == "programme")
                name = static_cast<TFrmProgramInPut *>(d)->edtProgramName, price = static_cast<TFrmProgramInPut *>(d)->edtPay;
            else
                name = static_cast<TPriceEntryDialog *>(d)->nameEdit, price = static_cast<TPriceEntryDialog *>(d)->priceEdit;
            typeAndLeave(name, "Towel");
            typeAndLeave(price, typed, false); // typed over the "0"
            shownNow = price->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        // The programme screen is driven by the Insert key in its grid, the other two through
        // their list panel. The temporaries last until the dialog has closed.
        if (kind == "ticket")
            TFrmTicket().panel->addRow();
        else if (kind == "goods")
            TFrmSangPum().panel->addRow();
        else
            QTest::keyClick(TFrmProgram().grid, Qt::Key_Insert);
        QVERIFY(script.unexpected.isEmpty());
        checkRefusal(f.dialogs, refusal);
        const QString select = kind == "goods" ? "SELECT SangPumName, Pay FROM SangMast"
                               : kind == "ticket" ? "SELECT ProgramName, Pay FROM Program2"
                                                  : "SELECT ProgramName, Pay FROM Program";
        if (!refusal.isEmpty()) {
            // The name was good, so an empty table shows that a bad price holds back the whole row
            // and not just the price.
            QCOMPARE(Dm->Database.rows(select).size(), size_t(0));
            return;
        }
        QCOMPARE(shownNow, shown);
        QCOMPARE(firstRow(select), (QVariantList{"Towel", stored}));
    }

    // 금전 출납, "추가": an income typed over the "0" the box shows once the account is taken;
    // "수정": typed over the income of 1,000 the entry had. A negative amount is a correction and
    // keeps its sign.
    void cashBookAmount_data()
    {
        addColumns();
        for (const char *how : {"", "change "}) {
            // Two texts behave differently from the other boxes: "-3" is taken, and an empty box
            // is stored as 0.0 although it goes on showing nothing. What remains refused is too
            // many digits and text that is no number.
            addTypedTexts({"", "", "", "", "금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                          {2.5, -3.0, 0.0, 0.0, {}, 12000.0}, {"2.5", "-3", "0", "", "", "12,000"},
                          [](const QString &t) { return QStringLiteral("'%1'은(는) 올바른 금액이 아닙니다.").arg(t); }, how);
            QTest::addRow("%s500000 over the %s", how, *how ? "amount" : "zero") << "500000" << "" << QVariant(500000.0) << "500,000";
        }
    }
    void cashBookAmount()
    {
        // Chooses between adding an entry and changing one, by the "change " prefix given in
        // cashBookAmount_data.
        const bool change = QString::fromLatin1(QTest::currentDataTag()).startsWith("change");
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        f.insert("GAEJUNG", {{"GaejungCode", "0001"}, {"GaejungName", "회비"}, {"InorOut", "수입"}});
        // The entry to be changed: an income of 1,000 that leaves a balance of 1,000.
        if (change)
            Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                              "VALUES ('2026-12-17', '0001', '회비', 'dues', 1000, 0, 1000)");
        // The account was inserted by SQL, so the table is read again before the dialog looks up
        // the typed code.
        Dm->DbGaejung->refresh();
        TFrmAccount screen;
        // Comes after the inserts, so that the screen's list holds the entry that is to be
        // changed.
        screen.FormActivate();
        TestSupport::ModalScript script;
        QString opened, shownNow;
        script.on("FrmAccountInPut", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountInPut *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtCode, "1");
            dlg->edtText->setFocus();
            QTest::keyClicks(dlg->edtText, "dues");
            QTest::keyClick(dlg->edtText, Qt::Key_Return); // to the income box, which shows "0"
            // Guards the premise of the test. If the focus or the "0" is not as expected, the
            // dialog is rejected; no message and no entry then follow, and the checks below fail.
            if (dlg->focusWidget() != dlg->edtInpay || dlg->edtInpay->text() != "0")
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtInpay, typed, false);
            shownNow = dlg->edtInpay->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        // Both handlers are registered in every row, but just one of the two dialogs opens.
        script.on("FrmAccountEdit", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountEdit *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            opened = dlg->edtInpay->text();
            typeAndLeave(dlg->edtInpay, typed);
            dlg->edtText->setFocus();
            shownNow = dlg->edtInpay->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        if (change) {
            // Puts the screen's list on its first entry, the one the edit button works on.
            QVERIFY(Dm->QrAnalyze->moveToRecNo(0));
            screen.btnEditClick();
            QCOMPARE(opened, QString("1,000")); // as every amount box shows one
        } else {
            screen.btnInsertClick();
        }
        QVERIFY(script.unexpected.isEmpty());
        checkRefusal(f.dialogs, refusal);
        if (!refusal.isEmpty()) {
            // The sum over no rows is NULL in SQL, hence the empty QVariant when adding. When
            // changing, the one entry has to keep its 1,000.
            const QVariantList before = change ? QVariantList{1, 1000.0} : QVariantList{0, QVariant()};
            QCOMPARE(firstRow("SELECT count(*), sum(Inpay) FROM Account"), before);
            return;
        }
        QCOMPARE(shownNow, shown);
        // There is a single entry, so its balance equals its income. After a change from 1,000 to
        // 2.5 the balance has to be 2.5 as well, which shows that it is worked out again.
        QCOMPARE(firstRow("SELECT InOutText, Inpay, Outpay, Janpay FROM Account"),
                 (QVariantList{"dues", stored, 0.0, stored}));
    }

    // F3 for a coupon member: the price or the visits of the coupon typed (the other box holds a
    // good value). Visits are a whole number of one and more, taken as typed.
    void coupon_data()
    {
        addColumns();
        addTypedTexts({"", "판매금액은 0보다 작을 수 없습니다.", "", "판매금액을 입력하세요.",
                       "판매금액은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                      fixed("판매금액을 정확히 입력하세요"), "price ");
        // "2.5" visits are refused as not a number, while a price of 2.5 is taken. Zero is also
        // judged differently: a coupon may be free but needs at least one visit.
        addTypedTexts({"이용횟수를 정확히 입력하세요", "이용횟수는 1 이상이어야 합니다.", "이용횟수는 1 이상이어야 합니다.",
                       "이용횟수를 입력하세요.", "이용횟수는 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {{}, {}, {}, {}, {}, 12000}, {"", "", "", "", "", "12,000"},
                      fixed("이용횟수를 정확히 입력하세요"), "visits ");
    }
    void coupon()
    {
        const bool visits = QString::fromLatin1(QTest::currentDataTag()).startsWith("visits");
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        // Both counters start at 4, so that the test can tell adding to them from overwriting
        // them.
        Dm->Database.exec("UPDATE Gomast SET Gubun = '쿠폰회원', OutCount = 4, JanCount = 4");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmRegistry2", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            // The other box gets its good value first; whatever is refused afterwards is due to
            // the text under test.
            typeAndLeave(visits ? dlg->edtPrice : dlg->edtVisits, visits ? "100000" : "10");
            typeAndLeave(visits ? dlg->edtVisits : dlg->edtPrice, typed);
            dlg->edtGoods->setFocus();
            shownNow = (visits ? dlg->edtVisits : dlg->edtPrice)->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        QCOMPARE(script.opened, QStringList{"FrmRegistry2"});
        checkRefusal(f.dialogs, refusal);
        // Checked for refused and taken texts alike: the coupon table must not be left with a row
        // in the middle of being typed.
        QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Inout3"), 0);
            QCOMPARE(firstRow("SELECT OutPay, MiPay, OutCount, JanCount FROM Gomast"), (QVariantList{10000.0, 1000.0, 4.0, 4.0}));
            return;
        }
        QCOMPARE(shownNow, shown);
        // A price of "12,000" with 10 visits brings sales to 22,000 and both counters to 14. A
        // price of 100,000 with "12,000" visits brings them to 110,000 and 12,004.
        const QVariantList sale = visits ? QVariantList{100000.0, stored} : QVariantList{stored, 10};
        QCOMPARE(firstRow("SELECT OutPay, Cnt FROM Inout3"), sale);
        QCOMPARE(firstRow("SELECT OutPay, OutCount, JanCount FROM Gomast"),
                 (QVariantList{10000.0 + sale[0].toDouble(), 4.0 + sale[1].toDouble(), 4.0 + sale[1].toDouble()}));
    }

    // F3 for a period member: the amount, the paid amount or what is left owing typed (the others
    // hold 0). What is owed may be below zero (paid over), as in the goods sale.
    void enrolment_data()
    {
        addColumns();
        // Both words end in a consonant, so 은 and 을 fit either one and the messages can be put
        // together from the label.
        for (const QString label : {"금액", "입금액"})
            addTypedTexts({"", label + "은 0보다 작을 수 없습니다.", "", label + "을 입력하세요.",
                           label + "은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                          {2.5, {}, 0.0, {}, {}, 12000.0}, {"2.5", "", "0", "", "", "12,000"},
                          fixed(label + "을 정확히 입력하세요"), label == "금액" ? "amount " : "paid ");
        // The amount owed is the one box of the three that takes "-3".
        addTypedTexts({"", "", "", "잔금을 입력하세요.", "잔금은 소수점 앞 10자리까지만 입력할 수 있습니다.", ""},
                      {2.5, -3.0, 0.0, {}, {}, 12000.0}, {"2.5", "-3", "0", "", "", "12,000"},
                      fixed("잔금을 정확히 입력하세요"), "owed ");
    }
    void enrolment()
    {
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        Dm->Database.exec("UPDATE Gomast SET Gubun = '기간회원'");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        QString shownNow;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            dlg->sDate->setText("2026-12-17");
            dlg->eDate->setText("2027-03-16");
            // The row name's prefix picks the box here, and below it picks the column that has to
            // hold the typed value.
            QLineEdit *box = tag.startsWith("amount") ? dlg->edtAmount : tag.startsWith("paid") ? dlg->edtPaid : dlg->edtOutstanding;
            typeAndLeave(box, typed);
            // Moves the focus off the box under test, so that its text is read as it looks once
            // left.
            dlg->edtTrainer->setFocus();
            shownNow = box->text();
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        QCOMPARE(script.opened, QStringList{"FrmProRegistry"});
        checkRefusal(f.dialogs, refusal);
        QCOMPARE(Dm->DbRegistry->state(), DataSet::dsBrowse);
        if (!refusal.isEmpty()) {
            QCOMPARE(countRows("Registry"), 0);
            QCOMPARE(memberTotals(), kTotalsBefore);
            return;
        }
        QCOMPARE(shownNow, shown);
        const QString column = tag.startsWith("amount") ? "OutPay" : tag.startsWith("paid") ? "InPay" : "MiPay";
        QCOMPARE(Dm->Database.scalar("SELECT " + column + " FROM Registry"), stored);
        // The amounts not typed are taken from the stored row instead of being assumed. What is
        // checked is that the member's totals grow by just what that row says: owed "-3" turns a
        // debt of 1,000 into 997.
        const auto row = firstRow("SELECT OutPay, MiPay FROM Registry");
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Gomast"),
                 (QVariantList{10000.0 + row[0].toDouble(), 1000.0 + row[1].toDouble()}));
    }

    // A rental that would end before it starts is refused; so is a change of dates to such a period.
    void lockerPeriodReversed()
    {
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
            // The end lies almost three months before the start. The rent typed next is a good
            // one, so the period is the sole reason for a refusal.
            dlg->sDate->setText("2027-02-28");
            dlg->eDate->setText("2026-12-01");
            typeAndLeave(dlg->edtPay, "30000");
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        s.manLockers()->board()->setCurrentCell(0, 6);
        s.manLockers()->GridDblClick();
        QCOMPARE(f.dialogs.texts(), QStringList{"대여만료일이 대여시작일보다 빠릅니다."});
        // Neither a history row nor a change to locker 7 may remain after the refusal.
        QCOMPARE(countRows("RacaUsed"), 0);
        QCOMPARE(firstRow("SELECT Status, Gono FROM Raca WHERE RacaNo = 7"), (QVariantList{0, QVariant()}));
    }

    // A coupon sale whose write fails while another program holds the whole file: the sale is
    // dropped, and nothing of it is written later when the desk reads its tables again.
    void couponSaleNotSavedLeavesNoRow()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        Dm->Database.exec("UPDATE Gomast SET Gubun = '쿠폰회원'");
        Dm->DbGomast->refresh();
        // Keeps the test short: the desk gives up waiting for the file after half a second.
        Dm->Database.setBusyWait(500);
        QProcess other;
        TestSupport::ModalScript script;
        script.on("FrmRegistry2", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtPrice, "100000");
            typeAndLeave(dlg->edtVisits, "10");
            // Started after both boxes are filled, so that it is the sale itself that meets the
            // lock.
            other.start(TestSupport::builtProgram("tests/shell/shell_lock_holder"), {Dm->Database.path(), "exclusive"});
            // A plain check instead of QVERIFY, because this lambda has to return an int and
            // QVERIFY returns without a value.
            if (!other.waitForReadyRead(10000))
                return int(QDialog::Rejected);
            return confirmOrCancel(dlg, dlg->btnOk, dlg->btnCancel);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(10000));
        // One box: the screen's reading after the refused write does not tell it again.
        QCOMPARE(f.dialogs.texts(), QStringList{"쿠폰 판매를 저장하지 못했습니다.\r\n다른 프로그램이 데이터 파일을 사용 중입니다."});
        QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
        for (Table *t : Dm->tables())
            t->refresh();
        s.memberGrid()->setFocus();
        // Moving in the grid and refreshing the tables are moments at which a row left pending
        // could be written, so both are done before counting.
        QTest::keyClick(s.memberGrid(), Qt::Key_Down);
        QCOMPARE(countRows("Inout3"), 0);
        // The counters were not set for this member, so they have to be still NULL and not 0 or
        // 10.
        QCOMPARE(firstRow("SELECT OutPay, OutCount, JanCount FROM Gomast"), (QVariantList{10000.0, QVariant(), QVariant()}));
    }

    // A number box that starts the edit of its row while another program holds the whole file:
    // the box's one sentence and the reason in Korean, the statement in the log only.
    void boxStartingAnEditWhileTheFileIsHeld()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        Dm->DbGomast->setIndexName("IGono");
        QVERIFY(Dm->DbGomast->findKey({"00001"}));
        Dm->Database.setBusyWait(500);
        DbEdit box;
        // Binds the box to the member's debt, so that typing in it has to put that row into edit
        // state.
        box.setField(Dm->DbGomast, "MiPay");
        box.show();
        QProcess other;
        // The lock comes after the member is found and the box is shown, both of which need the
        // table; the key press is then the first thing to meet it.
        other.start(TestSupport::builtProgram("tests/shell/shell_lock_holder"), {Dm->Database.path(), "exclusive"});
        QVERIFY(other.waitForReadyRead(10000));
        // Expected before the key is typed, since the warning comes during the key press. It
        // carries the engine's text, which the message compared below does not.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)^입력한 내용을 받지 못했습니다.*database is locked"));
        box.setFocus();
        QTest::keyClicks(&box, "5");
        other.closeWriteChannel();
        // The helper has to be gone before memberTotals reads the file, which it would otherwise
        // still hold.
        QVERIFY(other.waitForFinished(10000));
        QCOMPARE(f.dialogs.texts(), QStringList{"입력한 내용을 받지 못했습니다.\r\n다른 프로그램이 데이터 파일을 사용 중입니다."});
        // The edit did not begin, so the row is still just being browsed and the typed "5" is not
        // waiting to be saved.
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
        QCOMPARE(memberTotals(), kTotalsBefore);
    }

    // What a new user tries: 3 items of 12,000 paid "30000.5" show 30,000.5 paid and 5,999.5
    // owed, in the dialog and then on the member screen.
    void partPaymentWithDecimals()
    {
        DataFixture f;
        QVERIFY(f.start());
        addDesk(f);
        // Clears the sales and the debt, so that the labels on the member screen show the figures
        // of this one sale.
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
        // 36,000 - 30,000.5 = 5,999.5: the half must survive in the box, in the sale row and in
        // the member's total.
        QCOMPARE(owedShown, QString("5,999.5"));
        QCOMPARE(firstRow("SELECT OutPay, InPay, MiPay FROM Inout"), (QVariantList{36000.0, 30000.5, 5999.5}));
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Gomast"), (QVariantList{36000.0, 5999.5}));
        // The labels are looked up by object name, so renaming them on the screen breaks these two
        // lines. They are read without any further key press, which proves that the screen follows
        // the sale by itself.
        QCOMPARE(s.findChild<QLabel *>("DBTextMiPay")->text(), QString("5,999.5"));
        QCOMPARE(s.findChild<QLabel *>("DBTextOutPay")->text(), QString("36,000"));
    }
};

// Supplies main with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMoneyBoxes)
#include "tst_moneyboxes.moc"
