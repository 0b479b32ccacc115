// The member entry dialog on the member it is handed.
#include "DataFixture.h"
#include "data/widgets/DbControls.h"
#include "common/widgets/PhoneDbEdit.h"
#include "members/MemberEntryPage.h"
#include "members/uGoInput.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/uGloval.h"
#include "members/uGonoEdit.h"
#include "members/uCustomer.h"
#include "members/CustomerCountsStrip.h"
#include "masterdata/MemberRow.h"
#include "common/Money.h"
#include "common/AppState.h"
#include "common/DeskDialogs.h"
#include "RealModal.h"
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using TestSupport::typeText;

namespace {

// Tables that repeat the member's name beside the number. A rename has to reach the rows in them
// too, and okSavesTheRowAndCopiesTheName checks them one by one.
const char *const kDetailTables[] = {"Inout", "Inout3", "Raca", "Raca1", "RacaUsed", "Registry", "Visit"};


// Writes by SQL, past the member table, so a test must refresh Dm->DbGomast before it can find the
// row there. Tests rely on the fixed birthday and start date: the age, the refused dates and the
// cancelled changes are checked against them.
void addMember(const QString &gono, const QString &name, const QString &kind = "일반회원")
{
    Dm->Database.exec("INSERT INTO Gomast (Gono, Name, Gubun, BirthDay, StartDate) VALUES (?, ?, ?, ?, ?)",
                      {gono, name, kind, "1980-02-10", "2026-01-01"});
}

// Asks the database, not the member table, so a new member still being entered in a dialog does
// not count.
int gomastCount() { return Dm->Database.scalar("SELECT count(*) FROM Gomast").toInt(); }

// The member the member table shows, as the member screen hands it to the entry dialog.
MemberEntry shownMember() { return MemberEntry{Dm->DbGomast->bookmark()}; }

// The dialog as the window system opens it.
void open(TFrmGoInput &dlg) { dlg.FormActivate(); }

// Another desk on the same data folder: a second program that writes members as the desk does
// (durability_writer.cpp), run to its end.
void otherDesk(const QStringList &steps, const QString &mode = "members")
{
    // The call returns after the other program has ended, so its writes are in the file before the
    // next step here. SQLite lets one connection write at a time, so an open entry dialog must not
    // hold a write transaction while this runs.
    QProcess desk;
    desk.start(TestSupport::builtProgram("tests/members/members_durability_writer"), QStringList{mode} + steps);
    QVERIFY2(desk.waitForStarted(), qPrintable(desk.errorString()));
    QVERIFY(desk.waitForFinished(60000));
    // The whole output has to be this one word; anything else fails the test. A failed check
    // returns from this helper alone, so the calling test runs on, already marked as failed.
    QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()).trimmed(), QString("done"));
}

} // namespace

class TestGoInput : public QObject
{
    Q_OBJECT
private slots:
    // Follows one save from the boxes to the file: values from two pages are typed, set or picked,
    // F9 stores them, and then the member row and the tables that repeat the name are read back by
    // SQL.
    void okSavesTheRowAndCopiesTheName()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        addMember("00013", "김영희");
        // Puts two rows for 00012 and one for 00013 into each table. The pair shows that a rename
        // reaches all of a member's rows, the single one that it stays off other members.
        for (const char *t : kDetailTables)
            for (const char *g : {"00012", "00012", "00013"})
                Dm->Database.exec(QString("INSERT INTO %1 (Gono, Name) VALUES (?, ?)").arg(t),
                                  {g, QString(g) == "00012" ? "홍길동" : "김영희"});
        Dm->Database.exec("INSERT INTO Damdang (DamdangNo, DamdangName) VALUES ('0001', '박코치'), ('0002', '이코치')");
        // The rows above went in by SQL. The list of names in the dialog comes to two entries
        // after this table is read again.
        Dm->DbDamdang->refresh();
        Dm->DbGomast->refresh();
        QVERIFY(Dm->DbGomast->locate("Gono", "00012"));

        TFrmGoInput dlg(shownMember());
        open(dlg);
        QCOMPARE(dlg.personalPage()->date("BirthDay")->text(), QStringLiteral("1980-02-10"));
        QCOMPARE(dlg.accountPage()->date("StartDate")->text(), QStringLiteral("2026-01-01"));
        QCOMPARE(dlg.accountPage()->list("DamDangName")->count(), 2);
        // The number cannot be typed over here; it is changed through the button btnChangeGono,
        // which opens a dialog of its own.
        QVERIFY(dlg.personalPage()->edit("Gono")->isReadOnly());
        QVERIFY(!dlg.personalPage()->edit("Juno")->isEnabled());

        // With the old name selected, the typed text replaces it instead of being added to it.
        dlg.personalPage()->edit("Name")->selectAll();
        typeText(dlg.personalPage()->edit("Name"), "홍길순");
        typeText(dlg.personalPage()->phone("HandPhone"), "01012345678");
        QCOMPARE(dlg.personalPage()->phone("HandPhone")->text(), QStringLiteral("010-1234-5678"));
        dlg.accountPage()->date("EndDate")->setText("2026-12-31");
        dlg.accountPage()->list("DamDangName")->setCurrentIndex(1);
        dlg.personalPage()->list("bEm")->setCurrentIndex(0); // "양"
        // Qt sends activated() for a pick by the user, not for setCurrentIndex, so the test sends
        // it by hand. The dialog answers by working out the birthday of the current year:
        // 1980-02-10 becomes 2026-02-10.
        emit dlg.personalPage()->list("bEm")->activated(0);
        QCOMPARE(dlg.personalPage()->edit("YbirthDay")->text(), QStringLiteral("2026-02-10"));

