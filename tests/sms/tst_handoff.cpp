// The desk's hand-off and the SMS program as real processes over the real channel: starting it,
// finding it running, one copy per user, and every way the hand-off can fail.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "common/CustList.h"
#include "common/IniFile.h"
#include "common/ProcessService.h"
#include "common/SingleInstance.h"
#include "common/ssSimpleIPC.h"
#include "sms/handoff/uVoSmsConst.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace TestSupport;

namespace {
// Starts programs for real and remembers them, so that each test ends exactly what it started.
class RecordingService : public ProcessService
{
public:
    // Real launches the program, Fail reports that it couldn't be started, and Silent reports
    // success without launching anything, which looks to the caller like a program that never
    // answers.
    enum class Mode { Real, Fail, Silent };
    Mode mode = Mode::Real;
    // Holds just the processes really launched, while starts below also records requests that
    // failed or were swallowed.
    QList<qint64> pids;
    QList<QStringList> starts;

    // The arguments are noted before the mode is looked at, so a test can count attempts in all
    // three modes.
    bool start(const QString &program, const QStringList &args, const QString &workDir) override
    {
        starts << args;
        if (mode == Mode::Fail)
            return false;
        if (mode == Mode::Silent)
            return true;
        qint64 pid = 0;
        // A detached process has no QProcess object to end it, so its pid is kept for cleanup().
        if (!QProcess::startDetached(program, args, workDir, &pid))
            return false;
        pids << pid;
        return true;
    }
};

// Signal 0 delivers nothing and just tells whether the process can be signalled. A child that has
// ended but hasn't been reaped still counts as alive.
bool alive(qint64 pid) { return ::kill(pid_t(pid), 0) == 0; }
} // namespace

