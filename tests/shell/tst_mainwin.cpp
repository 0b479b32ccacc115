// The main window as the desk meets it: its menu and rights, first activation, closing with the
// automatic backup, the help and update commands, and the SMS program ended with it.
#include "common/AppPaths.h"
#include "shell/AutoBackupCheck.h"
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "common/IniFile.h"
#include "common/ProcessService.h"
#include "masterdata/uGloval.h"
#include "data/widgets/DbControls.h"
#include "shell/uMain.h"
#include "shell/uUser.h"
#include "masterdata/RegisterMasterdataScreens.h"
#include "members/RegisterMemberScreens.h"
#include "shell/RegisterShellScreens.h"
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

// Sees and ends only the processes it is given, so no real program of this user is touched.
class FakeProcesses : public ProcessService
{
public:
    // Installs itself as the process service for as long as it lives, and the destructor takes it
    // out again. Two of these alive at once would conflict, since the first one destroyed clears
    // the slot for both.
    FakeProcesses() { ProcessService::setInstance(this); }
    ~FakeProcesses() override { ProcessService::setInstance(nullptr); }
    QList<Process> running;
    // Ids in the order they were ended. Ending a process does not take it out of running, so a
    // later pass over the same list would find it again.
    QList<qint64> terminated;
    struct Start { QString program; QStringList args; QString workDir; };
    QList<Start> started;
    // Result handed back by start(). A failed start is still recorded in started, so a test that
    // checks a later success has to look at the last entry.
    bool startWorks = true;

    QList<Process> processes() const override { return running; }
    bool terminate(qint64 pid) override
    {
        terminated << pid;
        return true;
    }
    bool start(const QString &program, const QStringList &args, const QString &workDir) override
    {
        started.push_back({program, args, workDir});
        return startWorks;
    }
};

// One logged-in desk with its window. Tests set the stage on the members, act through the window,
// and read the results back from the fakes, the globals or the stored settings.
struct MainFixture
{
    DataFixture f;
    FakeProcesses procs;
    // Counts how often the automatic backup window would have opened; the hook set in start()
    // replaces the real window with this counter.
    int backupWindows = 0;
    // Held by pointer because the window may only be built once start() has put the hooks and the
    // log-in in place, and because some tests destroy or replace it midway.
    std::unique_ptr<TFrmMain> main;

    // Must succeed before a test touches main, which stays null when the data cannot be opened.
    // The probe, the backup hook and the log-in globals are all set before the window is
    // constructed, so its constructor already sees them.
    bool start()
    {
        if (!f.start())
            return false;
        SetInternetProbe([] { return false; });
        // The hook captures this, so the fixture must stay where it was built until the destructor
        // removes the hook.
        SetAutoBackupWindow([this](QWidget *) { ++backupWindows; });
        LoggedIn = true;
        LoginUserName = QStringLiteral("마스터");
        LoginUserLevel = QStringLiteral("제한없음");
        main = std::make_unique<TFrmMain>();
        return true;
    }
    ~MainFixture()
    {
        // The window goes first, while the process fake and the hooks are still installed: its
        // destructor looks for SMS programs to end, and that must reach the fake. Only then are
        // the globals put back for the next test.
        main.reset();
        SetAutoBackupWindow(nullptr);
        SetInternetProbe(nullptr);
        LoggedIn = false;
        LoginUserName.clear();
        LoginUserLevel.clear();
    }
    // Names of the enabled actions, submenu headings included. Separators are skipped because they
    // carry no rights.
    QSet<QString> enabledItems() const
    {
        QSet<QString> out;
        for (QAction *a : main->allMenuActions())
            if (!a->isSeparator() && a->isEnabled())
                out << a->objectName();
        return out;
    }
    QString setupText(const char *field)
    {
        // Reads the row again from the database, so the test sees what was stored and not a copy
        // loaded earlier.
        Dm->DbSetUp->refresh();
        Dm->DbSetUp->first();
        return Dm->DbSetUp->fieldByName(QString::fromUtf8(field)).asString();
    }
    // The leading :: in the body is needed: this method hides the free function of the same name,
    // and without it the call would look only at the method itself.
    void setSetup(const QString &backupDate, int backupChk)
    {
        ::setSetup({{"BackupDate", backupDate}, {"BackupChk", backupChk}});
    }
};