        QTest::keyClick(dlg.personalPage()->edit("Name"), Qt::Key_F9);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
        auto row = Dm->Database.rows("SELECT Name, HandPhone, EndDate, BirthDay, yBirthDay, Nai, DamdangName "
                                    "FROM Gomast WHERE Gono = '00012'").front();
        // The age 47 was not typed by the test. It is 2026 - 1980 + 1, so the year of birth counts
        // as the first year.
        QCOMPARE(row, (QVariantList{"홍길순", "010-1234-5678", "2026-12-31", "1980-02-10", "2026-02-10", 47.0, "이코치"}));
        for (const char *t : kDetailTables) {
            QCOMPARE(Dm->Database.scalar(QString("SELECT count(*) FROM %1 WHERE Gono = '00012' AND Name = '홍길순'").arg(t)).toInt(), 2);
            QCOMPARE(Dm->Database.scalar(QString("SELECT count(*) FROM %1 WHERE Gono = '00013' AND Name = '김영희'").arg(t)).toInt(), 1);
        }
        // The member's visits, shown under the member screen, carry the new name.
        QCOMPARE(Dm->DbVisit->fieldByName("Name").asString(), QStringLiteral("홍길순"));
    }

    // The dialog edits the member it is handed on a cursor of its own: the member screen stays
    // on its member, in browse state, while the dialog is open and after a cancel; after a save
    // it shows the member as stored.
    void theMemberScreenStaysOnItsMember_data()
    {
        // The two flags cross into four rows: an existing or a new member, left by Cancel or by
        // OK. The new one comes in through the shell's AppendMemberWithNumber, the existing one
        // through ShowMemberEntry.
        QTest::addColumn<bool>("newMember");
        QTest::addColumn<bool>("save");
        QTest::addRow("member, cancelled") << false << false;
        QTest::addRow("member, saved") << false << true;
        QTest::addRow("new member, cancelled") << true << false;
        QTest::addRow("new member, saved") << true << true;
    }
    void theMemberScreenStaysOnItsMember()
    {
        QFETCH(bool, newMember);
        QFETCH(bool, save);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        addMember("00013", "김영희");
        Dm->DbGomast->refresh();
        // The real member screen is open during the test, so whatever it does when its table
        // changes takes part in the outcome.
        TFrmCustomer screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(Dm->DbGomast->locate("Gono", "00012"));
        const qint64 a = Dm->DbGomast->bookmark();
        // Three things must hold together: the same row, browse state, and the old name. The name
        // would give away a dialog that edits through the shared table without moving it.
        auto onA = [a] {
            Table *g = Dm->DbGomast;
            return g->bookmark() == a && g->state() == DataSet::dsBrowse && g->fieldByName("Name").asString() == "홍길동";
        };
        TestSupport::ModalScript script;
        bool onAWhileOpen = false;
        // The script stands in for the user when a dialog of this name opens. It calls
        // FormActivate itself, as open() does, then fills boxes on two pages and leaves by the way
        // the data row asks for.
        script.on("FrmGoInput", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmGoInput *>(d);
            dlg->FormActivate();
            dlg->personalPage()->list("Gubun")->setCurrentIndex(2);
            dlg->personalPage()->edit("Name")->selectAll();
            typeText(dlg->personalPage()->edit("Name"), "박민수");
            typeText(dlg->personalPage()->phone("HandPhone"), "01099998888");
            dlg->accountPage()->date("EndDate")->setText("2026-12-31");
            // Taken while the dialog holds unsaved changes and before either button, the moment at
            // which an edit on the shared table would show.
            onAWhileOpen = onA();
            save ? dlg->BtnOkClick() : dlg->BtnCancelClick();
            return dlg->result();
        });
        const QString b = newMember ? "12345" : "00013";
        // The shell opens the entry dialog through a registered function, so it has to be
        // registered first. The registration is global and is taken back afterwards so that it
        // does not reach into later tests.
        if (newMember) {
            RegisterMemberEntryDialog();
            AppendMemberWithNumber(b);
            SetMemberEntryDialog({});
        } else {
            // The screen stands on 00012 but 00013 is handed over, so the dialog has to go by its
            // argument. Dereferencing the look-up is fine because this member was added above.
            ShowMemberEntry(&screen, MemberEntry{*FindMemberByNumber(Dm->Database, b)});
        }
        QCOMPARE(script.opened, QStringList{"FrmGoInput"});
        QVERIFY(onAWhileOpen);
        const auto stored = Dm->Database.rows("SELECT Name, HandPhone, EndDate, Gubun FROM Gomast WHERE Gono = ?", {b});
        // After a cancel the screen must still be on its first member. A new number has left no
        // row, and an existing member has the old name.
        if (!save) {
            QVERIFY(onA());
            QCOMPARE(stored.size(), size_t(newMember ? 0 : 1));
            if (!newMember)
                QCOMPARE(stored.front().front(), QVariant("김영희"));
            return;
        }
        QCOMPARE(stored, (std::vector<QVariantList>{{"박민수", "010-9999-8888", "2026-12-31", "쿠폰회원"}}));
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
        // A save moves the screen from the member it stood on to the one just stored, new or not.
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), b);
        QCOMPARE(Dm->DbGomast->fieldByName("Name").asString(), QStringLiteral("박민수"));
        QCOMPARE(gomastCount(), newMember ? 3 : 2);
    }

    // Two desks on one data folder. A member carried over who never enrolled has blank boxes,
    // spelled as the member row holds them. While the entry dialog, opened by the member screen's
    // edit command, is open, the other desk (a second program) enrols the member and fills every
    // other field; this desk changes only the telephone and presses F9. What the other desk
    // stored stands, and 방문 hands the member to the check-in.
    void untouchedBoxesAreNoChange_data()
    {
        QTest::addColumn<QString>("blankText");   // SQL literal for the text fields
        QTest::addColumn<QString>("blankNumber"); // and for the number fields
        QTest::addRow("one blank, as a new member gets") << "' '" << "0";
        // SQLite does not hold a plain column to its declared type, so a number column can contain
        // an empty text. Such a value must count as blank just as 0 and NULL do.
        QTest::addRow("empty text") << "''" << "''";
        QTest::addRow("nothing stored") << "NULL" << "NULL";
    }
    // The dialog loads the blank row first and the other desk fills it afterwards, so the boxes
    // here show old blanks when F9 is pressed. Were those blanks written back, they would wipe
    // what the other desk stored. A box counts as changed by what the user did to it, whatever
    // spelling of blank the row had.
    void untouchedBoxesAreNoChange()
    {
        QFETCH(QString, blankText);
        QFETCH(QString, blankNumber);
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("INSERT INTO Damdang (DamdangNo, DamdangName) VALUES ('0001', '박코치')");
        addMember("00012", "홍길동", "기간회원");
        // These names and the numbers below are the same fields that the other desk fills in. Tel1
        // is left out because it is the one this desk changes. A field added to one list has to be
        // added to the other.
        const QStringList texts{"NameEng", "HandPhone", "Juno", "Sex", "BirthDay", "bEm", "yBirthDay", "Post1", "Juso11",
                                "Juso12", "Email", "Jikup", "Company", "Buseo", "Jikwi", "Tel2", "Fax", "Post2", "Juso21",
                                "Juso22", "FirstDate", "LastDate", "Dmto", "Dmyn", "StartDate", "EndDate", "StartTime",
                                "EndTime", "ExpireDate", "DamdangName", "RacaNo", "Chuimi", "Memo", "imgpath", "Cloth",
                                "Status"};
        const QStringList numbers{"Nai", "Incount", "Outcount", "Jancount", "OutPay", "MiPay", "BonusJanPay", "TotalPay"};
        // No WHERE is needed, as 00012 is the one member in this file.
        for (const QString &c : texts)
            Dm->Database.exec(QString("UPDATE Gomast SET %1 = %2").arg(c, blankText));
        for (const QString &c : numbers)
            Dm->Database.exec(QString("UPDATE Gomast SET %1 = %2").arg(c, blankNumber));
        // The same strings serve twice: as arguments for the other program and as the expected
        // result, so the order of the fields matters.
        const QStringList theirs{
            "NameEng=HONG", "HandPhone=010-2222-3333", "Juno=800210-1234567", "Sex=여", "BirthDay=1980-02-10", "bEm=음",
            "yBirthDay=2026-03-09", "Post1=12345", "Juso11=서울", "Juso12=101동", "Email=a@b.kr", "Jikup=회사원",
            "Company=가나상사", "Buseo=영업", "Jikwi=과장", "Tel2=02-555-6666", "Fax=02-555-7777", "Post2=54321",
            "Juso21=부산", "Juso22=202호", "FirstDate=2026-01-05", "LastDate=2026-12-16", "Dmto=직장", "Dmyn=발송안함",
            "StartDate=2026-12-01", "EndDate=2027-02-28", "StartTime=06:00", "EndTime=22:00", "ExpireDate=2027-03-31",
            "DamdangName=박코치", "RacaNo=15", "Chuimi=등산", "Memo=메모", "imgpath=00012.jpg", "Cloth=대여", "Status=T",
            "Nai=47", "Incount=3", "Outcount=10", "Jancount=7", "OutPay=300000", "MiPay=50000", "BonusJanPay=1200",
            "TotalPay=5"};
        // The rows were written by SQL, so the tables are read again before the screen opens on
        // them.
        for (Table *t : Dm->tables())
            t->refresh();
        // The login level has to be set before ApplyRights, which fits the screen to it.
        LoginUserLevel = QStringLiteral("제한없음");
        QStringList checkedIn;
        // Takes the place of the check-in and notes the number it is handed. It refers to a local
        // list, so it must be removed before the test ends.
        deskDialogs().periodCheckIn = [&checkedIn](QWidget *, const QString &gono) { checkedIn << gono; };
        TFrmCustomer screen;
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        screen.ApplyRights();
        QVERIFY(Dm->DbGomast->locate("Gono", "00012"));
        screen.memberGrid()->setFocus();
        // Set up before the edit command, because that call does not come back until the dialog
        // has closed. The function runs once the dialog is on screen.
        const auto entry = TestSupport::whenShown<TFrmGoInput>([&](TFrmGoInput *dlg) {
            otherDesk(QStringList{"00012"} + theirs, "fields");
            TPhoneDBEdit *tel = dlg->personalPage()->phone("Tel1");
            tel->setFocus();
            typeText(tel, "0311234567");
            QTest::keyClick(tel, Qt::Key_F9);
            // A dialog that is still visible has refused the save; the last message then tells
            // why.
            QVERIFY2(!dlg->isVisible(), qPrintable(f.dialogs.lastText()));
        });
        screen.btnEditClick();
        // Without this a dialog that did not appear would go unnoticed, since the checks inside
        // the function would not have run.
        QVERIFY(entry->done);
        QStringList stored;
        for (const QString &pair : theirs) {
            const QString field = pair.section('=', 0, 0);
            const QVariant v = Dm->Database.scalar(QString("SELECT %1 FROM Gomast WHERE Gono = '00012'").arg(field));
            // Numbers are turned back into text to compare with the pairs above. QString::number
            // gives six significant digits by default, so 300000 comes out unchanged, but a value
            // of 1000000 would read 1e+06 and not match.
            stored << field + "=" + (numbers.contains(field) ? QString::number(v.toDouble()) : v.toString());
        }
        QCOMPARE(stored, theirs);
        QCOMPARE(Dm->Database.scalar("SELECT Tel1 FROM Gomast WHERE Gono = '00012'").toString(), QStringLiteral("031-123-4567"));
        // Drops messages from the edit, so that what is checked next comes from the visit button
        // alone.
        f.dialogs.clear();
        // The visit works on what the other desk stored: the period from 2026-12-01 to 2027-02-28
        // is in force, so the member goes to the check-in without a message.
        screen.strip()->visitButton()->click();
        QCOMPARE(f.dialogs.texts(), QStringList());
        QCOMPARE(checkedIn, QStringList{"00012"});
        // Puts the default hooks back, since periodCheckIn refers to a list that ends with this
        // test.
        deskDialogs() = DeskDialogs();
    }

    // An entry with row 0 and a number stands for a member not stored yet. The refusal must leave
    // everything as it was, with the dialog unanswered, the cursor still inserting and no row in
    // the file, so that picking a kind and pressing OK again in the same dialog stores the member.
    void aMemberNeedsAKind()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmGoInput dlg(MemberEntry{0, false, "00077"});
        // Emptied by hand so that the check meets a missing kind whatever a new row starts with.
        dlg.memberCursor()->fieldByName("Gubun").clear();
        open(dlg);
        dlg.BtnOkClick();
        QCOMPARE(f.dialogs.texts(), QStringList{"회원구분을 입력하세요"});
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(dlg.memberCursor()->state(), DataSet::dsInsert);
        QCOMPARE(gomastCount(), 0);
        dlg.personalPage()->list("Gubun")->setCurrentIndex(1);
        dlg.BtnOkClick();
        QCOMPARE(Dm->Database.scalar("SELECT Gubun FROM Gomast WHERE Gono = '00077'").toString(), QStringLiteral("기간회원"));
    }

    // The number picks a branch of the switch in everyOtherWayOutDropsTheChanges; a new way needs
    // a row here and a case there.
    void everyOtherWayOutDropsTheChanges_data()
    {
        QTest::addColumn<int>("way");
        QTest::addRow("cancel button") << 0;
        QTest::addRow("Esc in an edit box") << 1;
        QTest::addRow("Esc in the memo") << 2;
        QTest::addRow("window closed") << 3;
    }
    void everyOtherWayOutDropsTheChanges()
    {
        QFETCH(int, way);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        // One function leaves the dialog for both halves of the test. The memo is tried apart from
        // the edit boxes because a text editor handles keys itself. For the last way the dialog is
        // shown first, as QDialog turns a close into a rejection when it is visible.
        auto leave = [way](TFrmGoInput &dlg) {
            switch (way) {
            case 0: dlg.cancelButton()->click(); break;
            case 1: QTest::keyClick(dlg.personalPage()->edit("NameEng"), Qt::Key_Escape); break;
            case 2: QTest::keyClick(dlg.lockerHobbyPage()->memo(), Qt::Key_Escape); break;
            case 3: dlg.show(); dlg.close(); break;
            }
        };
        // A new member, as the member screen appends it, leaves no row behind.
        {
            TFrmGoInput dlg(MemberEntry{0, false, "00078"});
            open(dlg);
            dlg.personalPage()->list("Gubun")->setCurrentIndex(0);
            typeText(dlg.personalPage()->edit("Name"), "새회원");
            leave(dlg);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        // The shared table was not touched by the new member, and the count still covers 00012
        // alone.
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
        QCOMPARE(gomastCount(), 1);
        // A member being edited keeps what was stored.
        QVERIFY(Dm->DbGomast->locate("Gono", "00012"));
        {
            TFrmGoInput dlg(shownMember());
            open(dlg);
            dlg.personalPage()->edit("Name")->selectAll();
            typeText(dlg.personalPage()->edit("Name"), "바뀐이름");
            // Set in code rather than typed, so a change that came in without key strokes has to
            // be dropped as well.
            dlg.personalPage()->date("BirthDay")->setText("1999-09-09");
            leave(dlg);
        }
        // Checked in the member table and then in the file: the first could still show old values
        // after a wrong write, the second could be right while the table shows the dropped ones.
        QCOMPARE(Dm->DbGomast->fieldByName("Name").asString(), QStringLiteral("홍길동"));
        QCOMPARE(Dm->Database.scalar("SELECT Name || BirthDay FROM Gomast WHERE Gono = '00012'").toString(),
                 QStringLiteral("홍길동1980-02-10"));
    }

    // The same unknown number is brought twice. The first dialog is cancelled and must leave the
    // number free, so that the second can store a member under it.
    void newMembersOfTheShellOpenTheDialog()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        bool confirm = false;
        // The flag is taken by reference, so setting it between the two calls changes what the
        // same script does.
        script.on("FrmGoInput", [&confirm](QDialog *d) {
            auto *dlg = static_cast<TFrmGoInput *>(d);
            dlg->FormActivate();
            dlg->personalPage()->list("Gubun")->setCurrentIndex(2);
            confirm ? dlg->BtnOkClick() : dlg->BtnCancelClick();
            return dlg->result();
        });
        RegisterMemberEntryDialog();
        AppendMemberWithNumber("12345"); // a card nobody has
        QCOMPARE(script.opened, QStringList{"FrmGoInput"});
        QCOMPARE(gomastCount(), 0);
        confirm = true;
        AppendMemberWithNumber("12345");
        QCOMPARE(Dm->Database.scalar("SELECT Gubun FROM Gomast WHERE Gono = '12345'").toString(), QStringLiteral("쿠폰회원"));
        SetMemberEntryDialog({});
    }

    // Two desks on one data folder: the other desk (a second program) saves a member under the
    // number this desk's new member was given, and that member checks in and buys, while the
    // entry dialog is open here. The new member gets the next free number, is told so, and the
    // other member's history keeps its name.
    void numberTakenByAnotherDeskMeanwhile()
    {
        // The number here is picked by the program, so on a clash it may pick another by itself.
        // In ownNumberRegisteredElsewhereMeanwhile the user brought the number, and there the save
        // is refused instead.
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("UPDATE Setup SET ReadEnd = 5");
        // 00041 is the highest number on file, so the new member is offered 00042, and 00043 is
        // the next one free once the other desk has taken that.
        addMember("00041", "기존회원");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        QString shown;
        script.on("FrmGoInput", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmGoInput *>(d);
            dlg->FormActivate();
            // Read before the other desk writes, to show that both desks really had the same
            // number in hand.
            shown = dlg->personalPage()->edit("Gono")->text();
            dlg->personalPage()->list("Gubun")->setCurrentIndex(0);
            // The other member has to be stored between the opening of the dialog and OK. Earlier,
            // this desk would have been offered 00043 from the start and there would be no clash.
            otherDesk({"new", "00042", "다른회원"});
            f.dialogs.clear();
            dlg->BtnOkClick();
            return dlg->result();
        });
        RegisterMemberEntryDialog();
        AppendNewMember("김철수");
        SetMemberEntryDialog({});
        QCOMPARE(shown, QStringLiteral("00042"));
        QCOMPARE(columnValues("SELECT Gono || ' ' || Name FROM Gomast ORDER BY Gono"),
                 (QStringList{"00041 기존회원", "00042 다른회원", "00043 김철수"}));
        // The other member's visit and purchase were stored under 00042, the number this dialog
        // opened with. Copying the new name to rows of that number would have renamed them.
        QCOMPARE(columnValues("SELECT Name FROM Visit UNION ALL SELECT Name FROM Inout"), (QStringList{"다른회원", "다른회원"}));
        QCOMPARE(f.dialogs.lastText(),
                 QStringLiteral("회원번호 00042은(는) 다른 곳에서 먼저 등록되었습니다.\r\r회원번호 00043(으)로 등록했습니다."));
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00043"));
    }

    // Two desks on one data folder type the same unknown number (or read the same new card) and
    // register it. The other desk (a second program) saves its member under the number first,
    // who checks in and buys, while this desk's entry dialog is open: F9 here is refused and
    // told, the dialog stays open for another number or a cancel, and one member has the
    // number, with a history of its own.
    void ownNumberRegisteredElsewhereMeanwhile_data()
    {
        // A card and a typed number reach the entry dialog by different routes through the member
        // screen, and both must refuse in the same way. An empty newNumber means that the user
        // gives up with Esc.
        QTest::addColumn<bool>("card");         // else typed into the member grid
        QTest::addColumn<QString>("newNumber"); // given with "변경" after the refusal; none: Esc
        QTest::addRow("typed number, cancelled") << false << "";
        QTest::addRow("card, cancelled") << true << "";
        QTest::addRow("card, another number given") << true << "12346";
    }
    void ownNumberRegisteredElsewhereMeanwhile()
    {
        QFETCH(bool, card);
        QFETCH(QString, newNumber);
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("UPDATE Setup SET ReadStart = 1, ReadEnd = 5");
        addMember("00001", "홍길동");
        Dm->DbGomast->refresh();
        LoginUserLevel = QStringLiteral("제한없음");
        RegisterMemberEntryDialog();
        f.dialogs.answer(Dlg::mrYes); // "신규로 등록할 까요?"
        TFrmCustomer screen;
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        // The keys below go to the focused widget, so the test waits until the screen is the
        // application's active window.
        QTRY_COMPARE(QApplication::activeWindow(), &screen);
        screen.ApplyRights();
        QString shown, told;
        bool stillOpen = false;
        // Runs while the screen's own call is still waiting for the dialog to close. The results
        // are kept in variables and compared after that call has returned.
        const auto entry = TestSupport::whenShown<TFrmGoInput>([&](TFrmGoInput *dlg) {
            shown = dlg->personalPage()->edit("Gono")->text();
            DbEdit *name = dlg->personalPage()->edit("Name");
            name->setFocus();
            typeText(name, "김철수");
            otherDesk({"new", "12345", "다른회원"});
            f.dialogs.clear();
            // First try, with the number now taken. The dialog has to find that out on saving,
            // since the number was free when it opened.
            QTest::keyClick(name, Qt::Key_F9);
            told = f.dialogs.lastText();
            // Noted before Esc or the number change, as both branches end with the dialog closed.
            stillOpen = dlg->isVisible();
            if (newNumber.isEmpty()) {
                QTest::keyClick(name, Qt::Key_Escape);
                return;
            }
            // Prepared before the click on the button, because the click does not return until the
            // number dialog has closed.
            const auto change = TestSupport::whenShown<TFrmGonoEdit>([&](TFrmGonoEdit *g) {
                g->edtNewNo->setText(newNumber);
                g->btnChange->click();
            });
            dlg->personalPage()->button("btnChangeGono")->click();
            QVERIFY(change->done);
            // Second try, sent to a different box, this time with a free number, so it saves and
            // closes.
            QTest::keyClick(dlg->personalPage()->list("Gubun"), Qt::Key_F9);
            QVERIFY(!dlg->isVisible());
        });
        // Both calls return after the entry dialog has closed, by which time the function above
        // has run.
        if (card) {
            screen.ReaderReadData(nullptr, "12345");
        } else {
            QTest::keyClicks(screen.memberGrid(), "12345");
            QTest::keyClick(screen.memberGrid(), Qt::Key_Return);
        }
        SetMemberEntryDialog({});
        QVERIFY(entry->done);
        QCOMPARE(shown, QStringLiteral("12345"));
        QCOMPARE(told, QStringLiteral("회원번호 12345은(는) 다른 곳에서 먼저 등록되었습니다.\r\r변경 버튼으로 다른 번호를 입력하거나 취소하세요."));
        QVERIFY(stillOpen);
        QStringList members{"00001 홍길동", "12345 다른회원"};
        if (!newNumber.isEmpty())
            members << newNumber + " 김철수";
        // Cancelled, two members remain. With another number given, the new one comes third, as
        // 12346 sorts after 12345.
        QCOMPARE(columnValues("SELECT Gono || ' ' || Name FROM Gomast ORDER BY Gono"), members);
        QCOMPARE(columnValues("SELECT Name FROM Visit UNION ALL SELECT Name FROM Inout"), (QStringList{"다른회원", "다른회원"}));
    }

    // The dialog is handed the member it edits, wherever the member table stands. While it is
    // open the other desk gives that member another number and saves a new member under the old
    // one, who checks in and buys: the new name goes into the history of the member edited, under
    // its number as stored, and the other member's history keeps its name.
    void renamedWhileAnotherDeskRenumbers()
    {
        // What identifies the member is the row, not the number: the number the dialog shows
        // belongs to somebody else by the time of the save. Going by it would put the new name on
        // the other member and on that member's visit and purchase.
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        addMember("00013", "김영희");
        Dm->Database.exec("INSERT INTO Visit (Gono, Name) VALUES ('00012', '홍길동')");
        Dm->DbGomast->refresh();
        const qint64 row = *FindMemberByNumber(Dm->Database, "00012");
        // The member table stands on 00013 while the dialog is given the row of 00012, so taking
        // the current member instead would show.
        QVERIFY(Dm->DbGomast->locate("Gono", "00013"));
        TFrmGoInput dlg(MemberEntry{row});
        open(dlg);
        QCOMPARE(dlg.personalPage()->edit("Gono")->text(), QStringLiteral("00012"));
        // Puts the shared table into edit state on 00013 as well. The save has to work despite
        // this and must leave 00013 as it is.
        Dm->DbGomast->edit();
        dlg.personalPage()->edit("Name")->selectAll();
        typeText(dlg.personalPage()->edit("Name"), "홍길순");
        // One run with two steps, and the order matters: 00012 has to move to 00099 before its old
        // number is free for the new member.
        otherDesk({"renumber", "00012", "00099", "new", "00012", "다른회원"});
        dlg.BtnOkClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(columnValues("SELECT Gono || ' ' || Name FROM Gomast ORDER BY Gono"),
                 (QStringList{"00012 다른회원", "00013 김영희", "00099 홍길순"}));
        // In order of entry: the older visit has followed its member to 00099 and has the new
        // name, the later one belongs to the new holder of 00012.
        QCOMPARE(columnValues("SELECT Gono || ' ' || Name FROM Visit ORDER BY No"), (QStringList{"00099 홍길순", "00012 다른회원"}));
        QCOMPARE(columnValues("SELECT Gono || ' ' || Name FROM Inout"), QStringList{"00012 다른회원"});
    }

    // Changing the number of a new member stores the member at once. From then on there is a row
    // to edit, so a later Cancel drops later changes but does not remove the member.
    void aNewMemberRenumberedStaysWhenCancelled()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        script.on("FrmGonoEdit", [](QDialog *d) {
            auto *g = static_cast<TFrmGonoEdit *>(d);
            g->FormActivate();
            g->edtNewNo->setText("00056");
            g->btnChangeClick();
            return g->result();
        });
        TFrmGoInput dlg(MemberEntry{0, false, "00055"});
        open(dlg);
        dlg.personalPage()->list("Gubun")->setCurrentIndex(0);
        typeText(dlg.personalPage()->edit("Name"), "새회원");
        dlg.personalPage()->button("btnChangeGono")->click();
        QCOMPARE(script.opened, QStringList{"FrmGonoEdit"});
        QCOMPARE(dlg.personalPage()->edit("Gono")->text(), QStringLiteral("00056"));
        // The state shows the turn: the cursor began by inserting and now edits a stored row. The
        // name typed before the change is in that row, as the last check shows.
        QCOMPARE(dlg.memberCursor()->state(), DataSet::dsEdit);
        dlg.BtnCancelClick();
        QCOMPARE(Dm->Database.rows("SELECT Gono, Name FROM Gomast"), (std::vector<QVariantList>{{"00056", "새회원"}}));
    }

    // A number box refuses what is not a number, on F9 in the box or after leaving it: the
    // stored value stays and the focus goes back to the box.
    void numberBoxTakesOnlyNumbers_data()
    {
        // An invalid QVariant stands for a refusal, which keeps it apart from a stored 0, the
        // result expected for "-0".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        QTest::addColumn<bool>("leaveFirst");
        QTest::addRow("12abc") << "12abc" << QVariant() << false;
        QTest::addRow("abc, box left") << "abc" << QVariant() << true;
        // QString's own conversion to double accepts 1e3, inf and nan, so a plain conversion would
        // let these three rows through. The box has to be stricter.
        QTest::addRow("1e3") << "1e3" << QVariant() << false;
        QTest::addRow("inf, box left") << "inf" << QVariant() << true;
        QTest::addRow("nan") << "nan" << QVariant() << false;
        QTest::addRow("-0") << "-0" << QVariant(0.0) << false;
        // Commas between thousands are allowed, so "1,200" is stored as 1200.
        QTest::addRow("1,200, box left") << "1,200" << QVariant(1200.0) << true;
    }
    void numberBoxTakesOnlyNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        QFETCH(bool, leaveFirst);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        // A value that none of the rows types, so an unchanged field can be told from one set to
        // 0.
        Dm->Database.exec("UPDATE Gomast SET MiPay = 5000");
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        // A real, active window is needed here, because the test follows the keyboard focus.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // The page has to be in front before its box can take the focus.
        dlg.pages()->setCurrentWidget(dlg.accountPage());
        dlg.accountPage()->edit("MiPay")->setFocus();
        TestSupport::retype(dlg.accountPage()->edit("MiPay"), typed);
        QWidget *keyAt = dlg.accountPage()->edit("MiPay");
        // Leaves the box for another page, so the refusal has to turn the page back as well as
        // move the focus. F9 is then pressed in the box the user went to.
        if (leaveFirst) {
            dlg.pages()->setCurrentWidget(dlg.personalPage());
            dlg.personalPage()->edit("Name")->setFocus();
            keyAt = dlg.personalPage()->edit("Name");
        }
        QTest::keyClick(keyAt, Qt::Key_F9);
        const double now = Dm->Database.scalar("SELECT MiPay FROM Gomast WHERE Gono = '00012'").toDouble();
        if (stored.isValid()) {
            QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.lastText()));
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(now, stored.toDouble());
            return;
        }
        // One message, naming the typed text and the box. A second message, say one for leaving
        // the box and one for F9, would fail here.
        QCOMPARE(f.dialogs.texts(), QStringList{Money::notANumberMessage(typed, QStringLiteral("미수금액"))});
        QVERIFY(dlg.isVisible());
        QCOMPARE(now, 5000.0);
        // The refused text stays in the box for the user to mend; it is not replaced by the stored
        // 5000.
        QCOMPARE(dlg.accountPage()->edit("MiPay")->text(), typed);
        QCOMPARE(dlg.pages()->currentWidget(), dlg.accountPage());
        QCOMPARE(QApplication::focusWidget(), dlg.accountPage()->edit("MiPay"));
        // Mended, the same F9 saves.
        TestSupport::retype(dlg.accountPage()->edit("MiPay"), "12");
        QTest::keyClick(dlg.accountPage()->edit("MiPay"), Qt::Key_F9);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->Database.scalar("SELECT MiPay FROM Gomast WHERE Gono = '00012'").toDouble(), 12.0);
    }

    // The boxes are given by object name and span two pages. The leap day, valid because 2024 is a
    // leap year, guards against a check that refuses 29 February outright.
    void datesThatDoNotExistAreRefused_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addRow("birthday 02-30") << "edtBirthDay" << "2026-02-30" << "";
        QTest::addRow("end in month 13") << "edtEdate" << "2026-13-01" << "";
        QTest::addRow("leap day in a leap year") << "edtBirthDay" << "2024-02-29" << "2024-02-29";
    }
    void datesThatDoNotExistAreRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        open(dlg);
        auto *edit = dlg.findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setText(typed);
        dlg.BtnOkClick();
        // Ties the two box names to their columns. Anything but the birthday box counts as the end
        // date, so a row for a third box needs a change here.
        const QString field = box == "edtBirthDay" ? "BirthDay" : "EndDate";
        const QString now = Dm->Database.scalar(QString("SELECT %1 FROM Gomast WHERE Gono = '00012'").arg(field)).toString();
        if (stored.isEmpty()) {
            // The message quotes the date as typed, and the result stays 0 because the dialog was
            // not accepted.
            QCOMPARE(f.dialogs.texts(), QStringList{Dates::notADateMessage(typed)});
            QCOMPARE(dlg.result(), 0);
            QVERIFY(now != typed);
        } else {
            QVERIFY(f.dialogs.shown.isEmpty());
            QCOMPARE(now, stored);
        }
    }

    // The number dialog is cancelled at once by the script. The point is where the focus is
    // afterwards: F9 must reach the entry dialog without another click.
    void f9WorksRightAfterTheNumberChange()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript script;
        script.on("FrmGonoEdit", [](QDialog *) { return int(QDialog::Rejected); });
        TFrmGoInput dlg(shownMember());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // A real mouse click, unlike click(), can move the focus to the button, as it does for a
        // user.
        QTest::mouseClick(dlg.personalPage()->button("btnChangeGono"), Qt::LeftButton);
        QCOMPARE(script.opened, QStringList{"FrmGonoEdit"});
        // Sent to whatever has the focus, not to a chosen box, since a fixed target would hide a
        // lost focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Enter and Down go to the next box, Up to the one before, starting from the kind, which has
    // the focus when the dialog opens. The memo is the exception, where Enter belongs to the text.
    void keysMoveBetweenBoxes()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->list("Gubun"));
        QTest::keyClick(dlg.personalPage()->list("Gubun"), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->edit("Name"));
        QTest::keyClick(dlg.personalPage()->edit("Name"), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->edit("NameEng"));
        QTest::keyClick(dlg.personalPage()->edit("NameEng"), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->edit("Name"));
        // A pick from a row not yet in edit mode stays shown (and written).
        QCOMPARE(dlg.memberCursor()->state(), DataSet::dsBrowse);
        // The cursor is still in browse state, so the pick itself has to start the edit. Otherwise
        // the list would fall back to the stored kind.
        dlg.personalPage()->list("Gubun")->setCurrentIndex(2);
        QCOMPARE(dlg.personalPage()->list("Gubun")->currentText(), QStringLiteral("쿠폰회원"));
        QCOMPARE(dlg.memberCursor()->fieldByName("Gubun").asString(), QStringLiteral("쿠폰회원"));
        // Drops the pick, so the memo part starts from an unchanged row.
        dlg.memberCursor()->cancel();
        // Enter in the memo is a new line.
        dlg.pages()->setCurrentWidget(dlg.lockerHobbyPage());
        dlg.lockerHobbyPage()->memo()->setFocus();
        QTest::keyClick(dlg.lockerHobbyPage()->memo(), Qt::Key_A);
        QTest::keyClick(dlg.lockerHobbyPage()->memo(), Qt::Key_Return);
        QTest::keyClick(dlg.lockerHobbyPage()->memo(), Qt::Key_B);
        QCOMPARE(dlg.lockerHobbyPage()->memo()->toPlainText(), QStringLiteral("a\nb"));
        // Enter in the memo has neither moved on nor closed the dialog.
        QVERIFY(dlg.isVisible());
        dlg.BtnCancelClick();
    }

    // The rights are set before the dialog opens. The boxes concerned stay visible but cannot be
    // typed into.
    void limitedRightsCloseTheMembershipBoxes()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        dlg.setLimitedRights(true);
        open(dlg);
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{dlg.accountPage()->date("StartDate"), dlg.accountPage()->date("EndDate"), dlg.accountPage()->date("ExpireDate"), dlg.accountPage()->edit("Jancount")})
            QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
        // A change of the row does not open the box again.
        dlg.memberCursor()->edit();
        QVERIFY(dlg.accountPage()->edit("Jancount")->isReadOnly());
        QTest::keyClicks(dlg.accountPage()->edit("Jancount"), "9");
        // The key reached the box but not the field: addMember stores no Jancount, so it must
        // still be NULL.
        QVERIFY(dlg.memberCursor()->fieldByName("Jancount").isNull());
        dlg.BtnCancelClick();
    }

    void cancelledZipcodeSearchGivesTheFocusBack()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        int searches = 0;
        SetZipcodeSearch([&searches](QWidget *, int, DataSet *) { return ++searches, false; });
        TFrmGoInput dlg(shownMember());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.personalPage()->edit("Post1")->setFocus();
        // The mouse takes the focus away from the box. After the cancelled search it has to be
        // back in the box where the user was, whichever one that is: the second half starts from
        // Tel2, which is no address box.
        QTest::mouseClick(dlg.personalPage()->button("btnFindZipcode1"), Qt::LeftButton);
        QCOMPARE(searches, 1);
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->edit("Post1"));
        dlg.pages()->setCurrentWidget(dlg.workPage());
        dlg.workPage()->edit("Tel2")->setFocus();
        QTest::mouseClick(dlg.workPage()->button("btnFindZipcode2"), Qt::LeftButton);
        QCOMPARE(searches, 2);
        QCOMPARE(QApplication::focusWidget(), dlg.workPage()->edit("Tel2"));
        // F9 works at once.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        SetZipcodeSearch({});
    }

    // A search that returns true has filled the address, and the user goes on in the second
    // address line. The tag tells the two buttons apart: 1 fills Juso12 on the personal page, 2
    // fills Juso22 on the work page.
    void zipcodeSearchMovesToTheSecondLine()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember("00012", "홍길동");
        Dm->DbGomast->refresh();
        QList<int> tags;
        SetZipcodeSearch([&tags](QWidget *, int tag, DataSet *member) {
            tags << tag;
            // The search gets the dialog's cursor in browse state, so it has to start the edit
            // before it can set a field.
            member->edit();
            member->fieldByName(tag == 1 ? "Juso12" : "Juso22").setAsString("101동");
            return true;
        });
        TFrmGoInput dlg(shownMember());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.personalPage()->button("btnFindZipcode1")->click();
        QCOMPARE(QApplication::focusWidget(), dlg.personalPage()->edit("Juso12"));
        // The text put in is four characters long, so position 4 is its end and the user can go on
        // typing there.
        QCOMPARE(dlg.personalPage()->edit("Juso12")->cursorPosition(), 4);
        dlg.pages()->setCurrentWidget(dlg.workPage());
        dlg.workPage()->button("btnFindZipcode2")->click();
        QCOMPARE(QApplication::focusWidget(), dlg.workPage()->edit("Juso22"));
        QCOMPARE(tags, (QList<int>{1, 2}));
        SetZipcodeSearch({});
        dlg.BtnCancelClick();
    }
};

// QTEST_MAIN sets up the QApplication that the dialogs need. The test class with its Q_OBJECT is
// declared in this source file, so its moc file is included below.
QTEST_MAIN(TestGoInput)
#include "tst_goinput.moc"

