// The member screen: rights and keys, counts, new member, edit and delete by the focused grid,
// photos, layouts in "Vantorel.ini", banners, and how the screen is laid out.
#include "common/CommonUtils.h"
#include "members/CustomerRights.h"
#include "DataFixture.h"
#include "members/MemberDelete.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "common/IniFile.h"
#include "members/MemberRowColor.h"
#include "members/uCustomer.h"
#include "members/CustomerCountsStrip.h"
#include "members/CustomerDetailPanel.h"
#include "members/CustomerHistoryTabs.h"
#include "members/LockerBoardTab.h"
#include "masterdata/uGloval.h"
#include "members/MemberEntryPage.h"
#include "members/uGoInput.h"
#include "frontdesk/uRegistry2.h"
#include "common/widgets/DateEdit.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "common/DeskDialogs.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include <optional>
#include <sqlite3.h>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The colours a banner is drawn in, just inside its border, over a second and a half.
QSet<QRgb> coloursDrawn(QLabel *banner)
{
    // A set keeps each colour once, so its size is the answer the callers need: banners() expects
    // 2 for a blinking banner and 1 for a still one.
    QSet<QRgb> seen;
    QElapsedTimer t;
    t.start();
    // Samples are taken about every 100 ms for 1.5 s. The wait between them must be qWait, which
    // runs the event loop; with a plain sleep no timer could repaint the banner and even a
    // blinking one would give a single colour.
    while (t.elapsed() < 1500) {
        seen.insert(banner->grab().toImage().pixel(2, 2));
        QTest::qWait(100);
    }
    return seen;
}

// Puts one row into each locker table, which is enough for the create buttons to count as done.
// Call it before the screen applies its rights, since the expected lists in rightsAndKeys_data
// take the create buttons as disabled at every level.
void createLockers()
{
    // A table name cannot be bound as an SQL parameter, so it is put into the text; the two names
    // are constants from this list.
    for (const char *t : {"Raca", "Raca1"})
        Dm->Database.exec(QString("INSERT INTO %1 (RacaNo, Status) VALUES (1, 0)").arg(t));
}

// Shows the screen the way the desk sees it and gives the focus to a grid.
void showAndFocus(TFrmCustomer &s, QWidget *grid)
{
    // The delete and edit commands pick their target by the focused grid, so a test that got the
    // focus wrong would check another command. A failed check here returns from this helper only,
    // and the calling test goes on with the failure recorded.
    s.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s));
    grid->setFocus();
    QCOMPARE(s.focusWidget(), grid);
}

// Empty when the screen has no control of that name.
std::optional<bool> enabledByName(TFrmCustomer &s, const QString &name)
{
    // Widgets are looked up first, then actions: a QAction is not a QWidget, so the first search
    // can never find a menu entry. Both go by object name, which makes those names part of what
    // the tests rely on.
    if (auto *w = s.findChild<QWidget *>(name))
        return w->isEnabled();
    if (auto *a = s.findChild<QAction *>(name))
        return a->isEnabled();
    // No value is kept apart from false, so that a renamed or dropped control fails as missing
    // instead of passing as disabled.
    return std::nullopt;
}

} // namespace

// Each test starts its own DataFixture before it builds the screen, so the screen reads a fresh
// data file and goes away before the fixture does. What outlives a test is global state such as
// LoginUserLevel and SalerInfo, which has to be set or put back by hand.
class TestCustomer : public QObject
{
    Q_OBJECT
private slots:
    // Runs once, before the first test. The three entries are cleared after the registration so
    // that the cleared state is the one that stays. The F2, F4 and F5 clicks can then be counted
    // without a dialog opening, and rightsAndKeys can expect FrmGoFind alone.
    void initTestCase()
    {
        RegisterFrontdeskScreens();
        // The screen's own commands are tested here; the payment and sale forms with their screens.
        deskDialogs().payment = nullptr;
        deskDialogs().goodsSale = nullptr;
        deskDialogs().dayTicket = nullptr;
    }
    // Runs before every test and every data row. Several tests lower the global level, and without
    // this reset the next one would start with those rights.
    void init() { LoginUserLevel = QStringLiteral("제한없음"); }

