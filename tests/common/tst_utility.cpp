/*
 * Checks the shared helpers for resident numbers, dates, version text, processes, network routes,
 * seller details, the active window, backups, update settings and the temp folder. Pure functions
 * are fed from tables, where a slot ending in _data supplies the rows for its namesake. Helpers
 * that touch the system run against replaceable parts: a fake process list, an internet probe,
 * scripted message boxes, or a temporary home in which the program looks for its files. The fake
 * list and the probe are process-wide, so a test that installs one also takes it out again. Some
 * process tests use real children instead, to cover the actual listing and signalling.
 */
#include "common/CommonUtils.h"
#include "common/widgets/ActiveForm.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/ProcessService.h"
#include "TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {

// Lists a fixed set of processes and records what would have been ended.
class FakeProcesses : public ProcessService
{
public:
    // The object makes itself the process service for as long as it lives, and the destructor
    // clears the pointer so that none is left to a dead object. Two of these must not overlap,
    // since the first to go would also unhook the other.
    FakeProcesses() { ProcessService::setInstance(this); }
    ~FakeProcesses() override { ProcessService::setInstance(nullptr); }
    QList<Process> list;
    QList<qint64> ended;
    QList<Process> processes() const override { return list; }
    // Only notes the pid; the entry stays in the list and no real signal is sent, so the invented
    // pids cannot hit a real process.
    bool terminate(qint64 pid) override { ended << pid; return true; }
};

} // namespace

