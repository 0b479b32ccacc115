// Backups and restores while other desks and other programs use the same data folder, each a
// real second process: their writes go on or are refused as said, and every archive is whole.
#include "BackupTestSupport.h"

using namespace BackupTests;

namespace {
const QString kHeldElsewhere = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.");
}

class TestBackupDesks : public QObject
{
    Q_OBJECT

private slots:
    void anotherProgramReadingMeanwhileSeesOldOrNewData()
    {
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("가"));
        const QString zip = x.backup();
        Dm->Database.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name) VALUES ('99002', '나')"));
        const QString stop = x.f.home.file(QStringLiteral("stop"));
        QProcess reader;
        reader.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_restore_reader")), {x.dbFile(), stop});
        QVERIFY(reader.waitForStarted());
        QVERIFY(reader.waitForReadyRead(10000));

        BackupRestore::RestoreRequest req;
        req.archive = zip;
        QCOMPARE(BackupRestore::restoreArchive(req), BackupRestore::RestoreResult::Restored);
        // Reads that began after the swap; the pipe may still hold many from before it.
        QByteArray out;
        const auto readsAfterTheSwap = [&] {
            out += reader.readAllStandardOutput();
            const qsizetype first = out.indexOf("\n1\n");
            return first >= 0 && out.size() > first + 64;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readsAfterTheSwap(), 10000);
        QFile(stop).open(QIODevice::WriteOnly);
        QVERIFY(reader.waitForFinished(10000));
        out += reader.readAllStandardOutput();
        const QList<QByteArray> lines = out.trimmed().split('\n');
        QVERIFY(lines.size() > 10);
        for (const QByteArray &line : lines)
            QVERIFY2(line == "2" || line == "1", line.constData());
        QCOMPARE(lines.first(), QByteArray("2"));
        QCOMPARE(lines.last(), QByteArray("1"));
    }

    // Another desk checks a member in every few milliseconds while backups are taken through a
    // backup window: it never fails, and every archive holds a state it committed, whole.
    void backupWhileAnotherDeskWrites_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addRow("자료 백업") << false;
        QTest::addRow("automatic backup at close") << true;
    }

    void backupWhileAnotherDeskWrites()
    {
        QFETCH(bool, automatic);
        QTemporaryDir elsewhere;
        const QString carried = elsewhere.filePath(QStringLiteral("last.zip"));
        int lastVisits = -1;
        {
            BackupFixture x;
            QVERIFY(x.start());
            addMember();
            x.addOtherVisits();
            DeskPeer peer(x, QStringLiteral("checkins"));
            QVERIFY(peer.says("visit 1\n"));
            for (int i = 0; i < 6; ++i) {
                if (automatic) {
                    TFrmAutoBackup w;
                    w.TimerTimer();
                } else {
                    TFrmBackup w;
                    w.btnBackupDoClick();
                }
                QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
                x.f.clock.advanceSecs(1);
            }
            QStringList archives = listing(x.backupDir());
            QCOMPARE(archives.size(), 6);
            for (QString &zip : archives)
                zip = x.backupDir() + QLatin1Char('/') + zip;
            peer.tell();
            QVERIFY(peer.p.waitForFinished(20000));
            peer.out += peer.p.readAllStandardOutput();
            QVERIFY2(peer.p.exitCode() == 0 && !peer.out.contains("ERROR"), peer.out.constData());
            QSet<int> committed{0};
            for (const QByteArray &line : peer.out.split('\n'))
                if (line.startsWith("visit "))
                    committed << line.mid(6).toInt();
            int last = -1;
            for (const QString &zip : std::as_const(archives)) {
                const auto [visits, incount] = visitsInArchive(zip, x.f.home.file(QStringLiteral("scratch")), QStringLiteral("00001"));
                QVERIFY2(visits >= 0, qPrintable(zip + QStringLiteral(" holds a damaged database")));
                QCOMPARE(incount, visits);
                QVERIFY(committed.contains(visits));
                last = visits;
            }
            QCOMPARE(x.restoreThroughWindow(archives.last()), kDone);
            QCOMPARE(countRows(QStringLiteral("Visit"), QStringLiteral("Gono = '00001'")), last);
            QVERIFY(QFile::copy(archives.last(), carried));
            lastVisits = last;
        }
        // On another machine: a fresh home, nothing of the first one.
        BackupFixture fresh;
        QVERIFY(fresh.start());
        QCOMPARE(countRows(QStringLiteral("Visit")), 0);
        QCOMPARE(fresh.restoreThroughWindow(carried), kDone);
        QCOMPARE(countRows(QStringLiteral("Visit"), QStringLiteral("Gono = '00001'")), lastVisits);
        QCOMPARE(countRows(QStringLiteral("Visit")), 40000 + lastVisits);
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT Incount FROM Gomast WHERE Gono = '00001'")).toInt(), lastVisits);
    }

    // A restore while another program holds a write transaction is refused with nothing changed,
    // and the other program's commit goes through. Once that program is idle the restore goes
    // ahead, and its next write fails with an error instead of going nowhere. An archive that
    // lacks a table takes the live one's rows, and reading them changes nothing of the live file.
    void restoreWhileAnotherProgramWrites_data()
    {
        QTest::addColumn<bool>("withoutCashBook");
        QTest::addRow("archive of this desk") << false;
        QTest::addRow("archive without the cash book") << true;
    }
    void restoreWhileAnotherProgramWrites()
    {
        QFETCH(bool, withoutCashBook);
        BackupFixture x;
        QVERIFY(x.start());
        QString zip = x.backup();
        if (withoutCashBook)
            zip = TestSupport::rawZip(x.f.home.file(QStringLiteral("outside.zip")),
                                      {{"KestrumII.sqlite", changedDatabase(x.dbFile(), x.f.home.file(QStringLiteral("scratch.sqlite")),
                                                                            "DROP TABLE Account;"), 0}});
        x.addMember(QStringLiteral("라이브"));
        x.f.clock.advanceSecs(1);
        DeskPeer peer(x, QStringLiteral("hold"));
        QVERIFY(peer.says("holding"));
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);

        QCOMPARE(x.restoreThroughWindow(zip), kInUse);
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(listing(DataPath), dataBefore);
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        peer.tell();
        QVERIFY2(peer.says("committed"), peer.out.constData());
        QCOMPARE(x.members(QStringLiteral("보류")), 1);
        QCOMPARE(x.members(QStringLiteral("라이브")), 1);
        // The member search of the live file as it was.
        QVERIFY(SearchIndex::present(Dm->Database));
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Find_Gomast WHERE Find_Gomast MATCH ?"),
                                     {QStringLiteral("\"라이브\"")}).toInt(), 1);

        x.f.clock.advanceSecs(1);
        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("보류")), 0);
        peer.tell(QStringLiteral(".again"));
        QVERIFY(peer.p.waitForFinished(20000));
        peer.out += peer.p.readAllStandardOutput();
        QVERIFY2(peer.out.contains("ERROR") && !peer.out.contains("written"), peer.out.constData());
        QCOMPARE(x.members(QStringLiteral("다시")), 0);
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Another program takes the file just swapped in before this desk opens it again, and keeps
    // writing, or writes and lets go once the desk has given up opening it: the restore does not
    // move the files back from under it, so its write is kept.
    void restoredFileTakenAtOnceByAnotherProgram_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::addRow("still writing") << false;
        QTest::addRow("written and let go") << true;
    }

    void restoredFileTakenAtOnceByAnotherProgram()
    {
        QFETCH(bool, letGo);
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("라이브"));
        x.f.clock.advanceSecs(1);
        QProcess other;
        other.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_new_file_writer")), {x.dbFile()});
        QVERIFY(other.waitForStarted());
        QVERIFY(other.waitForReadyRead(10000));
        QByteArray out = other.readAllStandardOutput();
        const auto says = [&](const char *word) {
            QDeadlineTimer deadline(20000);
            while (!out.contains(word) && !deadline.hasExpired() && other.state() == QProcess::Running) {
                other.waitForReadyRead(100);
                out += other.readAllStandardOutput();
            }
            out += other.readAllStandardOutput();
        };
        // The other program takes the new file before this desk opens it again, however busy
        // the machine is.
        BackupRestore::setSwapWatch([&] { says("holding"); });
        bool gaveUp = false;
        BackupRestore::setReopenFailedWatch([&] {
            gaveUp = true;
            if (letGo) {
                other.write("\n");
                says("committed");
            }
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setSwapWatch({});
        BackupRestore::setReopenFailedWatch({});
        other.write("\n");
        QVERIFY(other.waitForFinished(30000));
        out += other.readAllStandardOutput();
        QVERIFY(gaveUp);
        QVERIFY2(out.contains("holding") && out.contains("committed"), out.constData());
        // Said as it is: the data was replaced, another program has it, start again.
        QCOMPARE(said, kRestoredInUse);
        SqliteDb live;
        live.open(x.dbFile(), SqliteDb::OpenMode::ReadOnly);
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = '새파일'")).toInt(), 1);
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = '라이브'")).toInt(), 0);
        QCOMPARE(live.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(!LoggedIn); // nothing is written at close over data this desk could not open
    }

    // A backup of a file whose copy under one read lock would hold writers back past their busy
    // wait: another desk checking a member in all the while never fails, and the archive holds
    // one state it committed, whole. So it does when the writer is another program, which does
    // not note its writes for the copy (that copy may hold its writes a while: it waits longer).
    void backupLeavesOtherDesksWriting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addRow("another desk") << QStringLiteral("tests/shell/shell_desk_peer")
                                      << QStringList{QStringLiteral("checkins"), QStringLiteral("<stop>"), QStringLiteral("150")};
        QTest::addRow("another program") << QStringLiteral("tests/shell/shell_lock_holder")
                                         << QStringList{QStringLiteral("<db>"), QStringLiteral("commits")};
    }

    void backupLeavesOtherDesksWriting()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        BackupFixture x;
        QVERIFY(x.start());
        addMember();
        x.addManyVisits();
        const QString stop = x.f.home.file(QStringLiteral("stop"));
        for (QString &a : args)
            a = a == QLatin1String("<stop>") ? stop : a == QLatin1String("<db>") ? x.dbFile() : a;
        QProcess peer;
        peer.start(TestSupport::builtProgram(program), args);
        QByteArray out;
        const auto says = [&](const QByteArray &word) {
            QDeadlineTimer deadline(20000);
            while (!out.contains(word) && !deadline.hasExpired() && (peer.waitForReadyRead(100) || peer.state() == QProcess::Running))
                out += peer.readAllStandardOutput();
            return out.contains(word);
        };
        QVERIFY(says("visit 1\n"));
        TFrmBackup w;
        w.btnBackupDoClick();
        QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
        const int during = int(out.count("visit "));
        QVERIFY(says(QByteArray("visit ") + QByteArray::number(during + 3) + '\n'));
        TestSupport::putFile(stop, "stop");
        peer.write("\n");
        QVERIFY(peer.waitForFinished(20000));
        out += peer.readAllStandardOutput();
        QVERIFY2(!out.contains("ERROR"), out.constData());
        QSet<int> committed{0};
        for (const QByteArray &line : out.split('\n'))
            if (line.startsWith("visit "))
                committed << line.mid(6).toInt();
        const auto [visits, incount] = visitsInArchive(w.lastArchive(), x.f.home.file(QStringLiteral("scratch")), QStringLiteral("00001"));
        QVERIFY2(visits >= 0, "the archive holds a damaged database");
        QCOMPARE(incount, visits);
        QVERIFY(committed.contains(visits));
        QVERIFY(!QFileInfo::exists(x.dbFile() + QStringLiteral("-pages")));
    }

    // On the way back from a restore the desk holds the swapped-in file's lock while it looks at
    // it and moves the old files back: another program's commit meanwhile is refused, never
    // reported done and then lost with the file moved away.
    void wayBackHoldsTheLockItLooksUnder()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("라이브"));
        x.f.clock.advanceSecs(1);
        // Another program takes the new file at once, without writing, until the desk has given
        // up opening it, and lets go then, while the way back waits for it.
        std::unique_ptr<TestSupport::OtherProgramLock> reader;
        bool held = false, gaveUp = false, opened = false;
        BackupRestore::setSwapWatch([&] {
            reader = std::make_unique<TestSupport::OtherProgramLock>(x.dbFile(), QStringLiteral("exclusive"));
            held = reader->holding();
        });
        BackupRestore::setReopenFailedWatch([&] {
            gaveUp = true;
            reader->release();
        });
        QProcess writer;
        BackupRestore::setUndoWatch([&] {
            writer.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_lock_holder")),
                         {x.dbFile(), QStringLiteral("commit")});
            // It tries its write on the file the way back is about to move away.
            writer.waitForStarted();
            QDeadlineTimer deadline(20000);
            while (!writer.canReadLine() && !deadline.hasExpired() && writer.state() == QProcess::Running)
                writer.waitForReadyRead(100);
            opened = writer.readLine() == "opened\n";
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setSwapWatch({});
        BackupRestore::setUndoWatch({});
        BackupRestore::setReopenFailedWatch({});
        QVERIFY(held && gaveUp && opened);
        QVERIFY(writer.waitForFinished(30000));
        const QByteArray out = writer.readAllStandardOutput();
        QCOMPARE(said, kRejected);
        QCOMPARE(x.members(QStringLiteral("라이브")), 1); // the old data is back
        QVERIFY2(out.startsWith("ERROR") || x.members(QStringLiteral("다른프로그램")) == 1, out.constData());
        QVERIFY2(!out.contains("committed"), out.constData());
    }

    // The backup folder is the one the settings name, or none: a backup that cannot read the
    // settings because another program holds the file fails, and writes nowhere else.
    void backupFolderUnreadableWhileAnotherProgramHoldsTheFile()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString configured = x.f.home.file(QStringLiteral("Configured"));
        x.setBackupPath(configured);
        Dm->Database.setBusyWait(300);
        {
            TestSupport::OtherProgramLock other(x.dbFile(), QStringLiteral("exclusive"));
            QVERIFY(other.holding());
            TFrmBackup w;
            w.btnBackupDoClick();
            QVERIFY(w.lastArchive().isEmpty());
        }
        QCOMPARE(x.f.dialogs.texts(), QStringList{QStringLiteral("고객데이터 사본저장에 실패하였습니다.\r\n") + kHeldElsewhere});
        QCOMPARE(listing(x.backupDir()), QStringList());
        QCOMPARE(listing(configured), QStringList());
        TFrmBackup w;
        w.btnBackupDoClick();
        QCOMPARE(w.lastArchive(), configured + QStringLiteral("/261217_100000.zip"));
    }

    // Another program's write that keeps the backup's copy waiting past its busy wait: every
    // window that backs up says why it failed, and nothing is written.
    void backupKeptFromItsCopySaysWhy_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("said");
        QTest::addRow("자료 백업") << "backup" << QStringLiteral("고객데이터 사본저장에 실패하였습니다.\r\n") + kHeldElsewhere;
        QTest::addRow("자동 백업") << "auto" << QStringLiteral("고객 데이터 사본 저장에 실패하였습니다.\r\n") + kHeldElsewhere;
        QTest::addRow("자료 복구") << "restore" << QStringLiteral("기존데이터 백업중 오류가 발생하였습니다.\r\n") + kHeldElsewhere;
    }
    void backupKeptFromItsCopySaysWhy()
    {
        QFETCH(QString, window);
        QFETCH(QString, said);
        BackupFixture x;
        QVERIFY(x.start());
        const QString earlier = window == "restore" ? x.backup() : QString();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);
        const QStringList archives = listing(x.backupDir());
        // The other program takes the file when the backup has read its folder and looks for
        // room for its copy, and holds it until the backup is over.
        std::unique_ptr<TestSupport::OtherProgramLock> other;
        DiskSpace::setProbe([&](const QString &) {
            if (!other)
                other = std::make_unique<TestSupport::OtherProgramLock>(x.dbFile(), QStringLiteral("exclusive"));
            return qint64(1) << 40;
        });
        x.runWindow(window, earlier);
        DiskSpace::setProbe({});
        QVERIFY(other && other->holding());
        other->release();
        QCOMPARE(x.f.dialogs.lastText(), said);
        QCOMPARE(listing(x.backupDir()), archives);
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
    }

    // Two desks backing up into one folder in the same second: the one that comes second gets
    // the next number, and neither archive replaces or disturbs the other.
    void twoDesksBackingUpInTheSameSecond()
    {
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("둘다"));
        DeskPeer peer(x, QStringLiteral("backup"), {Clock::currentDateTime().toString(Qt::ISODate)});
        QVERIFY2(peer.says("writing"), peer.out.constData());
        TFrmBackup w;
        w.btnBackupDoClick();
        QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
        QCOMPARE(w.lastArchive(), x.backupDir() + QStringLiteral("/261217_100000_2.zip"));
        peer.tell();
        QVERIFY(peer.p.waitForFinished(20000));
        peer.out += peer.p.readAllStandardOutput();
        QVERIFY2(peer.out.contains("archive " + QFile::encodeName(x.backupDir()) + "/261217_100000.zip\n"), peer.out.constData());
        QCOMPARE(listing(x.backupDir()), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("261217_100000_2.zip")}));
        for (const QString &zip : {QStringLiteral("261217_100000.zip"), QStringLiteral("261217_100000_2.zip")}) {
            const QString scratch = x.f.home.file(QStringLiteral("scratch"));
            QDir(scratch).removeRecursively();
            QVERIFY(QDir().mkpath(scratch));
            ZipArchive::ExtractRequest unpack;
            unpack.archive = x.backupDir() + QLatin1Char('/') + zip;
            unpack.folder = scratch;
            QCOMPARE(ZipArchive::extract(unpack), ZipArchive::Status::Ok);
            QCOMPARE(TestSupport::sqliteVerdict(scratch + QStringLiteral("/KestrumII.sqlite")), QStringLiteral("ok"));
            SqliteDb db;
            db.open(scratch + QStringLiteral("/KestrumII.sqlite"), SqliteDb::OpenMode::ReadOnly);
            QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = '둘다'")).toInt(), 1);
        }
    }

    // A second desk starting in the middle of a backup or a restore tidies nothing another
    // program is working on: both finish whole.
    void secondDeskStartingMeanwhile_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addRow("during a backup") << false;
        QTest::addRow("during a restore") << true;
    }

    void secondDeskStartingMeanwhile()
    {
        QFETCH(bool, restore);
        BackupFixture x;
        QVERIFY(x.start());
        addMember();
        x.addOtherVisits();
        const QString earlier = x.backup();
        x.addMember(QStringLiteral("나중"));
        x.f.clock.advanceSecs(1);

        SecondDesk desk(x.f.home);
        bool started = false, whole = false;
        auto meanwhile = [&] {
            if (!std::exchange(started, true))
                whole = desk.startsWhole();
        };
        if (restore) {
            QCOMPARE(x.restoreThroughWindow(earlier, {}, [&](TFrmRestore &w) {
                QObject::connect(w.pbExtract, &QProgressBar::valueChanged, meanwhile);
            }), kDone);
            QCOMPARE(x.members(QStringLiteral("나중")), 0);
        } else {
            TFrmBackup w;
            QObject::connect(w.view->pbSave, &QProgressBar::valueChanged, meanwhile);
            w.btnBackupDoClick();
            QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
            QVERIFY(!w.lastArchive().isEmpty());
            x.f.clock.advanceSecs(1);
            QCOMPARE(x.restoreThroughWindow(w.lastArchive()), kDone);
            QCOMPARE(x.members(QStringLiteral("나중")), 1);
        }
        QVERIFY(started);
        QVERIFY(whole);
        QCOMPARE(countRows(QStringLiteral("Visit")), 40000);
    }
};

QTEST_MAIN(TestBackupDesks)
#include "tst_backupdesks.moc"
