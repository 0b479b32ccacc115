// The member screen's desk actions: the check-in by member kind, the keyboard-wedge reader,
// unknown numbers, caller ID, registration (F3), payment (F5) and the clothing mark.
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "members/DeskActions.h"
#include "members/uCustomer.h"
#include "members/CustomerCountsStrip.h"
#include "members/CustomerDetailPanel.h"
#include "members/CustomerHistoryTabs.h"
#include "masterdata/uGloval.h"
#include "frontdesk/uRegistry2.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using TestSupport::retype;

namespace {

// The :: is needed: inside this namespace an unqualified addMember finds this wrapper first, and
// the two-map version it forwards to would stay hidden.
void addMember(const QString &gono, const QString &name, const QString &gubun, const QVariantMap &values = {})
{
    ::addMember(values, {{"Gono", gono}, {"Name", name}, {"Gubun", gubun}});
}

// Reads the shared Gomast cursor, so it tells which row the program stands on, not what a grid
// happens to display. Tests use it to see whether a lookup moved the list.
QString current() { return Dm->DbGomast->fieldByName("Gono").asString(); }



// The screen in front, as the desk has it.
void showActive(QWidget &w)
{
    // Card reads and calls are handled differently depending on which window is active, so a test
    // that depends on that must wait here. Showing alone is not enough, because activation arrives
    // later through the event loop.
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_COMPARE(QApplication::activeWindow(), &w); // the program has seen it too
}


// Records which member each check-in pop-up was opened for; decides nothing.
struct PopupRecorder
{
    // Answers the pop-ups by name, so a check-in does not block in a modal loop waiting for a
    // user.
    TestSupport::ModalScript script;
    QStringList opened; // "FrmVisit:00001"
    // The handlers capture this, so a recorder must stay where it was built and outlive the
    // check-ins it watches. The tests keep it as a local declared before the screen, which is then
    // destroyed first.
    PopupRecorder()
    {
        for (const char *name : {"FrmVisit", "FrmVisit2"})
            script.on(name, [this, name](QDialog *) {
                // The member is read while the pop-up is opening, so an entry proves the cursor
                // was already on that member at that moment. FrmVisit is the period members'
                // pop-up, FrmVisit2 the coupon members'.
                opened << QString::fromLatin1(name) + ":" + current();
                return int(QDialog::Rejected);
            });
    }
};

} // namespace