    // Each row gives a level and the complete list of controls it disables; a governed control
    // that is not listed is expected to be enabled.
    void rightsAndKeys_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("disabled");
        const QStringList full{"btnCreateLockerMan", "btnCreateLockerWoman"}; // the lockers exist
        // The limited level is the full list plus deleting, the counts box and the locker resets,
        // so a name added to the full list carries over here.
        const QStringList limited = full + QStringList{"btnDelete", "CheckBox1", "btnInitLockerMan", "btnInitLockerWoman",
                                                       "MenuLockDelete"};
        // Written out on its own, not built on the other lists. The search and close buttons are
        // left out on purpose: the test expects the search dialog to open and Esc to hide the
        // screen at every level.
        const QStringList minimal{"btnInput", "btnEdit", "btnDelete", "btnDayin", "btnInPay", "btnRegistry", "btnSales",
                                  "CheckBox1", "btnPhotoIn", "btnPhotoDel", "btnCapture", "btnCloth",
                                  "btnInitLockerMan", "btnInitLockerWoman", "btnCreateLockerMan", "btnCreateLockerWoman",
                                  "ManGrid", "WomanGrid", "MenuLockDelete", "MenuSms"};
        QTest::addRow("제한없음") << "제한없음" << full;
        QTest::addRow("기능제한") << "기능제한" << limited;
        QTest::addRow("최소권한") << "최소권한" << minimal;
        // A level name that is not known must not win rights, however high it sounds. It gets the
        // same list as the lowest level, and so does the empty name of nobody logged in.
        QTest::addRow("unknown level fails closed") << "관리자" << minimal;
        QTest::addRow("nobody logged in") << "" << minimal;
    }

    // Checks the rights twice over: first the enabled state of each control, then whether the keys
    // respect it. The second part matters because a key handler could run a command without asking
    // its button.
    void rightsAndKeys()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, disabled);
        DataFixture f;
        QVERIFY(f.start());
        createLockers();
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Name", "김철수"}});
        TestSupport::ModalScript modal;
        // Turning the search down is enough, as the test only needs to see in modal.opened that it
        // was opened.
        modal.on("FrmGoFind", [](QDialog *) { return QDialog::Rejected; });
        LoginUserLevel = level;
        TFrmCustomer s;
        showAndFocus(s, s.memberGrid());
        s.ApplyRights();
        // Only the keys of this map are used, as the list of governed controls; the expected
        // states come from the data row. A control that gains a rule is therefore checked at once,
        // and fails if the screen has none of that name.
        const auto states = CustomerRights::controlStates(CustomerRights::Level::Full, {});
        for (const QString &name : states.keys()) {
            const std::optional<bool> enabled = enabledByName(s, name);
            QVERIFY2(enabled.has_value(), qPrintable("no control " + name));
            QVERIFY2(*enabled == !disabled.contains(name), qPrintable(name));
        }

        // Each key presses its button, and only while that button is enabled.
        const CustomerCountsStrip *top = s.strip();
        // Esc has to stay last, since it hides the screen and the other keys are sent to a grid on
        // it.
        const std::pair<Qt::Key, QPushButton *> keys[] = {
            {Qt::Key_Insert, top->newButton()},      {Qt::Key_Delete, top->deleteButton()}, {Qt::Key_F2, top->dayTicketButton()},
            {Qt::Key_F3, top->registryButton()},     {Qt::Key_F4, top->salesButton()},      {Qt::Key_F5, top->payButton()},
            {Qt::Key_Space, top->findButton()},      {Qt::Key_Escape, top->closeButton()}};
        for (const auto &[key, button] : keys) {
            // A disabled QPushButton emits no clicked signal when it is pressed from code, so the
            // count is 0 for a barred button and 1 for an allowed one.
            QSignalSpy clicked(button, &QPushButton::clicked);
            QTest::keyClick(s.memberGrid(), key);
            QCOMPARE(clicked.count(), disabled.contains(button->objectName()) ? 0 : 1);
        }
        // The search dialog once and nothing else: none of the other keys may have opened a
        // scripted dialog.
        QCOMPARE(modal.opened, QStringList{"FrmGoFind"});
        // Insert asks for the new member's name wherever its button is enabled, which is at the
        // full and the limited level. At the other three rows no prompt may appear.
        QCOMPARE(f.dialogs.inputPrompts.size(), level == "제한없음" || level == "기능제한" ? 1 : 0);
        QCOMPARE(f.dialogs.shown.size(), level == "제한없음" ? 1 : 0); // the member delete question
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), 1);                // answered with OK, not Yes
        QVERIFY(s.isHidden());                                            // Esc closed the screen
    }

    // The keys are handled per grid, so a grid that was not hooked up would swallow them whenever
    // it had the focus. Sending F2 to each grid in turn shows that they all reach the same button.
    void everyGridPassesItsKeys()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmCustomer s;
        QSignalSpy clicked(s.strip()->dayTicketButton(), &QPushButton::clicked);
        for (DbGrid *g : s.grids())
            QTest::keyClick(g, Qt::Key_F2);
        // One click for each grid of the screen. A grid added to grids() changes this number.
        QCOMPARE(clicked.count(), 7);
        // Moving keys stay the grid's own.
        QSignalSpy closed(s.strip()->closeButton(), &QPushButton::clicked);
        QTest::keyClick(s.memberGrid(), Qt::Key_Down);
        QTest::keyClick(s.memberGrid(), Qt::Key_Return);
        QCOMPARE(closed.count(), 0);
    }

    // Only the first of the two tables gets a row, so one screen shows both cases side by side:
    // the men's lockers exist, the women's do not. Creating is offered only while there are none,
    // resetting and paging only once there are some.
    void lockerButtonsFollowTheTables()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.exec("INSERT INTO Raca (RacaNo, Status) VALUES (1, 0)");
        TFrmCustomer s;
        s.ApplyRights();
        const LockerBoardTab *men = s.manLockers(), *women = s.womanLockers();
        QVERIFY(!men->createButton()->isEnabled());
        for (QPushButton *b : {men->resetButton(), men->firstPageButton(), men->previousPageButton(), men->nextPageButton()})
            QVERIFY(b->isEnabled());
        QVERIFY(women->createButton()->isEnabled());
        for (QPushButton *b : {women->resetButton(), women->firstPageButton(), women->previousPageButton(), women->nextPageButton()})
            QVERIFY(!b->isEnabled());
    }

    // The total must pass one thousand to show the separator: 1,230 plain members and the 6 rows
    // below make 1,236. Of those six, one period member and one coupon member count as current on
    // the fixture's day.
    void memberCounts()
    {
        DataFixture f;
        QVERIFY(f.start()); // today is 2026-12-17
        // One transaction for all the rows; without it SQLite would commit each of the 1,236
        // inserts on its own, which is far slower.
        Dm->Database.begin();
        for (int i = 0; i < 1230; ++i)
            Dm->Database.exec("INSERT INTO Gomast (Gono, Gubun) VALUES (?, '일반회원')", {QString::number(10000 + i)});
        // The dates sit right at the edges of 2026-12-17. A period ending that day still counts
        // and one ending the day before does not; one starting the day after has not begun. A
        // coupon needs both visits left and an expiry that has not passed.
        const char *rows[] = {
            "'기간회원', '2026-12-01', '2026-12-17', 0, NULL",  // counted
            "'기간회원', '2026-12-18', '2027-01-31', 0, NULL",  // not begun
            "'기간회원', '2026-11-01', '2026-12-16', 0, NULL",  // ended
            "'쿠폰회원', NULL, NULL, 3, '2026-12-17'",          // counted
            "'쿠폰회원', NULL, NULL, 0, '2027-12-31'",          // no visits left
            "'쿠폰회원', NULL, NULL, 5, '2026-12-16'"};         // expired
        for (const char *r : rows)
            Dm->Database.exec(QString("INSERT INTO Gomast (Gubun, StartDate, EndDate, Jancount, ExpireDate) VALUES (%1)").arg(r));
        Dm->Database.commit();
        TFrmCustomer s;
        QVERIFY(s.strip()->countsCheck()->isChecked());
        // Counted as the file is now, reading only the members counted: no statement walks
        // the whole table (at a million members each walk took over half a second).
        Dm->Database.exec("UPDATE Gomast SET Name = Name WHERE rowid = 1");
        // The tracing starts after the update above, so the steps of that statement are not in the
        // sum. The update writes each value back as it was and leaves the expected counts alone.
        int fullScanSteps = 0;
        // The profile callback runs as a statement finishes and gets the statement itself, from
        // which the full-scan steps are read. The last argument, 1, resets that counter, so a
        // prepared statement that runs again adds only its new steps. The callback is a plain C
        // function pointer, so the lambda can capture nothing and the sum travels through the
        // context pointer.
        sqlite3_trace_v2(
            Dm->Database.handle(), SQLITE_TRACE_PROFILE,
            [](unsigned, void *steps, void *st, void *) {
                *static_cast<int *>(steps) += sqlite3_stmt_status(static_cast<sqlite3_stmt *>(st), SQLITE_STMTSTATUS_FULLSCAN_STEP, 1);
                return 0;
            },
            &fullScanSteps);
        s.strip()->ShowMemberCounts();
        // The trace holds the address of a local variable, so it must be taken off before that
        // variable goes out of scope; a later statement would otherwise write to a dead address.
        sqlite3_trace_v2(Dm->Database.handle(), 0, nullptr, nullptr);
        QCOMPARE(fullScanSteps, 0);
        QCOMPARE(s.strip()->totalLabel()->text(), QStringLiteral("1,236"));
        QCOMPARE(s.strip()->periodLabel()->text(), QStringLiteral("1"));
        QCOMPARE(s.strip()->couponLabel()->text(), QStringLiteral("1"));
        // Unticking blanks the period and coupon counts and leaves the total. They become empty
        // and not 0, which would read as a real count.
        s.strip()->countsCheck()->click();
        QCOMPARE(s.strip()->totalLabel()->text(), QStringLiteral("1,236"));
        QCOMPARE(s.strip()->periodLabel()->text(), QString());
        QCOMPARE(s.strip()->couponLabel()->text(), QString());
    }

    // A stored width below 6 is treated like a missing one and gives 300. The rows sit on both
    // sides of that edge: 5 falls back to 300, 6 is taken as it is.
    void visitGridWidth_data()
    {
        QTest::addColumn<QString>("stored"); // "-": no key
        QTest::addColumn<int>("width");
        QTest::addRow("missing") << "-" << 300;
        QTest::addRow("0") << "0" << 300;
        QTest::addRow("5") << "5" << 300;
        QTest::addRow("6") << "6" << 6;
        QTest::addRow("420") << "420" << 420;
    }

    void visitGridWidth()
    {
        QFETCH(QString, stored);
        QFETCH(int, width);
        DataFixture f;
        QVERIFY(f.start());
        // Written before the screen is built, because the width is already expected right after
        // the constructor, before anything is shown.
        if (stored != "-")
            IniFile(IniFileName).writeString("VWidth", "0", stored);
        TFrmCustomer s;
        QCOMPARE(s.history()->visitGridWidth(), width);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        // The remembered number alone would not prove much; this is the width the grid really has
        // once the window is laid out.
        QCOMPARE(s.history()->visitGrid()->width(), width);
    }

    // Two screens in a row: the first changes its layout and is closed, the second must come up
    // the same way from the ini file alone. The inner block destroys the first before the file is
    // read, so nothing can be carried over in memory.
    void layoutsAreKept()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            TFrmCustomer s;
            QVERIFY(s.strip()->countsCheck()->isChecked()); // default
            QHeaderView *h = s.memberGrid()->horizontalHeader();
            const int nameCol = s.memberGrid()->dataModel()->columnOfField("Name");
            // moveSection takes positions on screen, while columnOfField gives the column of the
            // model, hence the step through visualIndex. The width below goes by the model's
            // column and needs no such step.
            h->moveSection(h->visualIndex(nameCol), 0);
            s.memberGrid()->setColumnWidth(nameCol, 177);
            QHeaderView *r = s.history()->registGrid()->horizontalHeader();
            r->moveSection(r->visualIndex(s.history()->registGrid()->dataModel()->columnOfField("PayGubun")), 0);
            s.strip()->countsCheck()->setChecked(false);
            // Emits the splitter's own signal as a drag to 250 would, without moving the handle.
            // The screen keeps the number it is told here.
            s.history()->splitter()->splitterMoved(250, 1);
            s.show();
            QTest::keyClick(s.memberGrid(), Qt::Key_Escape);
            QVERIFY(s.isHidden());
        }
        IniFile ini(IniFileName);
        // The unticked counts box is kept as 0. It was ticked by default above, so the value can
        // only come from the change made here.
        QCOMPARE(ini.readString("Cnt", "0"), QStringLiteral("0"));
        QCOMPARE(ini.readString("VWidth", "0"), QStringLiteral("250"));
        // With Name moved to the front, the member number that led before comes second.
        QVERIFY(ini.readString("CUST", "Columns").startsWith("Name;Gono;"));
        QVERIFY(ini.readString("PROREG", "Columns").startsWith("PayGubun;"));
        // Grids whose columns nobody touched are written as well, so each of these sections exists
        // after the first close.
        for (const char *section : {"SALES", "COUPONE", "TICKET", "LOCKER"})
            QVERIFY2(ini.sectionExists(section), section);
        // The visit grid has no column section; what is kept for it is its width, under VWidth.
        QVERIFY(!ini.sectionExists("VISIT"));

        TFrmCustomer s;
        QVERIFY(!s.strip()->countsCheck()->isChecked());
        // The restored box has to act as well as look unticked: a recount leaves the period count
        // empty.
        s.strip()->ShowMemberCounts();
        QCOMPARE(s.strip()->periodLabel()->text(), QString());
        QCOMPARE(s.history()->visitGridWidth(), 250);
        const int nameCol = s.memberGrid()->dataModel()->columnOfField("Name");
        QCOMPARE(s.memberGrid()->horizontalHeader()->visualIndex(nameCol), 0);
        QCOMPARE(s.memberGrid()->columnWidth(nameCol), 177);
        // The layout outlives changes of the rows.
        addRow(Dm->DbGomast, {{"Gono", "00009"}, {"Name", "새회원"}});
        QCOMPARE(s.memberGrid()->horizontalHeader()->visualIndex(nameCol), 0);
        QCOMPARE(s.memberGrid()->columnWidth(nameCol), 177);
    }

    // The table starts with one member, so 2 means that the new one was stored and 1 that it was
    // not.
    void newMember_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer"); // to the same-name question; 0: no question expected
        QTest::addColumn<int>("members");
        QTest::addRow("new name") << "이영희" << 0 << 2;
        QTest::addRow("same name, No") << "김철수" << int(Dlg::mrNo) << 1;
        QTest::addRow("same name, Yes") << "김철수" << int(Dlg::mrYes) << 2;
    }

    void newMember()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(int, members);
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Name", "김철수"}});
        // Starts from the other index, so that finding IName afterwards shows the command itself
        // switched it.
        Dm->DbGomast->setIndexName("IGono");
        TFrmCustomer s;
        // The answers are queued before the click because the prompts open inside btnInPutClick,
        // which returns only after they are answered.
        f.dialogs.answerInput(name);
        if (answer)
            f.dialogs.answer(answer);
        s.btnInPutClick();
        QCOMPARE(f.dialogs.inputPrompts, QStringList{"성명을 입력하세요"});
        if (answer)
            QCOMPARE(f.dialogs.lastText(), QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?"));
        else
            QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), members);
        QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IName"));
        QCOMPARE(s.strip()->totalLabel()->text(), QString::number(members));
        // The new number follows the highest one and keeps its five digits: after 00001 comes
        // 00002.
        if (members == 2)
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00002"));

        // A cancelled prompt does nothing at all.
        f.dialogs.answerInput(QString(), false);
        s.btnInPutClick();
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), members);
    }

    // One command deletes a visit or a whole member depending on the focus. The test goes through
    // the key, the button and the direct call, and sets the focus anew before each, since a wrong
    // focus would delete the wrong thing.
    void deleteByFocusedGrid()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Name", "김철수"}, {"Gubun", "쿠폰회원"}, {"Incount", 2}, {"Jancount", 1}});
        addRow(Dm->DbVisit, {{"Gono", "00001"}, {"InDate", "2026-12-16"}});
        TFrmCustomer s;
        showAndFocus(s, s.history()->visitGrid());

        f.dialogs.answer(Dlg::mrNo);
        QTest::keyClick(s.history()->visitGrid(), Qt::Key_Delete);
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("방문내역이 삭제됩니다.\r\r삭제 할까요?"));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Visit"), 1);

        f.dialogs.answer(Dlg::mrYes);
        s.history()->visitGrid()->setFocus();
        s.strip()->deleteButton()->click();
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Visit"), 0);
        // Deleting a visit takes it back from the member's totals as well: Incount goes from 2 to
        // 1 and the coupon visits left from 1 to 2. Removing only the Visit row would leave the
        // member one visit short.
        QCOMPARE(Dm->DbGomast->fieldByName("Incount").asInteger(), 1);
        QCOMPARE(Dm->DbGomast->fieldByName("Jancount").asInteger(), 2);

        // An empty grid asks nothing.
        f.dialogs.clear();
        s.history()->visitGrid()->setFocus();
        s.btnDeleteClick();
        QVERIFY(f.dialogs.shown.isEmpty());

        // The member grid deletes the member; a limited operator cannot.
        LoginUserLevel = "기능제한";
        // The buttons follow a changed level only after this call, so it has to come after each
        // assignment of LoginUserLevel.
        s.ApplyRights();
        s.memberGrid()->setFocus();
        QTest::keyClick(s.memberGrid(), Qt::Key_Delete);
        // Called directly, past the disabled button: the command must refuse by itself and not
        // even ask.
        s.btnDeleteClick();
        QVERIFY(f.dialogs.shown.isEmpty());
        LoginUserLevel = "제한없음";
        s.ApplyRights();
        f.dialogs.answer(Dlg::mrYes);
        s.memberGrid()->setFocus();
        s.btnDeleteClick();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("고객의 모든 자료가 삭제됩니다.\r\r삭제 할까요?"));
        QCOMPARE(sqlInt("SELECT COUNT(*) FROM Gomast"), 0);
        QCOMPARE(s.strip()->totalLabel()->text(), QStringLiteral("0"));
    }

    // The lowest level is not listed, as its edit button is disabled altogether.
    void editByFocusedGrid_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addRow("제한없음") << "제한없음";
        QTest::addRow("기능제한") << "기능제한";
    }

    // Edits a member, an enrolment and a coupon sale through the same command. The limited level
    // may open the member but with the start date locked, and is turned away from both kinds of
    // sale.
    void editByFocusedGrid()
    {
        QFETCH(QString, level);
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Name", "김철수"}});
        addRow(Dm->DbRegistry, {{"Gono", "00001"}, {"GDate", "2026-12-01"}});
        addRow(Dm->DbInout3, {{"Gono", "00001"}, {"GDate", "2026-12-01"}, {"Cnt", 10}});
        LoginUserLevel = level;
        const bool limited = level == "기능제한";
        TestSupport::ModalScript modal;
        // Filled in while the dialog is open and compared after it has closed. QCOMPARE leaves by
        // a bare return, which does not compile in a handler that returns a result.
        bool readOnly = false;
        DataSet::State state = DataSet::dsInactive;
        modal.on("FrmGoInput", [&](QDialog *d) {
            readOnly = static_cast<TFrmGoInput *>(d)->accountPage()->date("StartDate")->isReadOnly();
            state = static_cast<TFrmGoInput *>(d)->memberCursor()->state();
            d->reject();
            return QDialog::Rejected;
        });
        TFrmCustomer s;
        showAndFocus(s, s.memberGrid());
        s.strip()->editButton()->click();
        QCOMPARE(modal.opened, QStringList{"FrmGoInput"});
        QCOMPARE(state, DataSet::dsEdit);
        QCOMPARE(readOnly, limited);
        // The dialog was in edit state through its own cursor; the shared table must be back in
        // browse state once it is refused, or the grid would be left in the middle of an edit.
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);

        modal.on("FrmProRegistry", [](QDialog *d) {
            d->reject();
            return QDialog::Rejected;
        });
        modal.on("FrmRegistry2", [](QDialog *) { return QDialog::Rejected; });
        for (QWidget *g : {static_cast<QWidget *>(s.history()->registGrid()),
                           static_cast<QWidget *>(s.history()->couponGrid())}) {
            f.dialogs.clear();
            modal.opened.clear();
            // A grid on a page that is not in front cannot take the focus, so its page is brought
            // forward first.
            s.history()->salesTabs()->setCurrentWidget(g->parentWidget());
            g->setFocus();
            s.btnEditClick();
            // The messages were cleared at the top of the loop, so an empty text means that the
            // full level was told nothing.
            QCOMPARE(f.dialogs.lastText(), limited ? QStringLiteral("사용할 권한이 없습니다.") : QString());
            QCOMPARE(modal.opened.size(), limited ? 0 : 1);
            QCOMPARE(Dm->DbRegistry->state(), DataSet::dsBrowse);
            QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
        }
        QCOMPARE(modal.unexpected, QStringList());
    }

    // The member has two sales, expiring 2027-05-31 and 2027-03-01, and the second is edited.
    // Moved to 2027-01-15, the first sale still decides; moved to 2027-09-30, the edited one does.
    void editCouponSale_data()
    {
        QTest::addColumn<QString>("newExpiry");
        QTest::addColumn<QString>("memberExpiry");
        QTest::addRow("latest of all sales") << "2027-01-15" << "2027-05-31";
        QTest::addRow("this sale now the latest") << "2027-09-30" << "2027-09-30";
    }

    void editCouponSale()
    {
        QFETCH(QString, newExpiry);
        QFETCH(QString, memberExpiry);
        DataFixture f;
        QVERIFY(f.start());
        // The totals match the two sales below: 50,000 + 100,000 = 150,000 paid and 10 + 10 = 20
        // visits bought, with 12 still left.
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Gubun", "쿠폰회원"}, {"OutPay", 150000}, {"OutCount", 20},
                              {"JanCount", 12}, {"ExpireDate", "2027-05-31"}});
        addRow(Dm->DbInout3, {{"Gono", "00001"}, {"GDate", "2026-10-01"}, {"OutPay", 50000}, {"Cnt", 10},
                              {"ExpireDate", "2027-05-31"}});
        addRow(Dm->DbInout3, {{"Gono", "00001"}, {"GDate", "2026-12-01"}, {"OutPay", 100000}, {"Cnt", 10},
                              {"ExpireDate", "2027-03-01"}});
        TestSupport::ModalScript modal;
        modal.on("FrmRegistry2", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            // The check sits in a small void lambda of its own because QCOMPARE returns without a
            // value. A failure is recorded, but the handler carries on and the dialog still
            // closes.
            [&] { QCOMPARE(dlg->edtGDate->text(), QStringLiteral("2026-12-01")); }();
            [&] { QCOMPARE(dlg->edtExpireDate->text(), QStringLiteral("2027-03-01")); }();
            // The count and amount are set in the record under edit, the two dates in the dialog's
            // own fields, from which the command has to take them when it saves.
            Dm->DbInout3->fieldByName("Cnt").setAsInteger(8);
            Dm->DbInout3->fieldByName("OutPay").setAsFloat(90000);
            dlg->edtGDate->setText("2026-12-02");
            dlg->edtExpireDate->setText(newExpiry);
            return QDialog::Accepted;
        });
        TFrmCustomer s;
        showAndFocus(s, s.history()->couponGrid());
        s.btnEditClick();
        Table *m = Dm->DbGomast;
        // The totals move by the difference between old and new sale: 150,000 - 100,000 + 90,000 =
        // 140,000 paid, 20 - 10 + 8 = 18 bought, 12 - 10 + 8 = 10 left.
        QCOMPARE(m->fieldByName("OutPay").asFloat(), 140000.0);
        QCOMPARE(m->fieldByName("OutCount").asFloat(), 18.0);
        QCOMPARE(m->fieldByName("JanCount").asFloat(), 10.0);
        QCOMPARE(m->fieldByName("ExpireDate").asString(), memberExpiry);
        const auto row = Dm->Database.rows("SELECT GDate, GMonth, GWeek, GTime, ExpireDate, Cnt FROM Inout3 WHERE GDate = '2026-12-02'");
        // The sale is looked up by its new date; exactly one row there shows it was moved. Month
        // and weekday must have been worked out again, since nobody typed them: 2026-12-02 is a
        // Wednesday.
        QCOMPARE(row.size(), size_t(1));
        QCOMPARE(row[0], (QVariantList{"2026-12-02", "2026-12", "수", "10:00", newExpiry, 8}));
        QCOMPARE(Dm->DbInout3->state(), DataSet::dsBrowse);
    }

    // Another desk on the same file changed the coupon sale after this screen had shown it, and
    // checked the member in while the dialog was open: the member's totals move by the difference
    // to the row as stored, from the totals as stored.
    void editCouponSaleCountsTheRowAsStored()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Gubun", "쿠폰회원"}, {"OutPay", 150000}, {"OutCount", 20},
                              {"JanCount", 12}, {"ExpireDate", "2027-03-01"}});
        addRow(Dm->DbInout3, {{"Gono", "00001"}, {"GDate", "2026-12-01"}, {"OutPay", 100000}, {"Cnt", 10},
                              {"ExpireDate", "2027-03-01"}});
        // A second connection to the same file, so its writes reach the screen only when the
        // screen reads again.
        SqliteDb otherDesk;
        Engine::openDatabase(otherDesk, Engine::databaseFile(f.home.dataFolder()), false);
        TestSupport::ModalScript modal;
        modal.on("FrmRegistry2", [&](QDialog *d) {
            [&] { QCOMPARE(Dm->DbInout3->fieldByName("Cnt").asInteger(), 12); }(); // as stored now
            // Written while the dialog is open, which works only if the waiting dialog keeps no
            // write lock on the file.
            otherDesk.exec("UPDATE Gomast SET JanCount = JanCount - 1");
            Dm->DbInout3->fieldByName("Cnt").setAsInteger(8);
            Dm->DbInout3->fieldByName("OutPay").setAsFloat(90000);
            return QDialog::Accepted;
        });
        TFrmCustomer s;
        showAndFocus(s, s.history()->couponGrid());
        // The order matters: the screen has already read 10 visits for 100,000, and the file now
        // says 12 for 110,000. The edit that follows must not count from the older figures.
        otherDesk.exec("UPDATE Inout3 SET Cnt = 12, OutPay = 110000");
        otherDesk.exec("UPDATE Gomast SET OutPay = 160000, OutCount = 22, JanCount = 14");
        s.btnEditClick();
        QCOMPARE(modal.opened, QStringList{"FrmRegistry2"});
        // Stored before the edit: 160,000, 22 and 14, and the check-in makes that 13. The sale
        // goes from 110,000 and 12 to 90,000 and 8, so 20,000 and 4 come off: 140,000, 18 and 9.
        // Counting from the row as first shown would take off 2 visits instead of 4, and starting
        // from the 14 would lose the check-in.
        QCOMPARE(firstRow("SELECT OutPay, OutCount, JanCount FROM Gomast"), (QVariantList{140000.0, 18.0, 9.0}));
        QCOMPARE(firstRow("SELECT OutPay, Cnt FROM Inout3"), (QVariantList{90000.0, 8}));
        QCOMPARE(Dm->DbGomast->fieldByName("JanCount").asFloat(), 9.0); // the screen shows it as saved
    }

    // Each step builds on the file the one before it left, so the order of the picture kinds
    // matters: the refused ones are checked against the JPEG that was stored last.
    void photos()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"Name", "김철수"}});
        TFrmCustomer s;
        QImage picture(40, 50, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString bmp = f.home.file("face.bmp"), jpg = f.home.file("face.jpg"), png = f.home.file("face.png");
        QVERIFY(picture.save(bmp) && picture.save(jpg) && picture.save(png));
        // Opening for writing creates the empty file, and the temporary closes it at once.
        QFile(f.home.file("notes.txt")).open(QIODevice::WriteOnly);
        auto stored = [] { return Dm->DbGomast->fieldByName("imgpath").asString(); };
        // A file that cannot be opened gives an empty array, so a missing photo fails the
        // comparisons with real picture bytes.
        auto bytes = [](const QString &p) {
            QFile file(p);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };

        // A bitmap is stored as a JPEG under the member's number; the folder is made.
        f.dialogs.answerFile(bmp);
        s.details()->btnPhotoInClick();
        // Only the file name is stored, without its folder.
        QCOMPARE(stored(), QStringLiteral("00001.jpg"));
        // FF D8 are the first two bytes of every JPEG, so the bitmap was converted and not just
        // renamed.
        QVERIFY(bytes(ImagesPath + "00001.jpg").startsWith("\xFF\xD8"));
        QCOMPARE(TestSupport::fileMode(ImagesPath), 0700); // members' photos: owner only
        QCOMPARE(TestSupport::fileMode(ImagesPath + "00001.jpg"), 0600);
        QVERIFY(!s.details()->photo()->pixmap().isNull());
        // A JPEG is kept byte for byte.
        f.dialogs.answerFile(jpg);
        s.details()->btnPhotoInClick();
        // Saving the picture again would change its bytes, so equality shows that the file itself
        // was copied. It also replaces the photo stored before under the same name.
        QCOMPARE(bytes(ImagesPath + "00001.jpg"), bytes(jpg));
        // Another picture kind is shown but not kept; an unknown extension is an error.
        f.dialogs.answerFile(png);
        s.details()->btnPhotoInClick();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("파일을 형식이 BMP 또는 JPG 형식만 지원됩니다."));
        QCOMPARE(bytes(ImagesPath + "00001.jpg"), bytes(jpg));
        f.dialogs.answerFile(f.home.file("notes.txt"));
        s.details()->btnPhotoInClick();
        QCOMPARE(f.dialogs.shown.last().req.type, Dlg::Type::Error);
        QCOMPARE(stored(), QStringLiteral("00001.jpg"));

        // Deleting asks, then removes the file and the stored name.
        f.dialogs.answer(Dlg::mrYes);
        s.details()->btnPhotoDelClick();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("회원의 사진를 삭제합니다.\r\r삭제 할까요?"));
        // File and stored name must go together, or the member would point to a photo that no
        // longer exists.
        QVERIFY(!QFile::exists(ImagesPath + "00001.jpg"));
        QCOMPARE(stored(), QString());
        QVERIFY(s.details()->photo()->pixmap().isNull());
    }

    void photoOutsideTheImagesFolderIsIgnored_data()
    {
        QTest::addColumn<QString>("imgpath");
        // Three ways for a stored name to lead out of the folder. The absolute path is known only
        // once the fixture has its folder, so the row carries a marker that the test replaces.
        QTest::addRow("parent folder") << "../outside.jpg";
        QTest::addRow("absolute") << "@abs";
        QTest::addRow("link leading out") << "link.jpg";
    }

    void photoOutsideTheImagesFolderIsIgnored()
    {
        QFETCH(QString, imgpath);
        DataFixture f;
        QVERIFY(f.start());
        QVERIFY(QDir().mkpath(ImagesPath));
        const QString outside = QDir::cleanPath(ImagesPath + "../outside.jpg");
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // A real, readable picture: when nothing is shown later, the reason is where it lies and
        // not a broken file.
        QVERIFY(picture.save(outside));
        // The name of the link looks like any photo in the folder; only following it shows that it
        // ends outside.
        QVERIFY(QFile::link(outside, ImagesPath + "link.jpg"));
        if (imgpath == "@abs")
            imgpath = outside;
        addRow(Dm->DbGomast, {{"Gono", "00001"}, {"imgpath", imgpath}});
        TFrmCustomer s;
        s.details()->DsimgViewDataChange();
        QVERIFY(s.details()->photo()->pixmap().isNull());
        // Yes is the answer to any question from here on, so if the delete command did ask, it
        // would go ahead and the picture would be lost.
        f.dialogs.setDefaultAnswer(Dlg::mrYes);
        s.details()->btnPhotoDelClick();
        QVERIFY(f.dialogs.shown.isEmpty());
        QVERIFY(QFile::exists(outside));
        // Nor does deleting the member touch it.
        QVERIFY(MemberDelete::deleteMember(Dm->Database, Dm->DbGomast->bookmark(), ImagesPath));
        QVERIFY(QFile::exists(outside));
    }

    void rowColoursOfTheMemberGrid()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        // Sorted by number, so the grid's rows 0 to 3 are the members 1 to 4 in the order they are
        // added.
        g->setIndexName("IGono");
        addRow(g, {{"Gono", "1"}, {"Gubun", "일반회원"}});
        addRow(g, {{"Gono", "2"}, {"Gubun", "기간회원"}, {"StartDate", "2026-12-01"}, {"EndDate", "2026-12-31"}});
        addRow(g, {{"Gono", "3"}, {"Gubun", "기간회원"}, {"StartDate", "2026-12-01"}, {"EndDate", "2026-12-16"}});
        addRow(g, {{"Gono", "4"}, {"Gubun", "쿠폰회원"}, {"Jancount", 0}});
        TFrmCustomer s;
        auto *colours = qobject_cast<MemberRowDelegate *>(s.memberGrid()->itemDelegate());
        QVERIFY(colours);
        using K = MemberRowColor::Kind;
        // On the fixture's day, 2026-12-17, a plain member is blue and a period running to the
        // 31st is normal. A period that ended on the 16th is red, and so is a coupon with no
        // visits left.
        QCOMPARE(colours->kindOfRow(0), K::Blue);
        QCOMPARE(colours->kindOfRow(1), K::Normal);
        QCOMPARE(colours->kindOfRow(2), K::Red);
        QCOMPARE(colours->kindOfRow(3), K::Red);
    }

    void sortAndLog()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmCustomer s;
        // Name comes first and number second, so at least one of the two has to change the index,
        // whichever the screen started with.
        s.menuAction("SortName")->trigger();
        QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IName"));
        s.menuAction("SortGono")->trigger();
        QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IGono"));
        // The screen is never shown here, so isVisible would be false either way; isHidden tells
        // whether the log itself was put away.
        QVERIFY(s.details()->log()->isHidden());
        QTest::mouseClick(s.details()->nameLabel(), Qt::LeftButton);
        QVERIFY(!s.details()->log()->isHidden());
        QTest::mouseClick(s.details()->nameLabel(), Qt::LeftButton);
        QVERIFY(s.details()->log()->isHidden());
    }

    // The banners depend on two things, the firm's name matching the one in the ini file and the
    // width of the window. Each is tried with the other in its favour or the change made one at a
    // time.
    void banners()
    {
        DataFixture f;
        QVERIFY(f.start());
        IniFile(IniFileName).writeString("DEALER", "BrandName", "우리체육");
        IniFile(IniFileName).writeString("DEALER", "NoticeSite", "http://notice.test/");
        // SalerInfo is global, so it is kept here and put back at the end for the tests that
        // follow.
        const TSalerInfo saved = SalerInfo;
        SalerInfo.FSangho = "남의체육";
        TFrmCustomer s;
        QList<QUrl> opened;
        // Catches the addresses instead of starting a browser. The test then compares what would
        // have been opened.
        s.strip()->openUrl = [&](const QUrl &u) { opened << u; };
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.resize(1100, 739);
        QVERIFY(s.strip()->banner(1)->isHidden()); // another firm: left as designed
        SalerInfo.FSangho = "우리체육";
        // One pixel wider than before: setting the same size again would send no resize event, and
        // the new name would not be looked at.
        s.resize(1101, 739);
        for (QLabel *b : {s.strip()->banner(1), s.strip()->banner(2), s.strip()->banner(3)})
            QVERIFY(!b->isHidden() && b->isEnabled());
        QCOMPARE(coloursDrawn(s.strip()->banner(1)).size(), 2); // blinking
        QTest::mouseClick(s.strip()->banner(1), Qt::LeftButton);
        QTest::mouseClick(s.strip()->banner(3), Qt::LeftButton);
        // Each address is the site from the ini file with the banner's own page behind it. The
        // site ends in a slash, and no second one may appear.
        QCOMPARE(opened, (QList<QUrl>{QUrl("http://notice.test/notice/notice_List3_02.asp"),
                                      QUrl("http://notice.test/notice/notice_List3.asp")}));
        // The name still matches, so it is the width alone that hides the banners: 1101 is wide
        // enough, 1000 is not.
        s.resize(1000, 739);
        QVERIFY(s.strip()->banner(2)->isHidden() && !s.strip()->banner(2)->isEnabled());
        // grab() also draws a hidden widget, so one colour means that the blinking has really
        // stopped.
        QCOMPARE(coloursDrawn(s.strip()->banner(2)).size(), 1); // and still
        SalerInfo = saved;
    }

    void layoutOnScreen()
    {
        DataFixture f;
        QVERIFY(f.start());
        // One member of each kind, with a running and an ended period. The fourth is added last,
        // is the one the detail panel is expected to show, and gets the visit and enrolment rows
        // below.
        const char *people[][5] = {{"00001", "김철수", "일반회원", "", ""},
                                   {"00002", "이영희", "기간회원", "2026-12-01", "2027-02-28"},
                                   {"00003", "박민수", "기간회원", "2026-10-01", "2026-11-30"},
                                   {"00004", "최지은", "쿠폰회원", "", ""}};
        for (auto &p : people)
            addRow(Dm->DbGomast, {{"Gono", p[0]}, {"Name", p[1]}, {"Gubun", p[2]}, {"StartDate", p[3]}, {"EndDate", p[4]},
                                  {"HandPhone", "010-1234-5678"}, {"Juso11", "서울시 중구 세종대로 110"},
                                  {"OutPay", 350000}, {"MiPay", 50000}, {"Incount", 12}});
        addRow(Dm->DbVisit, {{"Gono", "00004"}, {"InDate", "2026-12-16"}, {"InTime", "07:30"}, {"InWeek", "수"}});
        addRow(Dm->DbRegistry, {{"Gono", "00004"}, {"GDate", "2026-12-01"}, {"ProgramName", "헬스 3개월"},
                                {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"}, {"Outpay", 270000}});
        TFrmCustomer s;
        // The screen has taken the width (its height stops at what its parts need) and its layout has
        // followed: the history is as high as the page control leaves it.
        const auto laidOut = [&s](int width) {
            return s.width() == width && s.history()->height() == s.pages()->height() - 415;
        };
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.FormActivate();
        // A maximised window would not keep the size asked for next, so it is set back to normal
        // first.
        s.showNormal();
        s.resize(1012, 739);
        // The window system may apply a new size late, so the check is repeated for a while before
        // it fails. Measuring straight after resize could catch the old layout.
        QTRY_VERIFY(laidOut(1012));
        QCOMPARE(s.pages()->currentIndex(), 0);
        QCOMPARE(s.focusWidget(), static_cast<QWidget *>(s.memberGrid()));
        // The strip and the detail panel keep their size; the history below takes what is left.
        const int strip = s.strip()->height(), detail = s.details()->width(), bottom = s.history()->height();
        QVERIFY(strip > 0 && detail > 0 && bottom > 0);
        s.resize(1212, 839);
        QTRY_VERIFY(laidOut(1212));
        QCOMPARE(s.strip()->height(), strip);
        QCOMPARE(s.details()->width(), detail);
        QVERIFY(s.history()->height() > bottom);
        // Back to the first size, so that the captions and the pictures below are checked at the
        // smaller width, where text is most likely to be cut off.
        s.resize(1012, 739);
        QTRY_VERIFY(laidOut(1012));
        // The space at the end belongs to the caption and is compared too.
        QCOMPARE(s.pages()->tabText(2), QStringLiteral("여성 라카 관리 "));
        QCOMPARE(s.details()->field("Name")->text(), QStringLiteral("최지은"));
        QCOMPARE(s.details()->field("OutPay")->text(), QStringLiteral("350,000"));
        // Every button caption fits its button.
        for (QPushButton *b : s.findChildren<QPushButton *>())
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(), qPrintable(b->objectName()));
        // Pictures are written only when this variable names a folder; a normal run skips them and
        // leaves nothing behind.
        const QString dir = qEnvironmentVariable("VANTOREL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QVERIFY(s.grab().save(dir + "/member-screen.png"));
            s.pages()->setCurrentIndex(1);
            QVERIFY(s.grab().save(dir + "/member-screen-lockers.png"));
        }
    }
};

// The test class is declared in this source file, so the moc output has to be included after it;
// without that include its Q_OBJECT code would be undefined at link time.
QTEST_MAIN(TestCustomer)
#include "tst_customer.moc"