class TestUtility : public QObject
{
    Q_OBJECT
private slots:
    // A valid number has 14 characters once blanks are removed, with a separator in the seventh
    // place. The last digit is a check: the first twelve are weighted 2 to 9 and then 2 to 5,
    // summed, and the digit is (11 - sum mod 11) mod 10. For 900101-123456 the sum is 124, the
    // remainder 3 and the digit 8. The digit after the separator gives sex and century: 1 and 2
    // for the 1900s, 3 and 4 for the 2000s.
    void juminNo_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("sex");
        QTest::addColumn<int>("age");
        // The clock stands at 2026: age = 2026 - birth year + 1.
        QTest::addRow("man 1990") << "900101-1234568" << true << "1990-01-01" << "남" << 37;
        QTest::addRow("blanks anywhere") << " 9001 01 - 12345 68 " << true << "1990-01-01" << "남" << 37;
        QTest::addRow("any separator") << "900101x1234568" << true << "1990-01-01" << "남" << 37;
        // Covers the wrap of the check digit: the sum is 132, the remainder 0, and 11 becomes 1.
        QTest::addRow("woman 1990") << "900101-2234561" << true << "1990-01-01" << "여" << 37;
        QTest::addRow("man 2005") << "050315-3123457" << true << "2005-03-15" << "남" << 22;
        QTest::addRow("woman 2005, date not checked") << "051231-4123455" << true << "2005-12-31" << "여" << 22;
        QTest::addRow("wrong check digit") << "900101-1234567" << false << "" << "" << 0;
        QTest::addRow("13 characters") << "9001011234568" << false << "" << "" << 0;
        QTest::addRow("15 characters") << "900101-12345680" << false << "" << "" << 0;
        // The check digit 3 is right here (sum 239, remainder 8), so it is the 5 after the
        // separator alone that gets the number refused.
        QTest::addRow("foreign resident digit") << "880808-5123453" << false << "" << "" << 0;
        QTest::addRow("letter in a digit place") << "9001a1-1234568" << false << "" << "" << 0;
        // Unicode counts these characters as digits and QChar::isDigit accepts them, so the check
        // has to compare with '0' to '9' itself.
        QTest::addRow("full-width digits") << "９００１０１-１２３４５６８" << false << "" << "" << 0;
        QTest::addRow("empty") << "" << false << "" << "" << 0;
    }
    void juminNo()
    {
        QFETCH(QString, number);
        QFETCH(bool, valid);
        FakeClock clock;
        // The outputs start with leftovers, so a refused number must actively clear them to empty
        // text and 0.
        QString birth = "old", sex = "old";
        int age = 99;
        QCOMPARE(CheckJuminNo(number, birth, sex, age), valid);
        QTEST(birth, "birth");
        QTEST(sex, "sex");
        QTEST(age, "age");
    }

    void dateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addRow("plain") << "2024-01-05" << true;
        QTest::addRow("blanks around") << "  2024-01-05 " << true;
        // Blanks are dropped wherever they stand, not just at the ends; what remains must be
        // exactly yyyy-MM-dd and a day that exists.
        QTest::addRow("blanks inside") << "2024 -01- 05" << true;
        QTest::addRow("no such day") << "2024-02-30" << false;
        QTest::addRow("leap day") << "2024-02-29" << true;
        QTest::addRow("not a leap year") << "2023-02-29" << false;
        QTest::addRow("short form") << "2024-1-5" << false;
        QTest::addRow("other separator") << "2024/01/05" << false;
        QTest::addRow("trailing text") << "2024-01-05x" << false;
        QTest::addRow("month 13") << "2024-13-01" << false;
        QTest::addRow("empty") << "" << false;
    }
    void dateText()
    {
        QFETCH(QString, text);
        QTEST(IsDateText(text), "valid");
    }
    void dateToYmd()
    {
        QCOMPARE(DateToYmd(QDate(2024, 1, 5)), QStringLiteral("2024-01-05"));
        // An invalid date gives empty text rather than a made-up day.
        QCOMPARE(DateToYmd(QDate()), QString());
    }

    void versionText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("text");
        QTest::addRow("three parts") << "3.4.0" << "버전 : 3.4.0  빌드 : 0";
        // The fourth part is the build number. With three parts the build is shown as 0, while any
        // other count, or a part that is no number, gives the "unknown" text; an empty version
        // gives no text at all.
        QTest::addRow("four parts") << "1.2.3.45" << "버전 : 1.2.3  빌드 : 45";
        QTest::addRow("no version") << "" << "";
        QTest::addRow("not numbers") << "3.x" << "버전 : 알수없음";
        QTest::addRow("five parts") << "1.2.3.4.5" << "버전 : 알수없음";
    }
    void versionText()
    {
        QFETCH(QString, version);
        QTEST(VersionTextFor(version), "text");
    }
    void versionOfThisBuild()
    {
        QCOMPARE(GetVersionText(), VersionTextFor(QStringLiteral(VANTOREL_VERSION)));
        QVERIFY(GetVersionText().startsWith(QStringLiteral("버전 : ")));
    }

    void findsAndEndsARealProcess()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath("Brisquel");
        // A copy of sleep under the wanted name gives a real process that the search can find by
        // its executable name.
        QVERIFY(QFile::copy("/bin/sleep", exe));
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        QProcess child;
        child.start(exe, {"60"});
        QVERIFY(child.waitForStarted());

        // The search ignores case and the ".exe" ending, so "brisquel.exe" finds "Brisquel". With
        // false as the second argument the process is only looked for, which the next check
        // confirms.
        QVERIFY(FindProcess("brisquel.exe", false));
        QCOMPARE(child.state(), QProcess::Running);
        QVERIFY(!FindProcess("brisquel2.exe", false));

        QVERIFY(KillProcess("Brisquel.exe"));
        QVERIFY(child.waitForFinished(20000));
        // QProcess reports death by signal as CrashExit; a sleep that ran out its 60 seconds would
        // give NormalExit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit); // ended by a signal
        QVERIFY(!FindProcess("brisquel.exe", false));
    }
    // A program of the user's own named as the SMS program, one that does not even end on a
    // plain kill: the tests never see or end it (they see only what they started), while the
    // real program, which runs without that scope, does see it.
    void leavesTheUsersProgramsAlone()
    {
        QTemporaryDir dir;
        const QString exe = dir.filePath("Brisquel");
        QVERIFY(QFile::copy("/bin/sleep", exe));
        QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without the scope variable in its environment, the child looks like a program that was
        // not started by the tests.
        env.remove(kProcessScopeVariable);
        QProcess users;
        users.setProcessEnvironment(env);
        // An ignored signal stays ignored across exec.
        users.start("/bin/sh", {"-c", "trap '' TERM; exec \"$0\" 60", exe});
        QVERIFY(users.waitForStarted());
        // Lifts the scope from this process for a single listing and then puts it back. The pid
        // can be compared because exec replaces the shell without changing its process id.
        auto seenUnscoped = [&] {
            const QByteArray scope = qgetenv(kProcessScopeVariable);
            qunsetenv(kProcessScopeVariable);
            bool seen = false;
            for (const auto &p : ProcessService::instance().processes())
                seen = seen || (p.pid == users.processId() && p.exeName == "Brisquel");
            qputenv(kProcessScopeVariable, scope);
            return seen;
        };
        // Until the shell reaches exec the process still carries the shell's name, so the check is
        // repeated until the new name shows up.
        QTRY_VERIFY(seenUnscoped()); // started and named so

        QVERIFY(!FindProcess("brisquel.exe", false));
        QVERIFY(!KillProcess("Brisquel.exe"));
        // Going by pid must not get around the scope: terminate refuses a process that the list
        // would not show.
        QVERIFY(!ProcessService::instance().terminate(users.processId()));
        // A wait that times out shows that nothing has ended the program.
        QVERIFY(!users.waitForFinished(300));
        QCOMPARE(users.state(), QProcess::Running);
        // SIGKILL cannot be ignored, unlike the TERM trapped above, so the child does not outlive
        // the test.
        users.kill();
        QVERIFY(users.waitForFinished(5000));
    }
    void realListHoldsOnlyOurProcesses()
    {
        const auto list = ProcessService::instance().processes();
        bool self = false;
        for (const auto &p : list) {
            // A process may end between the listing and this look, and its /proc folder goes with
            // it; the owner is compared only while the folder is there.
            QFileInfo proc(QStringLiteral("/proc/%1").arg(p.pid));
            if (proc.exists())
                QCOMPARE(proc.ownerId(), uint(::getuid()));
            if (p.pid == ::getpid())
                self = p.exeName == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        }
        QVERIFY(self);
        // The program's own pid is listed but must be refused here, or a search for its own name
        // could end it.
        QVERIFY(!ProcessService::instance().terminate(::getpid()));
    }
    void everyMatchIsEnded()
    {
        FakeProcesses fake;
        // Three entries match in spite of case and ending. "Brisquelx" does not, because the whole
        // name has to be equal and not just its start.
        fake.list = {{11, "Brisquel"}, {12, "BRISQUEL.exe"}, {13, "Brisquelx"}, {14, "Vantorel"}, {15, "brisquel.EXE"}};
        QVERIFY(FindProcess("brisquel.exe", false));
        QVERIFY(fake.ended.isEmpty());
        QVERIFY(KillProcess("Brisquel.exe"));
        // Ending does not stop at the first hit: 11, 12 and 15 all get it, in list order.
        QCOMPARE(fake.ended, (QList<qint64>{11, 12, 15}));
        QVERIFY(!FindProcess("doriri.exe", false));
    }

    void defaultRoute_data()
    {
        QTest::addColumn<QByteArray>("v4");
        QTest::addColumn<QByteArray>("v6");
        QTest::addColumn<bool>("online");
        const QByteArray head = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
        // The texts have the layout of /proc/net/route. A default route has destination and mask
        // 00000000, and bit 1 of the flags says it is up: 0003 is up with a gateway, whereas 0002
        // in a later row has the gateway bit alone.
        QTest::addRow("ipv4 default") << head + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\n" << QByteArray() << true;
        // Addresses are hex in little-endian order, so 0002A8C0 is 192.168.2.0. That is a route to
        // the local net only and does not count as being online.
        QTest::addRow("only the local net") << head + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n" << QByteArray() << false;
        QTest::addRow("default route down") << head + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\n" << QByteArray() << false;
        QTest::addRow("nothing") << head << QByteArray() << false;
        const QByteArray zero(32, '0');
        // In the IPv6 table the flags are the second to last field. Here they are 00000003, up
        // with a gateway; the next row's 00200200 lacks the up bit, so its all-zero destination
        // does not count.
        QTest::addRow("ipv6 default") << head
            << zero + " 00 " + zero + " 00 fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n" << true;
        QTest::addRow("ipv6 unreachable") << head
            << zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n" << false;
    }
    void defaultRoute()
    {
        QFETCH(QByteArray, v4);
        QFETCH(QByteArray, v6);
        QTEST(HasDefaultRoute(v4, v6), "online");
    }

    void salerInfoWithoutFile()
    {
        TempHome home;
        TSalerInfo info;
        GetSalerInfo(info);
        QCOMPARE(info.FSangho, QStringLiteral("펠람시스템"));
        QCOMPARE(info.FNotice, QStringLiteral("(상담시간:평일09:00~18:00 국공일제외)"));
        QVERIFY(!info.FHomepage.isEmpty() && !info.FEmail.isEmpty() && !info.FTel.isEmpty());
        // Besides filling the argument, the call refreshes the global SalerInfo, so the two have
        // to agree.
        QCOMPARE(SalerInfo.FNotice, info.FNotice);
    }
    void salerInfoFromFile()
    {
        TempHome home;
        TSalerInfo defaults;
        GetSalerInfo(defaults);
        QFile f(home.file("SaleInfo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name is written in the Korean encoding of KorCodec, not UTF-8, and must come back as
        // the same text.
        f.write("[SalesInfo]\r\nName=" + KorCodec::encode(QStringLiteral("반토렐상사")) + "\r\nTel=031-111-2222\r\n");
        f.close();
        TSalerInfo info;
        GetSalerInfo(info);
        QCOMPARE(info.FSangho, QStringLiteral("반토렐상사"));
        QCOMPARE(info.FTel, QStringLiteral("031-111-2222"));
        // A key that the file leaves out keeps its built-in value, with the notice below as the
        // exception.
        QCOMPARE(info.FHomepage, defaults.FHomepage);
        QCOMPARE(info.FNotice, QString()); // with the file, no notice unless it gives one
        QCOMPARE(SalerInfo.FSangho, info.FSangho);
    }

    void activeFormIsOurLastActivatedWindow()
    {
        ScriptedDialogs dialogs;
        QWidget main, customer;
        main.setObjectName("FrmMain");
        customer.setObjectName("FrmCustomer");
        main.show();
        customer.show();
        customer.activateWindow();
        // Activation goes through the window system and takes effect later, so the test waits for
        // it before asking for the active form.
        QVERIFY(QTest::qWaitForWindowActive(&customer));
        // The function answers the negative question: false means that the named form is in front.
        // Object names are compared without regard to case.
        QVERIFY(!IsNotActiveForm("frmcustomer"));
        QVERIFY(IsNotActiveForm("FrmMain"));

        // Another program takes the desktop: our last window still counts.
        QApplicationPrivateDeactivate();
        QVERIFY(!IsNotActiveForm("FrmCustomer"));

        // A message box of ours in front: no form name matches.
        QMessageBox box(QMessageBox::Information, "t", "x", QMessageBox::Ok);
        box.show();
        box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        QVERIFY(IsNotActiveForm("FrmCustomer"));
        QVERIFY(IsNotActiveForm("FrmMain"));

        // The box goes away while we are in the background: back to the screen behind it.
        QApplicationPrivateDeactivate();
        box.hide();
        QVERIFY(!IsNotActiveForm("FrmCustomer"));

        // Hidden windows no longer count, even the one activated last, so no form is active after
        // this.
        customer.hide();
        main.hide();
        QVERIFY(IsNotActiveForm("FrmCustomer"));
        QVERIFY(IsNotActiveForm("FrmMain"));
    }

    void backupFileCopiesAndOverwrites()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + '/';
        QFile f(folder + "Vantorel");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        QVERIFY(BackupFile(folder, "Vantorel"));
        // Opening for write only truncates the file. The second backup must replace the first
        // copy, which QFile::copy alone would not do, as it refuses an existing target.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("newer");
        f.close();
        QVERIFY(BackupFile(folder, "Vantorel"));
        QFile copy(folder + "backup/Vantorel");
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("newer"));
        QCOMPARE(fileMode(folder + "backup"), 0700); // copies of members' data

        // The result only tells whether the backup folder could be had, so a caller cannot take
        // true as proof that a copy exists.
        QVERIFY(BackupFile(folder, "missing")); // a failed copy is not reported
        QVERIFY(!QFile::exists(folder + "backup/missing"));
    }
    void backupFolderThatCannotBeMade()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath("backup")); // a file where the folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!BackupFile(dir.path() + '/', "x"));
        QVERIFY(!BackupFile(dir.path() + "/no/such/", "x")); // only one level is created
    }

    void autoUpdateAsksOnce()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        const QString ini = home.file("Vantorel.ini");
        dialogs.answer(Dlg::mrNo);
        // The first call finds no setting and asks. A "no" is returned as -1 this one time but
        // stored as 0, so later calls give 0 without asking.
        QCOMPARE(GetAutoUpdate(ini), -1);
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastText(), QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"));
        QCOMPARE(dialogs.shown.last().req.buttons, int(Dlg::Yes | Dlg::No));
        QCOMPARE(IniFile(ini).readString("UPDATE", "AUTO"), QStringLiteral("0"));
        QCOMPARE(GetAutoUpdate(ini), 0);
        QCOMPARE(dialogs.shown.size(), 1);

        // Storing -1 puts the setting back to "not asked yet", so the question comes up again; a
        // "yes" is both returned and stored as 1.
        SetAutoUpdate(ini, -1);
        dialogs.answer(Dlg::mrYes);
        QCOMPARE(GetAutoUpdate(ini), 1);
        QCOMPARE(IniFile(ini).readInteger("UPDATE", "AUTO"), 1);
    }
    void updateCheckNeedsSwitchAndConnection()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        const QString ini = home.file("Vantorel.ini");
        bool online = false;
        // The probe replaces the real connection test and reads the local variable by reference,
        // so flipping online changes its answer at once.
        SetInternetProbe([&online] { return online; });
        dialogs.answer(Dlg::mrYes);
        QVERIFY(!NeedUpdateCheck(ini));        // offline, but the question was asked
        QCOMPARE(dialogs.shown.size(), 1);
        online = true;
        QVERIFY(NeedUpdateCheck(ini));
        SetAutoUpdate(ini, 0);
        QVERIFY(!NeedUpdateCheck(ini));
        // The lambda refers to a local that dies with this function, so the probe must not stay
        // installed.
        SetInternetProbe(nullptr);
    }

    void tempFolderIsPrivate()
    {
        TempHome home;
        QDir().mkpath(home.file("Temp"));
        // Opens an existing folder to everybody first, so the helper has to tighten it and not
        // merely create new ones correctly. Qt's flags are hex digits for owner, user, group and
        // other, unlike the octal modes below.
        QFile::setPermissions(home.file("Temp"), QFileDevice::Permissions(0x7777));
        const QString t = GetTempFolder();
        QCOMPARE(t, home.file("Temp") + '/');
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(home.file("Temp")).constData(), &st), 0);
        // The mask 07777 takes in the set-id and sticky bits, which Qt's permission flags do not
        // show.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }

private:
    // Takes the desktop away from every window of ours, as another program would.
    static void QApplicationPrivateDeactivate()
    {
        // setActiveWindow is marked deprecated, so the warning is off for that call alone. Events
        // are processed afterwards so that the focus change has been delivered before the caller
        // goes on.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(nullptr);
        QT_WARNING_POP
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestUtility)
#include "tst_utility.moc"