class TestDesk : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and again for each data row. Login level and
    // dialog hooks are globals that outlive a screen, so every row has to start from the same
    // values.
    void init()
    {
        // The widest level is the default; tests about rights set their own level before the
        // screen applies it.
        LoginUserLevel = QStringLiteral("제한없음");
        deskDialogs() = DeskDialogs();
        RegisterFrontdeskScreens();
        // The payment and sale forms are scripted by the tests that use them.
        deskDialogs().payment = nullptr;
        // These hooks are cleared after the registration call, so nothing it may put there
        // survives. A test then gets either its own lambda or no dialog.
        deskDialogs().goodsSale = nullptr;
        deskDialogs().dayTicket = nullptr;
        deskDialogs().capture = nullptr;
        SetMemberEntryDialog(nullptr);
    }
    // Tests install lambdas that capture their locals by reference. Resetting again after the test
    // drops them before anything can call into a stack frame that is gone.
    void cleanup() { init(); }

    void checkInByKind_data()
    {
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QVariantMap>("dates");
        QTest::addColumn<QString>("opened"); // pop-up or "sale"
        QTest::addColumn<QString>("message");
        // The fixture's today is 2026-12-17, so this period is running.
        const QVariantMap valid{{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}};
        // The lowest level is used on purpose: checking in a period or coupon member needs no
        // special right, while the sale opened for an ordinary member does.
        QTest::addRow("period") << "기간회원" << "최소권한" << valid << "FrmVisit:00001" << "";
        QTest::addRow("period, no start") << "기간회원" << "제한없음" << QVariantMap{{"EndDate", "2026-12-31"}} << ""
                                          << "등록된 프로그램이 없거나.\r\r회원의 시작일에 문제가 있습니다.";
        // December 32 is no date, so the start passes and the end is what gets reported. The row
        // above leaves out the start instead, and the message names that one.
        QTest::addRow("period, wrong end") << "기간회원" << "제한없음"
                                           << QVariantMap{{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-32"}} << ""
                                           << "등록된 프로그램이 없거나.\r\r회원의 종료일에 문제가 있습니다.";
        QTest::addRow("coupon") << "쿠폰회원" << "최소권한" << QVariantMap{} << "FrmVisit2:00001" << "";
        QTest::addRow("ordinary, may sell") << "일반회원" << "기능제한" << QVariantMap{} << "sale" << "";
        QTest::addRow("ordinary, may not sell") << "일반회원" << "최소권한" << QVariantMap{} << ""
                                                << "사용할 권한이 없습니다.";
        // A member of no known kind gets neither pop-up, sale nor message, even at the widest
        // level.
        QTest::addRow("other kind") << "" << "제한없음" << QVariantMap{} << "" << "";
    }
    void checkInByKind()
    {
        QFETCH(QString, gubun);
        QFETCH(QString, level);
        QFETCH(QVariantMap, dates);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", gubun, dates);
        PopupRecorder popups;
        QStringList sales;
        // Runs where the sale form would be open. The Inout row must already be in insert state
        // and filled in with the member, the kind of entry and a quantity of 1. The lambda returns
        // without posting, so the caller has to discard the row.
        deskDialogs().goodsSale = [&](QWidget *) {
            Table *s = Dm->DbInout;
            QCOMPARE(s->state(), DataSet::dsInsert);
            sales << "sale";
            QCOMPARE(s->fieldByName("Gono").asString(), QStringLiteral("00001"));
            QCOMPARE(s->fieldByName("Name").asString(), QStringLiteral("홍길동"));
            QCOMPARE(s->fieldByName("Gjong").asString(), QStringLiteral("매출"));
            QCOMPARE(s->fieldByName("Su").asFloat(), 1.0);
        };
        LoginUserLevel = level;
        TFrmCustomer s;
        // The level must be set before this call, which is what brings it to the screen's
        // commands.
        s.ApplyRights();
        s.strip()->visitButton()->click();
        // Joining both lists checks two things at once: the expected window opened, and no other
        // one did. An empty expectation means neither a pop-up nor a sale.
        QCOMPARE(popups.opened + sales, opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(Dm->DbInout->state(), DataSet::dsBrowse); // the sale form saved nothing: the row is gone
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Inout"), 0);
    }

    // A keyboard-wedge reader types into any grid; Enter looks up the number cut by the
    // settings' ReadStart and ReadEnd.
    void wedgeCut_data()
    {
        // Start counts from 1, and the second setting is a length despite being called ReadEnd.
        // With 3 and 5, "1234567" gives the five digits from the third on, "34567".
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // "" : nobody
        QTest::addRow("seven digits, 3 and 5") << 3 << 5 << "1234567" << "34567";
        // The cut stops at the end of what was typed: from the third digit of "123" only "3" is
        // left.
        QTest::addRow("three digits, 3 and 5") << 3 << 5 << "123" << "3";
        QTest::addRow("card number") << 1 << 5 << "00001" << "00001";
        QTest::addRow("longer read") << 1 << 5 << "0000123" << "00001";
        // Letters are dropped before the cut, so positions count digits only: "12a3b45" becomes
        // "12345".
        QTest::addRow("letters are not collected") << 1 << 5 << "12a3b45" << "12345";
        // Two digits never reach position 3, so the cut is empty. It must count as an unknown
        // number and not match the member whose number is blank.
        QTest::addRow("too short to reach the number") << 3 << 5 << "12" << "";
        QTest::addRow("unknown number") << 1 << 5 << "55555" << "";
    }
    void wedgeCut()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        DataFixture f;
        QVERIFY(f.start());
        setSetup({{"ReadStart", start}, {"ReadEnd", length}});
        // One member for each number a row expects to find. All are coupon members, so a hit shows
        // up as FrmVisit2 with no dates needed.
        for (const char *gono : {"34567", "3", "00001", "12345"})
            addMember(gono, QStringLiteral("회원") + gono, "쿠폰회원");
        addMember("", "번호없음", "쿠폰회원"); // must not be what a short read finds
        LoginUserLevel = QStringLiteral("최소권한"); // no offer to register, just the message
        PopupRecorder popups;
        TFrmCustomer s;
        s.ApplyRights();
        s.show();
        // The visit history grid is used rather than the member grid, to show that typing is
        // collected from the other grids too.
        QTest::keyClicks(s.history()->visitGrid(), typed);
        QTest::keyClick(s.history()->visitGrid(), Qt::Key_Return);
        QCOMPARE(popups.opened, found.isEmpty() ? QStringList() : QStringList{"FrmVisit2:" + found});
        QCOMPARE(f.dialogs.texts(), found.isEmpty() ? QStringList{"등록되어 있지  않은 번호입니다."} : QStringList());
        // The digits must be used up on a hit and on a miss alike; otherwise the next read would
        // be appended to this one.
        QVERIFY(s.typedDigits().isEmpty());
        // The lookup goes by number, and the member table must be in number order afterwards
        // whether or not someone was found.
        QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IGono"));
    }

    void enterWithNothingTypedChecksInTheCurrentMember()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "쿠폰회원");
        addMember("00002", "김영희", "쿠폰회원");
        PopupRecorder popups;
        TFrmCustomer s;
        s.show();
        // Puts the cursor on the first member, so the first Enter has a known current member to
        // check in.
        QVERIFY(FindMemberByNumber(*Dm->DbGomast, "00001"));
        QTest::keyClick(s.memberGrid(), Qt::Key_Return);
        QTest::keyClicks(s.memberGrid(), "00002");
        // The keypad's Enter is a different key code from Return, and both must end a read.
        QTest::keyClick(s.memberGrid(), Qt::Key_Enter);
        // With nothing typed this checks in the current member, which the previous lookup moved to
        // 00002. That is why 00002 appears twice in the expected list.
        QTest::keyClick(s.memberGrid(), Qt::Key_Return); // the typed number was used up
        QCOMPARE(popups.opened, (QStringList{"FrmVisit2:00001", "FrmVisit2:00002", "FrmVisit2:00002"}));
    }

    // An unknown number is offered for registration only while "신규" is enabled.
    void unknownNumberOffer_data()
    {
        QTest::addColumn<bool>("card"); // serial reader, else typed
        QTest::addColumn<QString>("level");
        // Rows with mrOk are those where a plain message is expected. The check on the dialog type
        // below relies on this, so a new question row must not use mrOk.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption"); // "" : the program's title
        QTest::addColumn<bool>("added");
        const QString typedAsk = "등록되어 있지  않은 번호입니다.\r\r신규로 등록할 까요?..";
        const QString cardAsk = "미등록 카드 입니다.\r\n신규 고객으로 등록할까요?";
        const QString refused = "등록되어 있지  않은 번호입니다.";
        // The middle level may add members, the lowest may not. Without the right, typed and card
        // reads end in the same refusal text, although their questions differ.
        QTest::addRow("typed, Yes") << false << "기능제한" << int(Dlg::mrYes) << typedAsk << "" << true;
        QTest::addRow("typed, No") << false << "제한없음" << int(Dlg::mrNo) << typedAsk << "" << false;
        QTest::addRow("typed, may not add") << false << "최소권한" << int(Dlg::mrOk) << refused << "" << false;
        QTest::addRow("card, Yes") << true << "제한없음" << int(Dlg::mrYes) << cardAsk << "신규 고객 등록" << true;
        QTest::addRow("card, No") << true << "제한없음" << int(Dlg::mrNo) << cardAsk << "신규 고객 등록" << false;
        QTest::addRow("card, may not add") << true << "최소권한" << int(Dlg::mrOk) << refused << "" << false;
    }
    void unknownNumberOffer()
    {
        QFETCH(bool, card);
        QFETCH(QString, level);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(bool, added);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "쿠폰회원");
        QStringList entries;
        // Plays the entry form: it gets the unknown number, then appends and posts the member
        // itself. Counting the rows afterwards shows whether the offer really led here.
        SetMemberEntryDialog([&](const MemberEntry &member) {
            entries << member.number;
            Dm->DbGomast->append();
            FillNewMemberRow(*Dm->DbGomast, member.number, member.name);
            Dm->DbGomast->post();
        });
        // The answer is set up before the read, because the question is asked and answered inside
        // that call.
        f.dialogs.answer(answer);
        LoginUserLevel = level;
        TFrmCustomer s;
        // A card read counts only while the screen is the active window, so showing it is not
        // enough for the card rows.
        showActive(s);
        s.ApplyRights();
        if (card) {
            // Calls the reader's handler directly with a complete number, so no Enter key is
            // needed as it is for typed digits.
            s.ReaderReadData(nullptr, "99999");
        } else {
            QTest::keyClicks(s.memberGrid(), "99999");
            QTest::keyClick(s.memberGrid(), Qt::Key_Return);
        }
        QCOMPARE(f.dialogs.texts(), QStringList{text});
        // An empty caption in the data means the program's own title, which is not compared.
        if (!caption.isEmpty())
            QCOMPARE(f.dialogs.lastCaption(), caption);
        // A question must be a confirmation and a refusal must not, so a wrong dialog type fails
        // even if the text is right.
        QCOMPARE(f.dialogs.shown.last().req.type == Dlg::Type::Confirmation, answer != Dlg::mrOk);
        QCOMPARE(entries, added ? QStringList{"99999"} : QStringList());
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast WHERE Gono = '99999'"), added ? 1 : 0);
    }

    void cardIgnoredWhileAnotherWindowIsInFront()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "쿠폰회원");
        addMember("00002", "김영희", "쿠폰회원");
        PopupRecorder popups;
        TFrmCustomer s;
        showActive(s);
        // Stands on a member other than the card's, so that a lookup would show as a moved cursor.
        QVERIFY(FindMemberByNumber(*Dm->DbGomast, "00002"));
        QDialog other(&s); // one of the screen's own dialogs
        showActive(other);
        s.ReaderReadData(nullptr, "00001");
        // The unknown card is read as well, because it would take another route: the registration
        // offer instead of a pop-up.
        s.ReaderReadData(nullptr, "99999");
        QVERIFY(popups.opened.isEmpty());
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(current(), QStringLiteral("00002"));
        other.close();
        s.ReaderReadData(nullptr, "00001"); // nothing was queued: only this read counts
        QCOMPARE(popups.opened, QStringList{"FrmVisit2:00001"});
    }

    // A call only shows who calls and moves the list; it never checks anyone in.
    void callerId_data()
    {
        QTest::addColumn<QString>("custId");
        QTest::addColumn<bool>("inFront");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("currentAfter");
        // Only with the screen in front does the list move to the caller and the title give the
        // name. Behind another window the title gives just the number and the cursor stays on
        // 00001, but the log still identifies the member.
        QTest::addRow("member, screen in front") << "00002" << true << "회원 [김영희/010-1234-5678] 를 검색하였습니다."
                                                 << "전화번호 : 010-1234-5678\n회원번호 : 00002" << "00002";
        QTest::addRow("member, another window in front") << "00002" << false << "회원 [010-1234-5678] 에서 전화가 왔습니다."
                                                         << "전화번호 : 010-1234-5678\n회원번호 : 00002" << "00001";
        QTest::addRow("unknown number") << "" << true << "비회원 [010-1234-5678] 에서 전화가 왔습니다." << "" << "00001";
    }
    void callerId()
    {
        QFETCH(QString, custId);
        QFETCH(bool, inFront);
        QFETCH(QString, caption);
        QFETCH(QString, log);
        QFETCH(QString, currentAfter);
        DataFixture f;
        QVERIFY(f.start());
        // Both members have a running period, so a check-in would open a pop-up if one were
        // attempted. That gives the later check for no pop-ups its meaning.
        addMember("00001", "홍길동", "기간회원", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}});
        addMember("00002", "김영희", "기간회원", {{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}});
        PopupRecorder popups;
        TFrmCustomer s;
        showActive(s);
        QVERIFY(FindMemberByNumber(*Dm->DbGomast, "00001"));
        // Switched off first, so that finding it enabled afterwards can only come from the call.
        // For an unknown caller it must stay off.
        s.menuAction("MenuFindCidTel")->setEnabled(false);
        QDialog other(&s);
        if (!inFront)
            showActive(other);
        s.SeeidReadData(nullptr, QDateTime(), "010-1234-5678", custId);
        QCOMPARE(s.windowTitle(), caption);
        QCOMPARE(s.details()->log()->toPlainText(), log);
        QCOMPARE(current(), currentAfter);
        // The caller is remembered even when the list did not move; the menu item below depends on
        // it.
        QCOMPARE(s.lastCallGono(), custId);
        QCOMPARE(s.menuAction("MenuFindCidTel")->isEnabled(), !custId.isEmpty());
        QVERIFY(popups.opened.isEmpty());
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Visit"), 0);
        // The pop-up item goes to the last caller later.
        other.close();
        // Back to 00001, since in the first row the call itself had already moved the list.
        QVERIFY(FindMemberByNumber(*Dm->DbGomast, "00001"));
        // The handler is called directly, not through the action, which is disabled for an unknown
        // caller. With no number remembered it must leave the cursor alone.
        s.MenuFindCidTelClick();
        QCOMPARE(current(), custId.isEmpty() ? QStringLiteral("00001") : custId);
    }

    void registrationOfAPeriodMember()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "기간회원");
        TestSupport::ModalScript script;
        QVariantList seen;
        // Takes a copy of the new Registry row while the form is open, since the row is gone once
        // the form is rejected. The first entry tells whether it was an insert, the nine others
        // are the defaults the form starts with.
        script.on("FrmProRegistry", [&](QDialog *) {
            Table *r = Dm->DbRegistry;
            seen << (r->state() == DataSet::dsInsert);
            for (const char *field : {"Gono", "Name", "Outpay", "InPay", "MiPay", "GDate", "PayGubun", "StartTime", "EndTime"})
                seen << r->fieldByName(field).value();
            return int(QDialog::Rejected);
        });
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F3);
        QCOMPARE(script.opened.size(), 1);
        QCOMPARE(seen, (QVariantList{true, "00001", "홍길동", 0.0, 0.0, 0.0, "2026-12-17", "현금", "00:00", "24:00"}));
        // Rejecting the form must cancel the insert; a row left pending would be carried into the
        // next action on this table.
        QCOMPARE(Dm->DbRegistry->state(), DataSet::dsBrowse);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Registry"), 0);
    }

    // A coupon member with 5 visits left buys 10 visits for 100,000 today (2026-12-17).
    void couponSale_data()
    {
        QTest::addColumn<QString>("memberExpiry");
        QTest::addColumn<QString>("newExpiry"); // "-": the form is cancelled
        QTest::addColumn<QVariantList>("after"); // OutPay, OutCount, JanCount, ExpireDate
        QTest::addColumn<QString>("couponCount");
        // The old coupons ran out yesterday, so their 5 visits lapse and only the 10 new ones
        // remain. The totals still add up: 50,000 + 100,000 = 150,000 and 20 + 10 = 30.
        QTest::addRow("earlier coupons expired") << "2026-12-16" << "2027-03-17"
                                                 << QVariantList{150000.0, 30.0, 10.0, "2027-03-17"} << "1";
        // The old coupons are still good, so 5 + 10 = 15 visits remain, and the later of the two
        // expiry dates is kept. The next row has the dates the other way round.
        QTest::addRow("later expiry replaces") << "2026-12-31" << "2027-03-17"
                                               << QVariantList{150000.0, 30.0, 15.0, "2027-03-17"} << "1";
        QTest::addRow("earlier expiry kept") << "2027-06-30" << "2027-03-17"
                                             << QVariantList{150000.0, 30.0, 15.0, "2027-06-30"} << "1";
        // With no new expiry the old date stays and the remaining visits are added, 5 + 10 = 15.
        // That date has passed, so the strip counts no coupon member.
        QTest::addRow("no expiry given") << "2026-12-16" << "" << QVariantList{150000.0, 30.0, 15.0, "2026-12-16"}
                                         << "0";
        QTest::addRow("cancelled") << "2026-12-16" << "-" << QVariantList{50000.0, 20.0, 5.0, "2026-12-16"} << "0";
    }
    void couponSale()
    {
        QFETCH(QString, memberExpiry);
        QFETCH(QString, newExpiry);
        QFETCH(QVariantList, after);
        QFETCH(QString, couponCount);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "쿠폰회원",
                  {{"OutPay", 50000}, {"OutCount", 20}, {"JanCount", 5}, {"ExpireDate", memberExpiry}});
        TestSupport::ModalScript script;
        script.on("FrmRegistry2", [&](QDialog *d) {
            // The cast rests on the name the handler is registered under: only a TFrmRegistry2 may
            // open as FrmRegistry2.
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            // A form that does not start on today's date is rejected too, so a wrong default date
            // makes the sale rows fail on the saved values.
            if (newExpiry == "-" || dlg->edtGDate->text() != "2026-12-17")
                return int(QDialog::Rejected);
            retype(dlg->edtPrice, "100,000");
            retype(dlg->edtVisits, "10");
            dlg->edtExpireDate->setText(newExpiry);
            dlg->btnOk->click();
            // Passes on what the OK button led to rather than claiming acceptance, so an entry the
            // form turns down is not counted as a sale.
            return dlg->result();
        });
        TFrmCustomer s;
        s.show();
        // The registration button picks the form by member kind: FrmRegistry2 for this coupon
        // member, where F3 on a period member opens FrmProRegistry.
        s.strip()->registryButton()->click();
        QCOMPARE(script.opened, QStringList{"FrmRegistry2"});
        QCOMPARE(firstRow("SELECT OutPay, OutCount, JanCount, ExpireDate FROM Gomast"), after);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Inout3"), newExpiry == "-" ? 0 : 1);
        QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
        QCOMPARE(s.strip()->couponLabel()->text(), couponCount); // the counts follow the sale
    }

    // A member owing 20,000 with 8,000 points pays through the payment form.
    void payment_data()
    {
        QTest::addColumn<QString>("kind"); // "": the form is cancelled
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("date"); // as the form returns it
        QTest::addColumn<QVariantList>("saved"); // InPay, PayGubun, Point, GDate, GWeek
        QTest::addColumn<QVariantList>("member"); // MiPay, BonusJanPay, LastDate
        // The payment comes off the debt, 20,000 - 5,000 = 15,000, and cash leaves the points
        // untouched.
        QTest::addRow("cash") << "현금" << 5000.0 << "2026-12-17" << QVariantList{5000.0, "현금", 0.0, "2026-12-17", "목"}
                              << QVariantList{15000.0, 8000.0, "2026-12-17"};
        // Paying with points lowers both balances: the debt to 15,000 and the points to 8,000 -
        // 5,000 = 3,000. The row records the points spent as -5,000.
        QTest::addRow("points") << "적립금" << 5000.0 << "2026-12-17"
                                << QVariantList{5000.0, "적립금", -5000.0, "2026-12-17", "목"}
                                << QVariantList{15000.0, 3000.0, "2026-12-17"};
        // The saved date and weekday follow the date chosen in the form, the 15th, a Tuesday. The
        // member's last date becomes today, the 17th.
        QTest::addRow("card, dated earlier") << "신용카드" << 3000.0 << "2026-12-15"
                                             << QVariantList{3000.0, "신용카드", 0.0, "2026-12-15", "화"}
                                             << QVariantList{17000.0, 8000.0, "2026-12-17"};
        // An amount is typed before cancelling, so this shows that it reaches neither Inout nor
        // the member's balances or last date.
        QTest::addRow("cancelled") << "" << 5000.0 << "2026-12-17" << QVariantList{}
                                   << QVariantList{20000.0, 8000.0, "2026-11-01"};
    }
    void payment()
    {
        QFETCH(QString, kind);
        QFETCH(double, amount);
        QFETCH(QString, date);
        QFETCH(QVariantList, saved);
        QFETCH(QVariantList, member);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "기간회원", {{"MiPay", 20000}, {"BonusJanPay", 8000}, {"LastDate", "2026-11-01"}});
        QVariantList before;
        // The date and the kind go both ways: the form gets a date to start from and hands back
        // its choice through the references. Amount and kind are also written into the pending
        // row, as bound fields would do.
        deskDialogs().payment = [&](QWidget *, QString &formDate, QString &payKind) {
            Table *p = Dm->DbInout;
            before << (p->state() == DataSet::dsInsert) << formDate;
            for (const char *field : {"Gono", "Name", "PayGubun", "InPay"})
                before << p->fieldByName(field).value();
            p->fieldByName("InPay").setAsFloat(amount);
            p->fieldByName("PayGubun").setAsString(kind);
            formDate = date;
            payKind = kind;
            // False means cancelled, and the caller must then discard the pending row.
            return !kind.isEmpty();
        };
        TFrmCustomer s;
        s.show();
        QTest::keyClick(s.memberGrid(), Qt::Key_F5);
        // What the form starts with: today, the current member, cash, and an amount of zero.
        QCOMPARE(before, (QVariantList{true, "2026-12-17", "00001", "홍길동", "현금", 0.0}));
        QCOMPARE(Dm->DbInout->state(), DataSet::dsBrowse);
        QCOMPARE(firstRow("SELECT MiPay, BonusJanPay, LastDate FROM Gomast"), member);
        if (saved.isEmpty()) {
            QCOMPARE(sqlInt("SELECT COUNT(*) FROM Inout"), 0);
            return;
        }
        QCOMPARE(firstRow("SELECT InPay, PayGubun, Point, GDate, GWeek FROM Inout"), saved);
        // These are the fields the form did not touch. A payment is marked as money received, with
        // price, quantity and charges at zero, so it cannot pass for a sale.
        QCOMPARE(firstRow("SELECT Gono, Name, Gjong, GTime, Danga, Su, OutPay, MiPay FROM Inout"),
                 (QVariantList{"00001", "홍길동", "입금", "10:00", 0.0, 0.0, 0.0, 0.0}));
    }

    void commandsWithoutTheirDialogsDoNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        // An ordinary member makes Return take the sale route, whose dialog init() has cleared.
        addMember("00001", "홍길동", "일반회원");
        TFrmCustomer s;
        s.show();
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_Return})
            QTest::keyClick(s.memberGrid(), key);
        s.details()->captureButton()->click();
        s.menuAction("MenuSms")->trigger();
        // A command must not leave an insert pending when there is no dialog to complete it.
        QCOMPARE(Dm->DbInout->state(), DataSet::dsBrowse);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Inout"), 0);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void clothMark_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addRow("rented") << "대여" << "";
        QTest::addRow("not rented") << "" << "대여";
        // The button switches only between rented and blank; any other mark must survive a click.
        QTest::addRow("any other mark stays") << "반납" << "반납";
    }
    void clothMark()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00001", "홍길동", "기간회원", {{"Cloth", before}});
        TFrmCustomer s;
        s.details()->clothButton()->click();
        // COALESCE lets a cleared mark pass whether it is stored as NULL or as an empty string.
        // The query needs no condition, as there is only one member.
        QCOMPARE(Dm->Database.scalar("SELECT COALESCE(Cloth, '') FROM Gomast").toString(), after);
        // Back in browse state, so the click saved its change at once and left no edit open.
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
    }
};

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestDesk)
#include "tst_desk.moc"