// Runs the hand-off from the desk's side and watches the started program from outside, through the
// journal its gateway libraries write and through its process state. init() gives each test its
// own home, runtime folder and settings and puts the recording service in place of the usual one;
// the started programs inherit the environment set there. A send either starts the program or
// reaches a running copy over the channel, and the recorded starts tell which. cleanup() ends the
// processes before it takes their folders away.
class TestHandOff : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ScopedEnv> m_runtime;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    // Lives as long as the test object, since ProcessService is given a pointer to it. init()
    // resets it by assignment, so its address stays the same.
    RecordingService m_ps;
    // Programs a test starts itself, without the service. cleanup() ends and deletes them.
    QList<QProcess *> m_direct;

    QString journalPath() const { return m_home->file(QStringLiteral("journal.txt")); }
    QStringList journal() const
    {
        QFile f(journalPath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Reads the file anew on each try, because another process is writing it. The line must match
    // in full and be there at least count times; after 15 seconds the result is false.
    bool waitForJournal(const QString &line, int count = 1) const
    {
        return QTest::qWaitFor([&] { return journal().count(line) >= count; }, 15000);
    }
    static QString brisquel() { return builtProgram(QStringLiteral("bin/Brisquel")); }

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // Lock and socket go by this folder. Pointing it at the test's home keeps a copy of the
        // program that already runs on this machine from being found.
        m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", m_home->path().toUtf8());
        // Set in this process so that the started programs inherit it and write to the journal
        // read here.
        qputenv("DARIQ_STANDIN_JOURNAL", journalPath().toUtf8());
        IniFile ini(m_home->file(QStringLiteral("brisquel.ini")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariq.so")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("MmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariqms.so")));
        // The update check of the started program must not leave this machine.
        IniFile(m_home->file(QStringLiteral("Vantorel.ini"))).writeString(QStringLiteral("SERVER"), QStringLiteral("Update"), QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::LocalHttpServer::closedPort()));
        m_dlg = std::make_unique<ScriptedDialogs>();
        m_ps = RecordingService();
        // From here on a send's request to start the program goes to the recording service, until
        // cleanup() takes it out again.
        ProcessService::setInstance(&m_ps);
        TSendSms::setProgramFolder(QFileInfo(brisquel()).absolutePath());
        // Generous, because a real program has to come up and answer; failures() shortens it.
        TSendSms::setStartWaitMs(15000);
    }
    // Order matters here: signal the processes, wait until they have gone, and only then remove
    // the home they write to.
    void cleanup()
    {
        QList<qint64> pids = m_ps.pids;
        for (QProcess *p : std::as_const(m_direct))
            pids << p->processId();
        // A QProcess that has ended reports pid 0, and kill() with 0 would signal the test's own
        // process group.
        for (qint64 pid : pids)
            if (pid > 0 && alive(pid))
                ::kill(pid_t(pid), SIGTERM);
        // Waits with the event loop running, which lets QProcess notice its ended children. A
        // process that outlasts 5 seconds doesn't hold up the rest.
        for (qint64 pid : pids)
            (void)QTest::qWaitFor([pid] { return pid <= 0 || !alive(pid); }, 5000);
        for (QProcess *p : std::as_const(m_direct)) {
            p->waitForFinished(5000);
            delete p;
        }
        m_direct.clear();
        // Must not be left pointing at the recorder, which goes away with this test object.
        ProcessService::setInstance(nullptr);
        TSendSms::setProgramFolder(QString());
        m_dlg.reset();
        m_runtime.reset();
        m_home.reset();
    }

    // An empty list is refused before anything has happened: one message, no start, and no list
    // file left behind.
    void emptyListSendsNothing()
    {
        TSendSms s(nullptr);
        QVERIFY(!s.SendBulkSms());
        QCOMPARE(m_dlg->lastText(), QStringLiteral("발송할 고객이 없습니다."));
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
        QVERIFY(m_ps.starts.isEmpty());
        QVERIFY(!QFile::exists(CustList::defaultPath()));
    }

    // Three sends in a row against one program: the first starts it, the second finds it running,
    // and the third makes it change windows. The recorded starts must stay at one throughout.
    void listStartsTheProgramThenReachesItRunning()
    {
        const QList<CustList::Row> rows = {listRow(QStringLiteral("홍길동"), QStringLiteral("010-2345-6789")),
                                           listRow(QStringLiteral("김철수"), QStringLiteral("010-1111-2222"))};
        {
            TSendSms s(nullptr);
            s.FMemTable = rows;
            QVERIFY(s.SendBulkSms());
        }
        // The argument selects the window: 2 for the group, 1 for a single recipient as in the
        // next test.
        QCOMPARE(m_ps.starts, (QList<QStringList>{{"2"}}));
        QVERIFY(m_dlg->shown.isEmpty());
        QFile list(CustList::defaultPath());
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), CustList::encode(rows));
        // Takes the owner's read and write bits away and expects nothing to be left, so a list of
        // customers readable by group or others fails here. Qt reports the owner and the current
        // user separately, hence the four flags.
        QCOMPARE(list.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // The group window opened in the started program and bound the SMS library.
        QVERIFY(waitForJournal(QStringLiteral("load\tsms")));

        // Running: no second start, the list goes straight over the channel.
        {
            TSendSms s(nullptr);
            s.FMemTable = rows;
            QVERIFY(s.SendBulkSms());
        }
        QCOMPARE(m_ps.starts.size(), qsizetype(1));
        // One recipient makes it drop the group window for the single one, which binds both libraries.
        {
            TSendSms s(nullptr);
            QVERIFY(s.SendOneceSms(QStringLiteral("고객"), QStringLiteral("010-2345-6789")));
        }
        QCOMPARE(m_ps.starts.size(), qsizetype(1));
        // The group window binds just the SMS library, so this line shows that the single window
        // has opened.
        QVERIFY(waitForJournal(QStringLiteral("load\tmms")));
        // Still the process from the first send: the windows changed inside it.
        QVERIFY(alive(m_ps.pids.value(0)));
    }

    void oneRecipientStartsTheProgramWithOne()
    {
        TSendSms s(nullptr);
        QVERIFY(s.SendCustNoBarcode(QStringLiteral("홍길동"), QStringLiteral("010-2345-6789"), QStringLiteral("펠람헬스"),
                                    QStringLiteral("02-123-4567")));
        QCOMPARE(m_ps.starts, (QList<QStringList>{{"1"}}));
        // The count is taken as soon as the MMS line is there, so it also relies on the SMS
        // library having been bound before it.
        QVERIFY(waitForJournal(QStringLiteral("load\tmms")));
        // "1" opens no group window: the only SMS binding is the single window's.
        QCOMPARE(journal().count(QStringLiteral("load\tsms")), 1);
    }

    // The mode travels as an int, which spares registering the enum as a metatype for QFETCH;
    // failures() casts it back.
    void failures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("programThere");
        QTest::addColumn<QString>("text");
        QTest::addRow("program missing") << int(RecordingService::Mode::Real) << false
                                         << "문자 전송 프로그램(Brisquel)이 설치되어 있지 않습니다.\r\n프로그램을 다시 설치하세요.";
        QTest::addRow("start fails") << int(RecordingService::Mode::Fail) << true << "문자 전송 프로그램을 시작할 수 없습니다.";
        QTest::addRow("never answers") << int(RecordingService::Mode::Silent) << true
                                       << "문자 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요.";
    }
    void failures()
    {
        QFETCH(int, mode);
        QFETCH(bool, programThere);
        QFETCH(QString, text);
        m_ps.mode = RecordingService::Mode(mode);
        // The home holds no program, so the search there comes up empty.
        if (!programThere)
            TSendSms::setProgramFolder(m_home->path());
        // Replaces the 15 seconds from init(). The row that never answers waits this long in full,
        // and the 5 second limit below proves that the setting is obeyed.
        TSendSms::setStartWaitMs(300);
        TSendSms s(nullptr);
        QElapsedTimer t;
        t.start();
        QVERIFY(!s.SendOneceSms(QStringLiteral("고객"), QStringLiteral("010-2345-6789")));
        QVERIFY(t.elapsed() < 5000);
        QCOMPARE(m_dlg->lastText(), text);
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
        // A missing program is noticed before a start is tried, so nothing is recorded. The other
        // two rows fail after one attempt.
        QCOMPARE(m_ps.starts.size(), qsizetype(programThere ? 1 : 0));
    }

    void onlyOneCopyRuns()
    {
        auto *first = new QProcess;
        // Noted before the start, so cleanup() still ends the program if a check below leaves the
        // test early.
        m_direct << first;
        first->start(brisquel(), {});
        QVERIFY(first->waitForStarted(10000));
        // Without an argument the group window opens by itself.
        QVERIFY(waitForJournal(QStringLiteral("load\tsms")));
        // The journal line shows that the window is up, not that the channel answers. The probe
        // makes sure of that before the second copy comes looking for it.
        TssSimpleIPC probe;
        probe.setIPCName(QStringLiteral("Brisquel"));
        QVERIFY(probe.waitForPeer(10000));

        auto *second = new QProcess;
        m_direct << second;
        second->start(brisquel(), {QStringLiteral("2")});
        // The second copy has to end by itself, with code 0: finding another one running isn't an
        // error.
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        // Still one binding, so the second copy opened no window of its own before it left.
        QCOMPARE(journal().count(QStringLiteral("load\tsms")), 1);
    }

    // Without a runtime folder the lock and the socket go into a folder of the user's own:
    // nothing of the program lies directly in the temp folder, a lock another user put there
    // first does not stop it, and a second start still finds the first.
    void startsWithoutARuntimeFolder()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Copies the present environment, which carries the journal path from init(). The runtime
        // folder from there comes along too and has to be taken out.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), tmp.path());
        QString planted;
        // Giving a file to another owner needs root. For other users planted stays empty, the rest
        // of the test runs the same, and the loop at the end skips nothing.
        if (::geteuid() == 0) {
            // The lock's name as this program would give it, in the shared folder, pointing at
            // a live process and owned by someone else.
            {
                // The lock's path is worked out from the environment, so the variables are changed
                // just for this block. Of the result only the file name is used, placed directly
                // in the temp folder.
                TestSupport::ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
                TestSupport::ScopedEnv tmpdir("TMPDIR", QFile::encodeName(tmp.path()));
                planted = tmp.filePath(QFileInfo(SingleInstance(QStringLiteral("메세지전송모듈")).lockFilePath()).fileName());
            }
            QFile f(planted);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("%1\n%2\n\n").arg(::getpid()).arg(QCoreApplication::applicationFilePath()).toUtf8());
            f.close();
            // The test runs as user 0 at this point, so this id makes the file somebody else's.
            QCOMPARE(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0);
        }

        auto *first = new QProcess;
        m_direct << first;
        first->setProcessEnvironment(env);
        first->start(brisquel(), {});
        QVERIFY(first->waitForStarted(10000));
        QVERIFY2(waitForJournal(QStringLiteral("load\tsms")), qPrintable(QString::number(first->exitCode())));

        auto *second = new QProcess;
        m_direct << second;
        second->setProcessEnvironment(env);
        second->start(brisquel(), {QStringLiteral("2")});
        QVERIFY(second->waitForFinished(10000));
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(journal().count(QStringLiteral("load\tsms")), 1);

        // Hidden and System are needed to see everything: without them dot files and sockets would
        // be missing from the listing and a stray one would go unnoticed.
        for (const QFileInfo &fi : QDir(tmp.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (fi.filePath() == planted)
                continue;
            // lstat looks at the entry itself, so a symbolic link to a proper folder doesn't pass
            // as one.
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(fi.filePath()).constData(), &st), 0);
            // What the program left must be a folder of this user with mode 0700 exactly; 0755,
            // for instance, would let others look inside and fails.
            QVERIFY2(S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700, qPrintable(fi.fileName()));
        }
    }
};

QTEST_MAIN(TestHandOff)
#include "tst_handoff.moc"
