// Start-up as a user meets it: the real program, its splash, one copy per user, packing.
#include "LocalHttpServer.h"
#include "DeskStart.h"
#include "OtherProgramLock.h"
#include "data/EngineServices.h"
#include "common/IniFile.h"
#include "common/KorFont.h"
#include "common/SingleInstance.h"
#include "shell/uDataRebuild.h"
#include "shell/uSplash.h"
#include "common/AppPaths.h"
#include "common/CryptoUtils.h"
#include "masterdata/uGloval.h"
#include "data/SqliteDb.h"
#include "shell/StartUp.h"
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using TestSupport::fileDigest;

// A complete data folder in the home folder, made by a start of the data layer and closed again.
static QString makeDataFile(const QString &dataFolder)
{
    DataFixture f0;
    if (!f0.start())
        return {};
    f0.dm.reset();
    Dm = nullptr;
    Schema::clearDataPath();
    QString made = Engine::databaseFile(f0.home.dataFolder());
    QDir().mkpath(dataFolder);
    QString file = Engine::databaseFile(dataFolder);
    QFile::remove(file);
    // The settings of a folder that was used before: nothing is left to upgrade.
    IniFile(QDir(dataFolder).absoluteFilePath("../Vantorel.ini")).writeInteger("VerInfo", "Ver", Schema::kCurrentVersion);
    return QFile::copy(made, file) ? file : QString();
}

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    // Files the start must refuse: a clear message naming the file, the program ends without
    // crashing and the file keeps every byte.
    void unusableDataFilesEndTheStartUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail"); // part of the message's detail
        QTest::addRow("damaged root page of a table") << "damaged page" << "데이터 파일이 손상되었습니다.";
        QTest::addRow("malformed schema") << "malformed schema" << "데이터 파일이 손상되었습니다.";
        QTest::addRow("foreign file with a Setup table") << "foreign" << "이 프로그램의 자료가 아닙니다";
        QTest::addRow("read-only file") << "read-only file" << "읽기 전용";
        QTest::addRow("read-only data folder") << "read-only folder" << "데이터 폴더에 쓸 수 없습니다";
    }
    void unusableDataFilesEndTheStartUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        TestSupport::TempHome home;
        QString file;
        if (kind == "foreign") {
            QDir().mkpath(home.dataFolder());
            file = Engine::databaseFile(home.dataFolder());
            SqliteDb db;
            db.open(file, SqliteDb::OpenMode::ReadWriteCreate);
            db.execScript("CREATE TABLE Setup (id INTEGER, theme TEXT); CREATE TABLE songs (title TEXT);"
                          "INSERT INTO Setup VALUES (1, 'dark');");
        } else {
            file = makeDataFile(home.dataFolder());
            QVERIFY(!file.isEmpty());
        }
        SqliteDb holder; // the other program holding the lock
        std::unique_ptr<TestSupport::WriteProtect> protect;
        if (kind == "damaged page") {
            int root = 0, pageSize = 0;
            {
                SqliteDb db;
                db.open(file);
                root = db.scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'Gomast'").toInt();
                pageSize = db.scalar("PRAGMA page_size").toInt();
            }
            QVERIFY(root > 1);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(qint64(root - 1) * pageSize);
            f.write(QByteArray(pageSize, '\xA5'));
        } else if (kind == "malformed schema") {
            SqliteDb db;
            db.open(file);
            db.execScript("PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = 'CREATE TABLE Gomast (' WHERE name = 'Gomast';");
        } else if (kind == "read-only file") {
            protect = std::make_unique<TestSupport::WriteProtect>(file);
        } else if (kind == "read-only folder") {
            protect = std::make_unique<TestSupport::WriteProtect>(home.dataFolder());
        }
        if (protect)
            QVERIFY(protect->ok());
        const QByteArray before = fileDigest(file);

        TestSupport::FakeClock clock;
        TestSupport::ScriptedDialogs dialogs;
        TestSupport::ModalScript modals; // a log-in dialog here would be a failure
        QTimer guard; // never hang on a failure
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        guard.start(20000);
        const int code = RunVantorel(*qApp);
        QVERIFY(code != 0);
        QVERIFY(code != 99);
        QVERIFY2(modals.opened.isEmpty(), qPrintable(modals.opened.join(',')));
        QCOMPARE(dialogs.shown.size(), 1);
        const QString text = dialogs.lastText();
        QVERIFY2(text.contains(file), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("데이터 파일을 사용할 수 없")), qPrintable(text));
        QVERIFY2(text.contains(detail), qPrintable(text));
        QVERIFY2(!text.contains("SELECT") && !text.contains("malformed"), qPrintable(text)); // statements go to the log
        QVERIFY(!Dm);
        holder.close();
        protect.reset();
        QCOMPARE(fileDigest(file), before);
        QVERIFY(!QFile::exists(file + "-journal"));
    }

    // Another program holds the data file while the desk starts: the desk says so in Korean,
    // and once the other program has let go, trying again starts the desk.
    void busyFileOffersToTryAgain_data()
    {
        QTest::addColumn<QString>("lock"); // how the other program holds the file
        QTest::addColumn<bool>("again");   // the user's answer
        QTest::addRow("nobody may read, tried again") << "exclusive" << true;
        QTest::addRow("a write in progress, tried again") << "write" << true;
        QTest::addRow("nobody may read, cancelled") << "exclusive" << false;
        QTest::addRow("a write in progress, cancelled") << "write" << false;
    }
    void busyFileOffersToTryAgain()
    {
        QFETCH(QString, lock);
        QFETCH(bool, again);
        DataFixture f;
        QVERIFY(f.start());
        addMember();
        f.dm.reset();
        Dm = nullptr;
        Schema::clearDataPath();
        const QString file = Engine::databaseFile(f.home.dataFolder());

        TestSupport::OtherProgramLock other(file, lock);
        QVERIFY(other.holding());
        const QString busy = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.\r\n") + file;
        f.dialogs.onMessage = [&](const Dlg::Request &r) {
            if (!r.text.startsWith(busy) || !again)
                return int(Dlg::mrCancel);
            other.release();
            return int(Dlg::mrRetry);
        };
        const TestSupport::StartOutcome out = TestSupport::startTheDesk(f);
        other.release();

        QCOMPARE(out.messages.size(), 1);
        QVERIFY2(out.messages[0].startsWith(busy) && !out.messages[0].contains("locked"), qPrintable(out.messages[0]));
        QCOMPARE(f.dialogs.shown[0].req.buttons, int(Dlg::Retry | Dlg::Cancel));
        QCOMPARE(out.reachedLogIn, again);
        QCOMPARE(out.code == 0, again);
        SqliteDb db;
        db.open(file);
        QCOMPARE(db.scalar("SELECT group_concat(Gono) FROM Gomast").toString(), QStringLiteral("00001"));
    }

    // A file of the version before, whose index of visits by member and date lacks the count:
    // the first start makes it again over every visit, with the splash saying that the file is
    // being converted and painted all the while; a later start has nothing to say.
    void conversionShowsOnTheSplash()
    {
        DataFixture f;
        QVERIFY(f.start());
        Dm->Database.execScript(
            "DROP INDEX Visit_IGono_InDate;"
            "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 300000) "
            "INSERT INTO Visit (Gono, InDate, Incount) SELECT printf('%05d', k % 5000), date('2020-01-01', '+' || (k % 2000) || ' days'), 1 FROM n;"
            "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC);");
        f.dm.reset();
        Dm = nullptr;
        Schema::clearDataPath();

        QStringList seen; // what the splash said each time events ran
        QImage shown;      // the splash as it was painted while it said so
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *splash = qobject_cast<TFrmSplash *>(w); splash && splash->isVisible()) {
                    seen << splash->status();
                    if (shown.isNull() && splash->status().contains(QStringLiteral("변환")))
                        shown = splash->grab().toImage();
                }
        });
        look.start();
        TestSupport::StartOutcome out = TestSupport::startTheDesk(f);
        QVERIFY2(out.messages.isEmpty(), qPrintable(out.messages.join('\n')));
        QVERIFY(out.reachedLogIn);
        const QString converting = QStringLiteral("데이터 파일을 새 형식으로 변환하고 있습니다.\n잠시만 기다려 주십시오.");
        // Said, and events ran again while the index was being made.
        QVERIFY2(seen.count(converting) >= 2, qPrintable(seen.join('|')));
        // The words stand alone on their band: nothing of the picture (its version line) shows
        // through beside them, each row of the band one colour outside the text.
        QVERIFY(!shown.isNull());
        const QRect band(0, shown.height() - 52, shown.width(), 52);
        const QRect words = QFontMetrics(KorFont::gulim(10))
                                .boundingRect(band.adjusted(8, 2, -8, -2), Qt::AlignCenter | Qt::TextWordWrap, converting)
                                .adjusted(-2, -2, 2, 2);
        int stray = 0;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = 0; x < band.width(); ++x)
                if (!words.contains(x, y) && shown.pixel(x, y) != shown.pixel(0, y))
                    ++stray;
        QCOMPARE(stray, 0);
        SqliteDb db;
        db.open(Engine::databaseFile(f.home.dataFolder()));
        QCOMPARE(db.scalar("SELECT group_concat(name) FROM pragma_index_info('Visit_IGono_InDate')").toString(),
                 QStringLiteral("Gono,InDate,Incount"));
        db.close();

        seen.clear();
        out = TestSupport::startTheDesk(f);
        QVERIFY(out.reachedLogIn);
        QVERIFY(!seen.isEmpty());
        QVERIFY2(!seen.contains(converting), qPrintable(seen.join('|')));
    }

    void secondStartBringsTheFirstForward()
    {
        TestSupport::TempHome home;
        QString exe = TestSupport::builtProgram("bin/Vantorel");
        QVERIFY2(QFile::exists(exe), qPrintable(exe));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTOREL_HOME", home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // Each test run has its own runtime folder, so copies of other runs do not meet.
        QDir().mkpath(home.file("run"));
        QFile::setPermissions(home.file("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", home.file("run"));
        TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", home.file("run").toUtf8());

        // Nobody logs in here: the first copy waits at its log-in dialog (the main window is
        // not shown before a log-in), and that is the window a second start brings forward.
        // The log-in's clock and update steps only ever reach 127.0.0.1 from this home.
        IniFile ini(home.file("Vantorel.ini"));
        ini.writeString("SERVER", "Time", "127.0.0.1");
        const quint16 closed = TestSupport::LocalHttpServer::closedPort();
        ini.writeInteger("SERVER", "TimePort", closed);
        ini.writeString("SERVER", "Update", QStringLiteral("http://127.0.0.1:%1").arg(closed));
        ini.writeString("SERVER", "Download", QStringLiteral("http://127.0.0.1:%1").arg(closed));
        ini.writeInteger("UPDATE", "AUTO", 0);

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(exe, {});
        QVERIFY(first.waitForStarted());
        SingleInstance probe(QStringLiteral("반토렐"));
        auto listening = [&] {
            QLocalSocket s;
            s.connectToServer(probe.serverName());
            return s.waitForConnected(100);
        };
        QTRY_VERIFY_WITH_TIMEOUT(listening(), 20000);
        QVERIFY(QFile::exists(home.file("Data/KestrumII.sqlite")));

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(exe, {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 0);
        // It does not end without a word.
        const QByteArray said = second.readAllStandardError();
        QVERIFY2(said.contains("already runs: it was asked to come to the front"), said.constData());
        QByteArray err;
        QTRY_VERIFY2_WITH_TIMEOUT((err += first.readAllStandardError()).contains("brought to the front (FrmLogIn)"),
                                  err.constData(), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        first.waitForFinished(5000);
    }

    // A second desk set up as the README says: a home folder of its own whose alias.ini names the
    // first desk's data folder. Both desks run at once and work on one set of members; the second
    // makes no data folder of its own and finds the photos beside the shared data folder.
    void secondDeskWorksOnTheFirstDesksData()
    {
        TestSupport::TempHome first;
        DataFixture second; // its home is the current one from here on
        const QString exe = TestSupport::builtProgram("bin/Vantorel");
        const QString peer = TestSupport::builtProgram("tests/shell/shell_desk_peer");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VANTOREL_HOME", first.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // The first desk's own lock folder: a desk on another PC never meets its one-copy lock.
        QDir().mkpath(first.file("run"));
        QFile::setPermissions(first.file("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert("XDG_RUNTIME_DIR", first.file("run"));
        IniFile ini(first.file("Vantorel.ini"));
        ini.writeString("SERVER", "Time", "127.0.0.1");
        const quint16 closed = TestSupport::LocalHttpServer::closedPort();
        ini.writeInteger("SERVER", "TimePort", closed);
        ini.writeString("SERVER", "Update", QStringLiteral("http://127.0.0.1:%1").arg(closed));
        ini.writeString("SERVER", "Download", QStringLiteral("http://127.0.0.1:%1").arg(closed));
        ini.writeInteger("UPDATE", "AUTO", 0);

        QProcess firstDesk;
        firstDesk.setProcessEnvironment(env);
        firstDesk.start(exe, {});
        QVERIFY(firstDesk.waitForStarted());
        {
            TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", first.file("run").toUtf8());
            SingleInstance probe(QStringLiteral("반토렐"));
            auto atLogIn = [&] {
                QLocalSocket s;
                s.connectToServer(probe.serverName());
                return s.waitForConnected(100);
            };
            QTRY_VERIFY_WITH_TIMEOUT(atLogIn(), 20000);
        }
        // A member written on the first desk's side, through its own home folder.
        auto runPeer = [&](const QStringList &args) {
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(peer, args);
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                return QString::fromUtf8("failed: " + p.readAllStandardError());
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        };
        QCOMPARE(runPeer({"add", "1"}), QStringLiteral("added 1"));

        // The second desk: only the file the README names, written by hand.
        {
            QFile alias(second.home.file("alias.ini"));
            QVERIFY(alias.open(QIODevice::WriteOnly));
            alias.write("[KestrumII]\nPATH=" + QFile::encodeName(first.dataFolder()) + "\n");
        }
        QString sawData, sawImages;
        QStringList sawMembers;
        const auto out = TestSupport::startTheDesk(second, [&] {
            sawData = DataPath;
            sawImages = ImagesPath;
            sawMembers = columnValues(QStringLiteral("SELECT Gono FROM Gomast ORDER BY Gono"));
            addMember({{"Gono", "00007"}, {"Name", "둘째데스크"}});
        });
        QVERIFY2(out.reachedLogIn, qPrintable(out.messages.join('|')));
        QVERIFY2(out.messages.isEmpty(), qPrintable(out.messages.join('|')));
        QCOMPARE(sawData, first.dataFolder());
        QCOMPARE(sawImages, first.file("Images/"));
        QCOMPARE(sawMembers, QStringList{"90001"});
        QVERIFY(!QFileInfo::exists(second.home.dataFolder()));

        // The first desk's side sees the second desk's member, and the first desk still runs.
        QCOMPARE(runPeer({"members"}), QStringLiteral("members 00007 90001"));
        QCOMPARE(firstDesk.state(), QProcess::Running);
        firstDesk.terminate();
        QVERIFY(firstDesk.waitForFinished(10000));
    }

    // Everything a first start makes is readable by its owner only: the home folder (and any
    // parent it had to make), the data folder, the database, the settings files.
    void firstStartMakesPrivateFiles()
    {
        DataFixture f;
        const QString top = f.home.file("fresh");
        const QString home = top + "/vantorel"; // neither level there yet
        qputenv("VANTOREL_HOME", QFile::encodeName(home));
        AppPaths::installDefaults();
        CreateGlobalCrypto();
        QVERIFY(f.start());
        StampLastExec();
        FreeGlobalCrypto();

        QVERIFY(QFileInfo::exists(home + "/Data/KestrumII.sqlite"));
        QVERIFY(QFileInfo::exists(home + "/Vantorel.ini"));
        QStringList made {top};
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            made << it.next();
        QVERIFY(made.size() >= 6);
        QStringList wrong;
        for (const QString &path : std::as_const(made)) {
            const int mode = TestSupport::fileMode(path);
            if (mode != (QFileInfo(path).isDir() ? 0700 : 0600))
                wrong << QStringLiteral("%1 %2").arg(mode, 3, 8, QLatin1Char('0')).arg(path.mid(top.size()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void splashUsesTheOwnPictureWhenPresent()
    {
        TestSupport::TempHome home;
        // The picture as the splash draws it, in its middle: the own one is red (as a JPEG keeps it).
        auto redInTheMiddle = [](TFrmSplash &splash) {
            const QImage shown = splash.grab().toImage();
            const QColor c = shown.pixelColor(shown.rect().center());
            return c.red() > 240 && c.green() < 16 && c.blue() < 16;
        };
        {
            TFrmSplash splash;
            QVERIFY(!redInTheMiddle(splash));
            QCOMPARE(splash.size(), QSize(372, 248));
        }
        QDir().mkpath(home.file("pic"));
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(home.file("pic/splash.jpg")));
        TFrmSplash splash;
        QVERIFY(redInTheMiddle(splash));
    }

    void packingKeepsRowsAndReportsCompletion()
    {
        DataFixture f;
        QVERIFY(f.start());
        for (int i = 0; i < 300; ++i)
            Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {QString::number(i).rightJustified(5, '0'), QString(20, 'x')});
        Dm->Database.exec("DELETE FROM Gomast WHERE No > 10");
        QString file = Engine::databaseFile(DataPath);
        qint64 before = QFileInfo(file).size();
        TFrmDataRebuild dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("데이터 정리  실행"));
        dlg.btnOk->click();
        QCOMPARE(dlg.lblStatus->text(), QStringLiteral("자료 정리가 완료 되었습니다."));
        QVERIFY(!dlg.btnOk->isEnabled());
        QCOMPARE(dlg.Progressbar->value(), dlg.Progressbar->maximum());
        QVERIFY(QFileInfo(file).size() < before);
        QVERIFY(Dm->DbGomast->active());
        QCOMPARE(Dm->DbGomast->recordCount(), 10);
        Dm->DbGomast->setIndexName("IGono");
        QVERIFY(Dm->DbGomast->findKey({"00005"}));
        QVERIFY(f.dialogs.shown.isEmpty());
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
