// The locker tabs of the member screen as the desk uses them: creating and paging a board,
// renting and taking back a locker through its dialog, the refusals, reset and "라카 번호 삭제".
#include "DataFixture.h"
#include "common/AppState.h"
#include "common/widgets/DateEdit.h"
#include "members/LockerBoard.h"
#include "members/uCustomer.h"
#include "members/LockerBoardTab.h"
#include "members/uRaca.h"
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

using TestSupport::retype;

namespace {


// A cell without an item reads as an empty string, the same as an item with empty text, so callers
// can compare a gap in the numbers directly.
QString cell(QTableWidget *g, int row, int column)
{
    QTableWidgetItem *item = g->item(row, column);
    return item ? item->text() : QString();
}

void standOnMember(const QString &gono)
{
    // The screen and its locker dialog work with the member this shared cursor stands on, so call
    // this before doubleClick() to choose who rents.
    Dm->DbGomast->setIndexName("IGono");
    QVERIFY(Dm->DbGomast->findKey({gono}));
}

void doubleClick(LockerBoardTab *tab, int row, int column)
{
    // The handler is called directly and no mouse event is sent, so the cell has to be made
    // current first. This also works while the screen is not shown. The locker number is page *
    // 270 + row * 10 + column + 1.
    tab->board()->setCurrentCell(row, column);
    tab->GridDblClick();
}

void addMembers(DataFixture &f)
{
    // 00001 has a membership period, which the locker dialog offers as the rental's dates. 00002
    // is a woman without one.
    f.insert("Gomast", {{"Gono", "00001"}, {"Name", "홍길동"}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"}});
    f.insert("Gomast", {{"Gono", "00002"}, {"Name", "김영희"}, {"Sex", "여"}});
    for (Table *t : Dm->tables())
        t->refresh();
}

// Another desk on the same data folder: a second program that writes the men's lockers as the
// locker dialog writes them (durability_writer.cpp), run to its end; steps that begin with
// "members" write members instead.
void otherDesk(const QStringList &steps)
{
    // The steps run in a real second process with its own connection to the data file, and the
    // call returns only when it has ended. What it wrote is therefore stored before the test goes
    // on.
    QProcess desk;
    desk.start(TestSupport::builtProgram("tests/members/members_durability_writer"),
               steps.value(0) == "members" ? steps : QStringList{"locker"} + steps);
    // A failed check here leaves only this helper, not the test that called it. The test goes on
    // and then fails on its own checks as well.
    QVERIFY2(desk.waitForStarted(), qPrintable(desk.errorString()));
    QVERIFY(desk.waitForFinished(60000));
    // The output is read after the process has ended, so it is complete. Both the word "done" and
    // exit code 0 are required, so a writer that stopped half way does not pass as the other desk.
    QCOMPARE(QString::fromUtf8(desk.readAllStandardOutput()).trimmed(), QString("done"));
    QCOMPARE(desk.exitCode(), 0);
}

} // namespace

// Each test starts its own DataFixture before it builds the screen. The dialogs open modally
// inside doubleClick(), so what happens in them is written beforehand as a ModalScript handler and
// runs while that call is still waiting.
class TestLockerScreen : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before each test and each data row, so a level changed by one of them
    // would not carry over to the next.
    void init() { LoginUserLevel = QStringLiteral("제한없음"); }

    // What a new user tries first: create, page, rent the 7th locker, take it back, and a woman
    // on the men's board.
    void rentAndTakeBackFromTheBoard()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        TFrmCustomer s;
        LockerBoardTab *men = s.manLockers();
        s.ApplyRights();
        QVERIFY(men->createButton()->isEnabled());
        // The buttons must follow the new state at once: a set that has rows can be reset but not
        // created again.
        men->createButton()->click();
        QVERIFY(!men->createButton()->isEnabled());
        QVERIFY(men->resetButton()->isEnabled());
        QCOMPARE(cell(men->board(), 0, 0), QString("0001"));
        QCOMPARE(cell(men->board(), 26, 9), QString("0270"));
        // Five steps lead from page 0 to page 5, the last one, whose last cell is 5 * 270 + 270 =
        // 1620. The sixth click below must stay there.
        for (int i = 0; i < 5; ++i)
            men->nextPageButton()->click();
        QCOMPARE(cell(men->board(), 26, 9), QString("1620"));
        men->nextPageButton()->click();
        QCOMPARE(men->page(), 5);
        men->previousPageButton()->click();
        // One page back is page 4, which starts at 4 * 270 + 1 = 1081.
        QCOMPARE(cell(men->board(), 0, 0), QString("1081"));
        men->firstPageButton()->click();
        QCOMPARE(men->page(), 0);

        standOnMember("00001");
        TestSupport::ModalScript rent;
        // The handler is found by the dialog's name and runs while the dialog is open. What it
        // returns is the dialog's result for the code that opened it.
        rent.on("FrmRaca", [](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            // QCOMPARE leaves a function with a plain return, which does not compile in a handler
            // that returns an int. The inner lambda returns nothing, so the checks sit there, and
            // the lines after it still close the dialog when one fails.
            [&] {
                QCOMPARE(dlg->windowTitle(), QString("라카"));
                QCOMPARE(dlg->btnOk->text(), QString("부여"));
                QCOMPARE(dlg->btnCancel->text(), QString("취소"));
                QCOMPARE(dlg->edtRacaNo->text(), QString("7"));
                QCOMPARE(dlg->edtGono->text(), QString("00001"));
                QCOMPARE(dlg->sDate->text(), QString("2026-12-01"));
                QCOMPARE(dlg->eDate->text(), QString("2027-02-28"));
            }();
            // The fee is typed without and the deposit with a thousands comma. Both must be stored
            // as plain amounts, 30000 and 10000.
            retype(dlg->edtPay, "30000");
            retype(dlg->edtPrePay, "10,000");
            dlg->btnOk->click();
            return dlg->result();
        });
        // Row 0, column 6 is locker 7, the number the dialog is expected to show.
        doubleClick(men, 0, 6);
        QCOMPARE(rent.opened.size(), 1);
        QCOMPARE(cell(men->board(), 0, 6), QString("0007 홍길동"));
        QCOMPARE(Dm->Database.scalar("SELECT RacaNo FROM Gomast WHERE Gono = '00001'").toString(), QString("7"));
        QCOMPARE(Dm->Database.rows("SELECT Gubun, RacaNo, Pay, prePay FROM RacaUsed"),
                 (std::vector<QVariantList>{{"판매", 7, 30000.0, 10000.0}}));

        // A second locker for the same man is refused.
        f.dialogs.clear();
        doubleClick(men, 0, 7);
        QCOMPARE(f.dialogs.lastText(), QString(Lockers::kSecondLockerText));
        // The count is still 1: the refusal came before any locker dialog was opened.
        QCOMPARE(rent.opened.size(), 1);

        // A woman on a free men's locker: the message, nothing else.
        standOnMember("00002");
        f.dialogs.clear();
        doubleClick(men, 0, 8);
        QCOMPARE(f.dialogs.lastText(), QString("남성 회원이 아닙니다.\r\r회원의 성별을 확인 하세요"));
        QCOMPARE(rent.opened.size(), 1);
        QVERIFY(rent.unexpected.isEmpty());

        // Taken back while another member is shown: the member cursor ends on the locker's member.
        TestSupport::ModalScript takeBack;
        // The earlier script is still in scope, but this one now has to handle FrmRaca. The count
        // of takeBack.opened at the end confirms it.
        takeBack.on("FrmRaca", [](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            [&] {
                // On a rented locker the same two buttons mean something else: btnOk takes the
                // locker back, and btnCancel saves changed dates instead of cancelling. Code that
                // presses btnCancel to get out of the dialog would write to the data here.
                QCOMPARE(dlg->btnOk->text(), QString("회수"));
                QCOMPARE(dlg->btnCancel->text(), QString("변경"));
                QCOMPARE(dlg->edtPrePay->text(), QString("10,000"));
                // The amounts were logged when the locker was rented, so the dialog shows them
                // without letting them be edited.
                QVERIFY(dlg->edtPay->isReadOnly());
                QVERIFY(dlg->edtPrePay->isReadOnly());
            }();
            dlg->btnOk->click();
            return dlg->result();
        });
        doubleClick(men, 0, 6);
        QCOMPARE(cell(men->board(), 0, 6), QString("0007"));
        QVERIFY(Dm->Database.scalar("SELECT RacaNo FROM Gomast WHERE Gono = '00001'").isNull());
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QString("00001"));
        QCOMPARE(Dm->Database.rows("SELECT Gubun, Pay, prePay FROM RacaUsed WHERE Gubun = '환불'"),
                 (std::vector<QVariantList>{{"환불", 0.0, -10000.0}}));
        QCOMPARE(takeBack.opened.size(), 1);
    }

    // The rental's dates must be real dates; cancelling and closing leave the locker free.
    void rentalNeedsDatesAndCancelKeepsItFree()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        // Without an end date in the member's record the dialog opens with that field empty, which
        // the first press of btnOk relies on. The refresh lets the cursor see the change.
        Dm->Database.exec("UPDATE Gomast SET EndDate = NULL WHERE Gono = '00001'");
        Dm->DbGomast->refresh();
        TestSupport::ModalScript modal;
        TFrmCustomer s;
        LockerBoardTab *men = s.manLockers();
        men->createButton()->click();
        standOnMember("00001");
        modal.on("FrmRaca", [&f](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            retype(dlg->edtPrePay, "10000");
            dlg->btnOk->click(); // no end date
            retype(dlg->eDate, "2027-02-30");
            dlg->btnOk->click(); // no such day
            [&] {
                // One message for the missing date and one for February 30.
                QCOMPARE(f.dialogs.texts().size(), 2);
                // Rejected is also what a QDialog reports before it has been closed, so this shows
                // that neither press accepted the dialog.
                QCOMPARE(dlg->result(), int(QDialog::Rejected));
            }();
            dlg->btnCancel->click();
            return dlg->result();
        });
        doubleClick(men, 0, 0);
        // The deposit typed in the dialog must leave no trace in any of the three places a rental
        // writes: locker, log and member.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Status = 1 OR Gono IS NOT NULL"), 0);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 0);
        QVERIFY(Dm->Database.scalar("SELECT RacaNo FROM Gomast WHERE Gono = '00001'").isNull());

        // Closed by its title bar: the same.
        TestSupport::ModalScript closed;
        // Closing a QDialog by its title bar ends in reject(), so the call stands for that click.
        closed.on("FrmRaca", [](QDialog *d) { d->reject(); return d->result(); });
        doubleClick(men, 0, 0);
        QCOMPARE(closed.opened.size(), 1);
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE Status = 1 OR Gono IS NOT NULL"), 0);
        QCOMPARE(cell(men->board(), 0, 0), QString("0001"));
    }

    // "변경" saves the dates only; a locker whose member is gone is taken back on Yes, kept on No.
    void changeAndMissingMember_data()
    {
        // The answer is the button pressed in the question about a missing member. 0 means that no
        // question is expected.
        QTest::addColumn<QString>("gono");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QString>("eDate");
        // 00002 exists, so btnCancel, labelled "변경" on a rented locker, stores the typed date
        // without asking.
        QTest::addRow("change dates") << "00002" << "btnCancel" << 0 << false << "2027-06-30";
        QTest::addRow("member gone, Yes") << "09999" << "btnOk" << int(Dlg::mrYes) << true << QString();
        // The dialog types 2027-06-30 in each row. After No the stored date must still be
        // 2027-01-31, so the typed one was dropped.
        QTest::addRow("member gone, No") << "09999" << "btnOk" << int(Dlg::mrNo) << false << "2027-01-31";
    }
    void changeAndMissingMember()
    {
        QFETCH(QString, gono);
        QFETCH(QString, button);
        QFETCH(int, answer);
        QFETCH(bool, free);
        QFETCH(QString, eDate);
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        // This set has only lockers 1 and 2. The women's lockers are in Raca1, and the rented row
        // is written directly, so no log row exists at the start.
        f.insert("Raca1", {{"RacaNo", 1}, {"Status", 0}});
        f.insert("Raca1", {{"RacaNo", 2}, {"Status", 1}, {"Gono", gono}, {"Name", "김영희"}, {"sDate", "2027-01-01"},
                           {"eDate", "2027-01-31"}, {"Pay", 30000}, {"prePay", 10000}});
        Dm->DbRaca1->refresh();
        // An answer is queued only where a question is expected, so that none is left over for a
        // later box.
        if (answer)
            f.dialogs.answer(answer);
        TestSupport::ModalScript modal;
        modal.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            [&] { QCOMPARE(dlg->windowTitle(), QString("여성라카")); }();
            retype(dlg->eDate, "2027-06-30");
            // The button is looked up by its object name, which lets one handler serve both
            // "btnOk" and "btnCancel".
            dlg->findChild<QPushButton *>(button)->click();
            return dlg->result();
        });
        TFrmCustomer s;
        LockerBoardTab *women = s.womanLockers();
        women->showPage(0);
        doubleClick(women, 0, 1);
        if (answer)
            QCOMPARE(f.dialogs.shown.first().req.text, QString("고객을 찾을 수 없습니다.\r\n라카를 회수할까요?"));
        // A locker taken back has NULL as its end date and a deposit of 0. Otherwise it stays
        // rented with its 10000 and the date of the data row.
        QCOMPARE(Dm->Database.rows("SELECT Status, eDate, prePay FROM Raca1 WHERE RacaNo = 2").front(),
                 (QVariantList{free ? 0 : 1, eDate.isEmpty() ? QVariant() : QVariant(eDate), free ? 0.0 : 10000.0}));
        // The log stays empty in each case: a change of dates is not logged, and a return without
        // a member writes no refund, even with a deposit of 10000.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM RacaUsed"), 0);
        QCOMPARE(cell(women->board(), 0, 1), free ? QString("0002") : QString("0002 김영희"));
    }

    // Two desks on one data folder: while this desk's locker dialog is open, the other desk writes
    // the same locker or member; what this desk then presses is decided on what is stored.
    void otherDeskMeanwhile_data()
    {
        QTest::addColumn<bool>("rentedFirst"); // locker 15 rented to 00001 before the dialog opens
        QTest::addColumn<int>("column");       // of row 1 of the board: 4 is locker 15, 5 locker 16
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("peer"); // the other desk's steps
        QTest::addColumn<QString>("told");
        QTest::addColumn<QStringList>("lockers"); // "Status Gono" of lockers 15 and 16 afterwards
        QTest::addColumn<QStringList>("members"); // RacaNo of 00001 and 00003
        QTest::addColumn<QStringList>("log");     // "Gubun Gono prePay" of every log row
        const QString moved = "다른 곳에서 회수되었거나 다른 회원에게 부여된 라카입니다.";
        // The other desk takes locker 15 back from 00001 and rents it to 00003, so the number this
        // dialog shows is rented again, but to somebody else.
        const QStringList reRented{"takeback", "15", "00001", "rent", "15", "00003", "박철수"};
        // The seeded sale, its refund and the other desk's new sale with a deposit of 5000. A
        // return pressed here by mistake would add a fourth row.
        const QStringList afterReRent{"판매 00001 10000", "환불 00001 -10000", "판매 00003 5000"};
        // The dialog opened on a free locker 15 (row 1, column 4: 10 + 4 + 1). By the time btnOk
        // is pressed it belongs to 00003, and that rental must stand.
        QTest::addRow("부여, taken meanwhile")
            << false << 4 << "btnOk" << QStringList{"rent", "15", "00003", "박철수"}
            << "다른 곳에서 먼저 부여된 라카입니다." << QStringList{"1 00003", "0 "} << QStringList{"", "15"}
            << QStringList{"판매 00003 5000"};
        QTest::addRow("회수, taken back and rented again")
            << true << 4 << "btnOk" << reRented << moved << QStringList{"1 00003", "0 "} << QStringList{"", "15"} << afterReRent;
        QTest::addRow("변경, taken back and rented again")
            << true << 4 << "btnCancel" << reRented << moved << QStringList{"1 00003", "0 "} << QStringList{"", "15"}
            << afterReRent;
        // Here the locker itself, 16, is still free. What changed is the member, who got 15
        // meanwhile, so the check for a second locker has to be made again at the press and not
        // only at the double-click.
        QTest::addRow("부여, a second locker for a member who got one meanwhile")
            << false << 5 << "btnOk" << QStringList{"rent", "15", "00001", "홍길동"}
            << QString(Lockers::kSecondLockerText) << QStringList{"1 00001", "0 "} << QStringList{"15", ""}
            << QStringList{"판매 00001 5000"};
        // The member shown was given another number: nothing goes to a number nobody has.
        const QStringList renumbered{"members", "renumber", "00001", "00009"};
        // Only one entry is expected for the members: 00001 no longer exists, so the query finds
        // 00003 alone, with no locker.
        QTest::addRow("부여, the member renumbered meanwhile")
            << false << 4 << "btnOk" << renumbered << QString(Lockers::kMemberGoneText) << QStringList{"0 ", "0 "}
            << QStringList{""} << QStringList{};
        // The renumbering also reaches the locker and the log, which now say 00009. The dialog
        // still holds 00001, so the locker counts as belonging to another member and is left
        // alone.
        QTest::addRow("회수, the member renumbered meanwhile")
            << true << 4 << "btnOk" << renumbered << moved << QStringList{"1 00009", "0 "} << QStringList{""}
            << QStringList{"판매 00009 10000"};
        QTest::addRow("변경, the member renumbered meanwhile")
            << true << 4 << "btnCancel" << renumbered << moved << QStringList{"1 00009", "0 "} << QStringList{""}
            << QStringList{"판매 00009 10000"};
    }
    void otherDeskMeanwhile()
    {
        QFETCH(bool, rentedFirst);
        QFETCH(int, column);
        QFETCH(QString, button);
        QFETCH(QStringList, peer);
        QFETCH(QString, told);
        QFETCH(QStringList, lockers);
        QFETCH(QStringList, members);
        QFETCH(QStringList, log);
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        f.insert("Gomast", {{"Gono", "00003"}, {"Name", "박철수"}, {"Sex", "남"}});
        // Twenty lockers are enough to put 15 and 16 on the first page.
        for (int n = 1; n <= 20; ++n)
            f.insert("Raca", {{"RacaNo", n}, {"Status", 0}});
        // Locker, member and log are filled in to agree with each other, as after a real rental by
        // 00001. A half-written state would test something else.
        if (rentedFirst) {
            Dm->Database.exec("UPDATE Raca SET Status = 1, Gono = '00001', Name = '홍길동', sDate = '2027-01-01', "
                              "eDate = '2027-01-31', Pay = 30000, prePay = 10000 WHERE RacaNo = 15");
            Dm->Database.exec("UPDATE Gomast SET RacaNo = '15' WHERE Gono = '00001'");
            f.insert("RacaUsed", {{"Gubun", "판매"}, {"RacaNo", 15}, {"Gono", "00001"}, {"Pay", 30000}, {"prePay", 10000}});
        }
        for (Table *t : Dm->tables())
            t->refresh();
        TFrmCustomer s;
        LockerBoardTab *men = s.manLockers();
        men->showPage(0);
        standOnMember("00001");
        TestSupport::ModalScript modal;
        modal.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            // The date serves as a mark: no other row uses it, so finding it in Raca afterwards
            // would mean that this desk's press was written.
            retype(dlg->eDate, "2027-06-30");
            // The order matters: the dialog has already read the locker, then the other desk
            // writes, and only then is the button pressed.
            otherDesk(peer);
            // Boxes shown up to here are dropped, so the text checked at the end comes from the
            // press or what follows it.
            f.dialogs.clear();
            dlg->findChild<QPushButton *>(button)->click();
            return dlg->result();
        });
        doubleClick(men, 1, column);
        QCOMPARE(modal.opened, QStringList{"FrmRaca"});
        // A free locker reads as "0 " with a space at the end, because the NULL member number
        // becomes an empty text.
        QCOMPARE(columnValues("SELECT Status || ' ' || ifnull(Gono, '') FROM Raca WHERE RacaNo IN (15, 16) ORDER BY RacaNo"),
                 lockers);
        QCOMPARE(columnValues("SELECT ifnull(RacaNo, '') FROM Gomast WHERE Gono IN ('00001', '00003') ORDER BY Gono"), members);
        // The rows come in the order they were logged. The cast turns 10000.0 into 10000, so that
        // the expected texts can be written as whole numbers.
        QCOMPARE(columnValues("SELECT Gubun || ' ' || Gono || ' ' || CAST(prePay AS INTEGER) FROM RacaUsed ORDER BY No"), log);
        // What this desk typed is stored nowhere.
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca WHERE eDate = '2027-06-30'"), 0);
        // The member number after the first space, empty for "0 ". The board must show the stored
        // holder even after a refusal: 00003 is 박철수, while 00001 and 00009 are both 홍길동, before
        // and after the renumbering.
        const QString holder = lockers.first().section(' ', 1);
        QCOMPARE(cell(men->board(), 1, 4), holder.isEmpty() ? QString("0015") : holder == "00003" ? QString("0015 박철수") : QString("0015 홍길동"));
        QCOMPARE(f.dialogs.lastText(), told);
    }

    // "라카 생성" is offered while a set is empty; another desk that made the set meanwhile and
    // rented from it keeps its lockers.
    void createdMeanwhileByAnotherDesk()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        f.insert("Gomast", {{"Gono", "00003"}, {"Name", "박철수"}, {"Sex", "남"}});
        TFrmCustomer s;
        s.ApplyRights();
        LockerBoardTab *men = s.manLockers();
        QVERIFY(men->createButton()->isEnabled());
        // The screen has already found the set empty, so its button stays enabled while the other
        // desk creates the lockers and rents out 15.
        otherDesk({"create", "rent", "15", "00003", "박철수"});
        men->createButton()->click();
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), Lockers::kCount);
        // Creating the set over the existing one would have lost this rental or doubled the
        // numbers. The total of kCount above rules out the second.
        QCOMPARE(columnValues("SELECT Status || ' ' || Gono FROM Raca WHERE Status = 1"), QStringList{"1 00003"});
        QCOMPARE(cell(men->board(), 1, 4), QString("0015 박철수"));
        QCOMPARE(f.dialogs.lastText(), QString("다른 곳에서 이미 라카를 생성했습니다."));
        // The refused press also brings the screen up to date: the set now has rows, so creating
        // is no longer offered.
        QVERIFY(!men->createButton()->isEnabled());
    }

    void resetAsksFirst()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        TFrmCustomer s;
        LockerBoardTab *men = s.manLockers();
        men->createButton()->click();
        // The member gets a number although locker 3 is free, so the reset must clear the number
        // itself and not only those that rented rows lead to.
        Dm->Database.exec("UPDATE Gomast SET RacaNo = '3' WHERE Gono = '00001'");
        // Leaving the first page makes the check of page 0 below mean something: the board goes
        // back there even when the question is answered No.
        men->nextPageButton()->click();
        // The answer is queued before the click, because the question opens and is answered inside
        // click().
        f.dialogs.answer(Dlg::mrNo);
        men->resetButton()->click();
        QCOMPARE(f.dialogs.lastText(), QString("남성 라카의 모든 자료가 삭제됩니다.\r\r삭제 할까요?"));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), Lockers::kCount);
        QCOMPARE(men->page(), 0);
        QCOMPARE(cell(men->board(), 0, 0), QString("0001"));
        f.dialogs.answer(Dlg::mrYes);
        men->resetButton()->click();
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Raca"), 0);
        QVERIFY(Dm->Database.scalar("SELECT RacaNo FROM Gomast WHERE Gono = '00001'").isNull());
        // Without lockers the board shows empty cells, not bare numbers. Creating is offered again
        // and paging is switched off.
        QCOMPARE(cell(men->board(), 0, 0), QString());
        QVERIFY(men->createButton()->isEnabled());
        QVERIFY(!men->nextPageButton()->isEnabled());
        f.dialogs.clear();
        // A double-click on an empty set gives a message instead of a rental, and no ModalScript
        // is needed because no locker dialog is expected.
        doubleClick(men, 0, 0);
        QCOMPARE(f.dialogs.lastText(), QString("남성 라카가 생성되지 않았습니다.\r\r남성 라카를 생성하세요"));
    }

    void clearingAHeldNumberIsRefused()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers(f);
        // Locker row and member record agree that 00001 holds 3, which is the case the deletion
        // must refuse. A number without such a row could be deleted.
        f.insert("Raca", {{"RacaNo", 3}, {"Status", 1}, {"Gono", "00001"}});
        Dm->Database.exec("UPDATE Gomast SET RacaNo = '3' WHERE Gono = '00001'");
        for (Table *t : Dm->tables())
            t->refresh();
        TFrmCustomer s;
        standOnMember("00001");
        // The menu entry acts on the member the cursor stands on, which is why standOnMember()
        // comes after the refresh and before this line.
        s.menuAction("MenuLockDelete")->trigger();
        QCOMPARE(f.dialogs.lastText(), QString("선택한 회원의 라카번호는 삭제할 수 없습니다.\r\r라카정보에서 회수하세요."));
        QCOMPARE(Dm->Database.scalar("SELECT RacaNo FROM Gomast WHERE Gono = '00001'").toString(), QString("3"));
    }

    void boardFollowsThePageSize()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript modal;
        // If the member search opens once the screen is shown, this handler dismisses it. Left
        // open, a modal dialog would hold up the test.
        modal.on("FrmGoFind", [](QDialog *) { return QDialog::Rejected; });
        TFrmCustomer s;
        QTableWidget *board = s.manLockers()->board();
        // Unlike the tests above, this one needs a shown window, because the cell sizes follow
        // from the real size of the pages.
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        for (QSize size : {QSize(1012, 739), QSize(1300, 900)}) {
            // A maximised window does not keep a size set by resize(), so the normal state is
            // restored first.
            s.showNormal();
            s.resize(size);
            s.pages()->setCurrentWidget(s.manLockers());
            // The width less 4 is shared by 10 columns and the height less 50 by 27 rows, both
            // rounded down: a width of 1000 would give 996 / 10 = 99. The sizes settle only after
            // layout events, so the checks are repeated until they hold or time out.
            QTRY_COMPARE(board->horizontalHeader()->defaultSectionSize(), (s.pages()->width() - 4) / 10);
            QTRY_COMPARE(board->verticalHeader()->defaultSectionSize(), (s.pages()->height() - 50) / 27);
        }
    }
};

QTEST_MAIN(TestLockerScreen)
#include "tst_lockerscreen.moc"