// The tag is the level of right an item needs: the higher the tag, the more sessions may use it.
// Tag 4 stays enabled even with nobody logged in, tag 3 needs any log-in, tag 2 the restricted
// level or better, and tag 1 the unrestricted level. These lists must agree with the tags in the
// caption table below.
const QStringList kTopMenus = {"menuManage", "menuProgram", "menuBasic", "menuReport", "menuData", "menuHelpTop"};
const QStringList kTag4Items = {"menuLogOff", "menuQuit", "menuAbout", "menuHelp", "menuUpdate",
                                "menuUtilDown", "menuZipcodeDown", "menuSoundDownload"};
const QStringList kTag3Items = {"menuCustomer", "menuManager"};
const QStringList kTag2Items = {"menuGoods", "menuDamdang", "menuZipcode", "menuBackup", "menuDataRebuild"};

// Joins the lists into one set, so comparisons ignore menu order.
QSet<QString> setOf(std::initializer_list<QStringList> lists)
{
    QSet<QString> s;
    for (const QStringList &l : lists)
        for (const QString &n : l)
            s << n;
    return s;
}

} // namespace

// Qt calls a test once for each row of its _data function, and the window tests build a new
// MainFixture inside the body, so every row starts from a new window and freshly set log-in
// globals.
class TestMainWin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once before the first test. Menu commands are later expected to open screens from
        // all three groups, so each group registers here.
        RegisterShellScreens();
        RegisterMasterdataScreens();
        RegisterMemberScreens();
    }

    void menuItemsCarryTheirCaptionsAndRights_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("tag");
        // An empty parent means the item sits directly on the menu bar. The submenu headings under
        // 보고서 have tag 1 themselves, so they are disabled along with their reports at the lower
        // levels.
        struct Row { const char *name, *parent, *caption; int tag; };
        const Row rows[] = {
            {"menuManage", "", "관     리", 4},
            {"menuCustomer", "menuManage", "회원 관리", 3},
            {"menuAccount", "menuManage", "금전 출납", 1},
            {"menuLogOff", "menuManage", "로그 오프", 4},
            {"menuQuit", "menuManage", "종  료", 4},
            {"menuProgram", "", "프로그램", 4},
            {"menuProInit", "menuProgram", "기초 항목", 1},
            {"menuProgItems", "menuProgram", "프로그램 등록", 1},
            {"menuTicket", "menuProgram", "일일 입장권", 1},
            {"menuBasic", "", "기초항목", 4},
            {"menuGoods", "menuBasic", "상품등록", 2},
            {"menuDamdang", "menuBasic", "트레이너 등록", 2},
            {"menuManager", "menuBasic", "관리자 등록", 3},
            {"menuZipcode", "menuBasic", "우편번호 등록", 2},
            {"menuSetup", "menuBasic", "기초설정", 1},
            {"menuUser", "menuBasic", "사용자", 1},
            {"menuReport", "", "보고서", 4},
            {"menuReportCustomer", "menuReport", "회원 관련", 1},
            {"menuNoneVisitList", "menuReportCustomer", "미방문 유효 회원 검색", 1},
            {"menuReportProgram", "menuReport", "프로그램 관련", 1},
            {"menuReportSales", "menuReport", "판매 관련", 1},
            {"menuReportVisit", "menuReport", "방문 관련", 1},
            {"menuReportLocker", "menuReport", "라카 관련", 1},
            {"menuPaySum", "menuReport", "일별 매출 합계", 1},
            {"menuData", "", "자료관리", 4},
            {"menuBackup", "menuData", "자료 백업", 2},
            {"menuDataRebuild", "menuData", "자료 정리", 2},
            {"menuRestore", "menuData", "자료 복구", 1},
            {"menuEventDay", "menuData", "금년생일 정리", 1},
            {"menuClearVisit", "menuData", "방문자료 삭제", 1},
            {"menuClearRegist", "menuData", "등록자료 삭제", 1},
            {"menuClearTicket", "menuData", "일일입장 삭제", 1},
            {"menuClearSalesList", "menuData", "판매자료 삭제", 1},
            {"menuClearCustomerPay", "menuData", "고객매출자료 삭제", 1},
            {"menuClearCustomerJuno", "menuData", "고객 주민등록번호 삭제", 1},
            {"MenuTel", "menuData", "전화번호 형식 정리", 1},
            {"menuHelpTop", "", "도움말", 4},
            {"menuAbout", "menuHelpTop", "About", 4},
            {"menuHelp", "menuHelpTop", "도움말", 4},
            {"menuUpdate", "menuHelpTop", "프로그램 업데이트", 4},
            {"menuUtilDown", "menuHelpTop", "유틸리티 다운로드", 4},
            {"menuZipcodeDown", "menuHelpTop", "우편번호 다운로드", 4},
            {"menuSoundDownload", "menuHelpTop", "음성 파일 다운로드", 4},
        };
        // The literals are UTF-8 bytes in the source and have to be converted explicitly to keep
        // the Korean captions intact. The item name doubles as the row name, so a failure points
        // at the item.
        for (const Row &r : rows)
            QTest::addRow("%s", r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.parent)
                                        << QString::fromUtf8(r.caption) << r.tag;
    }
    void menuItemsCarryTheirCaptionsAndRights()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(int, tag);
        MainFixture m;
        QVERIFY(m.start());
        QAction *a = m.main->menuItem(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(TFrmMain::tagOf(a), tag);
        // Looks only at the direct children of the expected parent, so an item that slipped one
        // level deeper or into another menu fails.
        const QList<QAction *> siblings =
            parent.isEmpty() ? m.main->MainMenu->actions() : m.main->menuItem(parent)->menu()->actions();
        QVERIFY(siblings.contains(a));
    }

    void menuHoldsEveryReportCommandOnceAndNoAccelerators()
    {
        MainFixture m;
        QVERIFY(m.start());
        QStringList reportNames;
        // A std::function and not a plain auto lambda, because the body calls itself for each
        // submenu. Headings are descended into but not collected; only real commands are counted.
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (!a->isSeparator())
                    reportNames << a->objectName();
            }
        };
        walk(m.main->menuItem("menuReport")->menu());
        QCOMPARE(reportNames.size(), 29);
        // The set drops repeated names, so an equal size proves that none of the 29 commands
        // appears twice.
        QCOMPARE(QSet<QString>(reportNames.begin(), reportNames.end()).size(), 29);
        for (QAction *a : m.main->allMenuActions()) {
            // In an action's text Qt takes & as the mark for an accelerator key, so no caption may
            // contain one.
            QVERIFY2(!a->text().contains('&'), qPrintable(a->text()));
            if (a->isSeparator())
                QCOMPARE(TFrmMain::tagOf(a), 0);
        }
    }

    void rightsFollowTheLevel_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("level");
        // The lowest tag that should stay enabled. With 2, the tags 2, 3 and 4 are enabled and tag
        // 1 is not. A level the program does not know gets 3, the same as minimal rights. Without
        // a log-in it is 4, even though the level text still says there is no restriction.
        QTest::addColumn<int>("minimum"); // 1: every item
        QTest::addRow("no restriction") << true << "제한없음" << 1;
        QTest::addRow("restricted functions") << true << "기능제한" << 2;
        QTest::addRow("minimal rights") << true << "최소권한" << 3;
        QTest::addRow("unknown level fails closed") << true << "관리자" << 3;
        QTest::addRow("empty level fails closed") << true << "" << 3;
        QTest::addRow("nobody logged in") << false << "제한없음" << 4;
    }
    void rightsFollowTheLevel()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, level);
        QFETCH(int, minimum);
        MainFixture m;
        QVERIFY(m.start());
        // Changed after the window was built, so the result must come from the ApplyMenuRights()
        // call below and not from the constructor.
        LoggedIn = loggedIn;
        LoginUserName = QStringLiteral("김철수");
        LoginUserLevel = level;
        m.main->ApplyMenuRights();
        QCOMPARE(m.main->panel(1)->text(), QStringLiteral("김철수"));
        QCOMPARE(m.main->panel(3)->text(), level);

        const QSet<QString> enabled = m.enabledItems();
        // The unrestricted case is checked action by action, because the name lists above leave
        // out the tag 1 items and could not form the expected set.
        if (minimum == 1) {
            for (QAction *a : m.main->allMenuActions())
                if (!a->isSeparator())
                    QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
            return;
        }
        // Builds the expected set from the top down: 4 keeps just the headings and tag 4 items, 3
        // adds tag 3, and 2 adds tag 2 as well. Comparing whole sets catches an item wrongly
        // enabled as well as one wrongly disabled.
        QSet<QString> expected = setOf({kTopMenus, kTag4Items});
        if (minimum <= 3)
            expected += setOf({kTag3Items});
        if (minimum <= 2)
            expected += setOf({kTag2Items});
        QCOMPARE(enabled, expected);
    }

    void cancelledLogOffLeavesOnlyTheItemsEverySessionMayUse()
    {
        MainFixture m;
        QVERIFY(m.start());
        m.main->ApplyMenuRights();
        TestSupport::ModalScript script;
        // The script answers the modal dialog in the user's place; without an answer the trigger
        // below would sit waiting inside the dialog.
        script.on("FrmLogIn", [](QDialog *) { return int(QDialog::Rejected); });
        m.main->menuItem("menuLogOff")->trigger();
        QCOMPARE(script.opened, QStringList{"FrmLogIn"});
        // The old session has to end even though the new log-in was cancelled; otherwise the
        // previous operator's rights would live on.
        QVERIFY(!LoggedIn);
        QCOMPARE(m.enabledItems(), setOf({kTopMenus, kTag4Items}));
    }

    void firstActivationWithoutLogInClosesTheWindow()
    {
        MainFixture m;
        QVERIFY(m.start());
        LoggedIn = false;
        m.main->show();
        // Activation and the close that follows need the event loop, so this polls instead of
        // checking once right after show().
        QTRY_VERIFY(!m.main->isVisible());
        QCOMPARE(m.backupWindows, 0);
        // The close of a session that never logged in must not leave a last-run stamp.
        QVERIFY(!IniFile(IniFileName).sectionExists("LastExec"));
    }

    void firstActivationFillsCaptionStatusAndPicture()
    {
        MainFixture m;
        QVERIFY(m.start());
        Dm->Database.exec("INSERT INTO User (Sangho) VALUES (?)", {QStringLiteral("바디핏 휘트니스")});
        // The row was inserted by SQL behind the dataset's back, so the dataset has to reload and
        // move to it before the caption can show the name.
        Dm->DbUser->refresh();
        Dm->DbUser->first();
        IniFile sale(AppPaths::homeFile("SaleInfo.ini"));
        sale.writeString("SalesInfo", "Name", QStringLiteral("한빛소프트"));
        sale.writeString("SalesInfo", "Tel", "02-123-4567");
        QDir().mkpath(AppPaths::homeFile("pic"));
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::blue);
        QVERIFY(img.save(AppPaths::homeFile("pic/main.jpg")));
        // Lowered after start() to show that activation applies the rights again: 금전 출납 with tag 1
        // ends up disabled, 회원 관리 with tag 3 enabled.
        LoginUserLevel = QStringLiteral("최소권한");

        // The picture drawn in the middle of the window: the centre's own (blue, as a JPEG keeps
        // it) after activation.
        auto blueInTheMiddle = [&] {
            const QImage shown = m.main->Image->grab().toImage();
            // Only the centre pixel is read, with some tolerance, since JPEG is lossy and pure
            // blue may come back slightly off.
            const QColor c = shown.pixelColor(shown.rect().center());
            return c.blue() > 240 && c.red() < 16 && c.green() < 16;
        };
        // Checked before activation too, so the blue seen afterwards can only come from the
        // picture loaded by it.
        QVERIFY(!blueInTheMiddle());
        m.main->FormActivate();
        QVERIFY(blueInTheMiddle());
        QCOMPARE(m.main->windowTitle(), QStringLiteral("바디핏 휘트니스"));
        QCOMPARE(m.main->panel(0)->text(), QStringLiteral("관리자"));
        QCOMPARE(m.main->panel(5)->text(), QStringLiteral("한빛소프트 ☎ 02-123-4567"));
        QCOMPARE(m.main->panel(6)->text(), GetVersionText());
        QCOMPARE(m.main->panel(7)->text(), QStringLiteral(" 데이터 경로:") + DataPath);
        QVERIFY(!m.main->menuItem("menuAccount")->isEnabled());
        QVERIFY(m.main->menuItem("menuCustomer")->isEnabled());
        QVERIFY(m.main->windowState() & Qt::WindowMaximized);
    }

    void autoBackupDue_data()
    {
        // A backup is due when the distance in days between the stored date and today reaches the
        // setting, in either direction. From 2026-12-17 to 2027-01-02 is 14 days to the end of the
        // month plus 2, so 16 reaches 16; 2026-12-19 is 2 days off and misses 3. A setting of 0 is
        // reached by any distance.
        QTest::addColumn<QString>("backupDate");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("due");
        // Today is 2026-12-17.
        QTest::addRow("0 days: every close") << "2026-12-17" << 0 << true;
        QTest::addRow("empty date counts as today, 0 days") << "" << 0 << true;
        QTest::addRow("empty date counts as today, 1 day") << "" << 1 << false;
        QTest::addRow("3 days, two days ago") << "2026-12-15" << 3 << false;
        QTest::addRow("3 days, three days ago") << "2026-12-14" << 3 << true;
        QTest::addRow("3 days, across the year") << "2027-01-02" << 16 << true;
        QTest::addRow("future date counts by distance") << "2026-12-20" << 3 << true;
        QTest::addRow("future date not far enough") << "2026-12-19" << 3 << false;
        // A date that cannot be read leads to a backup rather than to none, however long the
        // interval is.
        QTest::addRow("unreadable date is due") << "17.12.2026" << 30 << true;
    }
    void autoBackupDue()
    {
        QFETCH(QString, backupDate);
        QFETCH(int, days);
        QFETCH(bool, due);
        // Today is passed in, so this check needs neither a window nor a clock.
        QCOMPARE(AutoBackupDue(backupDate, days, QDate(2026, 12, 17)), due);
    }

    void closingStampsAndBacksUpOnlyWithAnOperator()
    {
        MainFixture m;
        QVERIFY(m.start());
        // From 2026-12-10 to the 17th is exactly 7 days, so the first close is just due.
        m.setSetup("2026-12-10", 7);
        m.main->close();
        QCOMPARE(m.backupWindows, 1);
        // The close moves the backup date forward to today; that is what keeps the second close
        // below from being due.
        QCOMPARE(m.setupText("BackupDate"), QStringLiteral("2026-12-17"));
        IniFile ini(IniFileName);
        QCOMPARE(ini.readString("LastExec", "0"), QStringLiteral("2026-12-17"));

        // The next close the same day is not due; after a cancelled log-in nothing is written.
        m.main->close();
        QCOMPARE(m.backupWindows, 1);
        // 19 days after the last backup, so this close would be due under the 7-day setting. Only
        // the missing operator stops it, and both stored dates must stay as they were.
        m.f.clock.setDate(QDate(2027, 1, 5));
        LoggedIn = false;
        m.main->close();
        QCOMPARE(m.backupWindows, 1);
        QCOMPARE(m.setupText("BackupDate"), QStringLiteral("2026-12-17"));
        QCOMPARE(IniFile(IniFileName).readString("LastExec", "0"), QStringLiteral("2026-12-17"));
    }

    // Another desk on the same data folder closed earlier today and backed up: this desk's close
    // reads the settings as stored and does not back up again.
    void closingAfterAnotherDesksBackupIsNotDue()
    {
        MainFixture m;
        QVERIFY(m.start());
        m.setSetup("2026-12-10", 7);
        {
            // A separate connection stands for the other desk. The inner block closes it before
            // the window closes, so it holds nothing open on the data file.
            SqliteDb other;
            other.open(Dm->Database.path());
            // exec() reports the rows changed; 1 confirms that the settings row really was
            // updated. A copy of the settings read earlier would still say 2026-12-10, and the
            // close would then wrongly be due.
            QCOMPARE(other.exec("UPDATE Setup SET BackupDate = '2026-12-17'"), 1);
        }
        m.main->close();
        QCOMPARE(m.backupWindows, 0);
        QCOMPARE(m.setupText("BackupDate"), QStringLiteral("2026-12-17"));
    }

    void destroyingTheWindowEndsEverySmsProgram()
    {
        MainFixture m;
        QVERIFY(m.start());
        // The name is matched whole, ignoring case and an .exe ending: 11 and 13 match, while
        // Brisquel2 only begins the same way and must survive, as must the main program's own
        // name.
        m.procs.running = {{11, "Brisquel"}, {12, "Vantorel"}, {13, "brisquel.exe"}, {14, "Brisquel2"}};
        m.main.reset();
        // The extra parentheses keep the comma in the list from being read as another macro
        // argument.
        QCOMPARE(m.procs.terminated, (QList<qint64>{11, 13}));

        // A second copy that ends at start leaves them alone.
        m.procs.terminated.clear();
        m.main.reset(new TFrmMain);
        // The fake still lists the same processes, so an empty result can only come from this
        // switch.
        m.main->setEndSmsProgramOnDestroy(false);
        m.main.reset();
        QVERIFY(m.procs.terminated.isEmpty());
    }

    void updateUtilityStartsAndEndsTheDesk()
    {
        MainFixture m;
        QVERIFY(m.start());
        m.main->show();
        m.main->FormActivate();
        // Missing: the download is offered; No keeps everything as it was.
        m.f.dialogs.answer(Dlg::mrNo);
        m.main->menuItem("menuUpdate")->trigger();
        QCOMPARE(m.f.dialogs.lastText(), QStringLiteral("업데이트 유틸리티가 없습니다.\r\r유틸리티를 다운로드 할까요?"));
        QVERIFY(m.main->isVisible());
        QVERIFY(LoggedIn);

        // An empty file is enough: the program only has to exist, and the start goes to the fake.
        QFile util(AppPaths::homeFile("doriri.exe"));
        QVERIFY(util.open(QIODevice::WriteOnly));
        util.close();
        // A utility that cannot start leaves the desk open and says so.
        m.procs.startWorks = false;
        m.main->menuItem("menuUpdate")->trigger();
        QVERIFY(LoggedIn);
        QVERIFY(m.main->isVisible());
        // One dialog was the download offer, the second is the message about the failed start.
        QCOMPARE(m.f.dialogs.shown.size(), 2);

        m.procs.startWorks = true;
        m.main->menuItem("menuUpdate")->trigger();
        // The failed attempt was recorded as well, so the successful one is the last entry.
        QCOMPARE(m.procs.started.last().program, AppPaths::homeFile("doriri.exe"));
        QCOMPARE(m.procs.started.last().workDir, AppPaths::home());
        // The log-in is dropped as part of the update, so the close runs as one without an
        // operator and neither stamps nor backs up. The desk is gone while the utility works.
        QVERIFY(!LoggedIn);
        QVERIFY(!m.main->isVisible());
        QCOMPARE(m.backupWindows, 0); // no stamp, no backup
        QVERIFY(!IniFile(IniFileName).sectionExists("LastExec"));
    }

    void helpFileOpensOrIsOffered()
    {
        MainFixture m;
        QVERIFY(m.start());
        m.f.dialogs.answer(Dlg::mrNo);
        m.main->menuItem("menuHelp")->trigger();
        QCOMPARE(m.f.dialogs.lastText(), QStringLiteral("도움말 파일이 없습니다. \r다운로드 할까요?"));
        QCOMPARE(m.f.dialogs.shown.last().req.buttons, Dlg::Yes | Dlg::No);
        QVERIFY(m.procs.started.isEmpty());

        QFile help(AppPaths::homeFile("vantorel.chm"));
        QVERIFY(help.open(QIODevice::WriteOnly));
        help.close();
        m.main->menuItem("menuHelp")->trigger();
        QCOMPARE(m.procs.started.size(), 1);
        // The help file travels as an argument, so it is opened by a program and not started
        // itself.
        QCOMPARE(m.procs.started[0].args, QStringList{AppPaths::homeFile("vantorel.chm")});
        // Still the one question from the first attempt: with the file in place nothing is asked.
        QCOMPARE(m.f.dialogs.shown.size(), 1);
    }

    // Yes on the question about a missing help file or utility opens its download window.
    void missingFilesOfferTheirDownloadWindows()
    {
        MainFixture m;
        QVERIFY(m.start());
        TestSupport::ModalScript script;
        // The handlers are registered under the names with the leading T, while opened lists the
        // windows without it.
        script.on("TFrmHelpDown", [](QDialog *) { return int(QDialog::Rejected); });
        script.on("TFrmDownload", [](QDialog *) { return int(QDialog::Rejected); });
        m.f.dialogs.answer(Dlg::mrYes);
        m.main->menuItem("menuHelp")->trigger();
        m.f.dialogs.answer(Dlg::mrYes);
        m.main->menuItem("menuUpdate")->trigger();
        // Checks the order too: each missing file has to lead to its own window, help first and
        // then the utility.
        QCOMPARE(script.opened, QStringList({"FrmHelpDown", "FrmDownload"}));
        QVERIFY(LoggedIn);
    }

    // A new data file has no business name yet: the program's own name stands in the caption,
    // and a name given under 사용자 shows at once.
    void captionFollowsTheBusinessName_data()
    {
        QTest::addColumn<QString>("stored"); // "-": no row at all
        QTest::addRow("no business row") << "-";
        QTest::addRow("empty name") << "";
        QTest::addRow("blanks only") << "   ";
    }
    void captionFollowsTheBusinessName()
    {
        QFETCH(QString, stored);
        MainFixture m;
        QVERIFY(m.start());
        // Clears the table first, so the "-" row tests a table with no record and the others
        // exactly one.
        Dm->Database.exec("DELETE FROM User");
        if (stored != QLatin1String("-"))
            Dm->Database.exec("INSERT INTO User (Sangho) VALUES (?)", {stored});
        Dm->DbUser->refresh();
        Dm->DbUser->first();
        m.main->FormActivate();
        // No row, an empty name and a name of blanks all have to fall back to the same caption.
        QCOMPARE(m.main->windowTitle(), QStringLiteral("반토렐"));

        TestSupport::ModalScript script;
        // Works the dialog as a user would, typing the name and pressing OK, and passes on the
        // dialog's own result so the caller sees a real acceptance. The cast relies on this
        // handler being called for FrmUser alone.
        script.on(QStringLiteral("FrmUser"), [](QDialog *d) {
            auto *user = static_cast<TFrmUser *>(d);
            TestSupport::retype(user->edSangho, QStringLiteral("바디핏 휘트니스"));
            user->btnOk->click();
            return d->result();
        });
        m.main->menuItem("menuUser")->trigger();
        QCOMPARE(script.opened, QStringList{"FrmUser"});
        // FormActivate() is not called again, so the menu command itself must bring the caption up
        // to date.
        QCOMPARE(m.main->windowTitle(), QStringLiteral("바디핏 휘트니스"));
    }

    void menuOpensItsScreensOwnedByTheWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("screen");
        QTest::addRow("회원 관리") << "menuCustomer" << "TFrmCustomer";
        QTest::addRow("기초 항목") << "menuProInit" << "TFrmProgramInit";
        QTest::addRow("프로그램 등록") << "menuProgItems" << "TFrmProgram";
        QTest::addRow("관리자 등록") << "menuManager" << "TFrmUserList";
        QTest::addRow("자료 정리") << "menuDataRebuild" << "TFrmDataRebuild";
        QTest::addRow("금년생일 정리") << "menuEventDay" << "TFrmBirthDayCalcu";
        QTest::addRow("유틸리티 다운로드") << "menuUtilDown" << "TFrmDownload";
        QTest::addRow("우편번호 다운로드") << "menuZipcodeDown" << "TFrmZipcodeDownload";
        QTest::addRow("음성 파일 다운로드") << "menuSoundDownload" << "TFrmSoundDownload";
    }
    void menuOpensItsScreensOwnedByTheWindow()
    {
        QFETCH(QString, item);
        QFETCH(QString, screen);
        MainFixture m;
        QVERIFY(m.start());
        TestSupport::ModalScript script;
        // Noted inside the handler, while the dialog is sure to exist; it may already be destroyed
        // when trigger() returns.
        QWidget *owner = nullptr;
        script.on(screen, [&](QDialog *d) {
            owner = d->parentWidget();
            return int(QDialog::Rejected);
        });
        m.main->menuItem(item)->trigger();
        QCOMPARE(script.opened.size(), 1);
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(',')));
        // With the main window as parent, the screen stays in front of it and cannot outlive it.
        QCOMPARE(owner, m.main.get());
    }

    void secondStartBringsTheWindowBack()
    {
        MainFixture m;
        QVERIFY(m.start());
        // Activation maximizes the window, which gives bringToFront() a state to return to.
        // Minimizing adds its flag beside the maximized one, so only the minimized flag may be
        // dropped; a plain return to normal size would fail the last check.
        m.main->FormActivate();
        m.main->show();
        m.main->showMinimized();
        m.main->bringToFront();
        QVERIFY(!(m.main->windowState() & Qt::WindowMinimized));
        QVERIFY(m.main->windowState() & Qt::WindowMaximized);
    }
};

// Creates the application object that widgets need and runs the private slots. The moc file
// included below it is required because a Q_OBJECT class is declared in a .cpp and not in a
// header.
QTEST_MAIN(TestMainWin)
#include "tst_mainwin.moc"
