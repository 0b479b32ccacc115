// Backups on a real data folder: archive names and contents, the backup windows and what they
// say, passwords, data with a fault, room in Temp, and what killed work leaves behind.
#include "BackupTestSupport.h"

using namespace BackupTests;

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void archiveNames()
    {
        TestSupport::TempHome home;
        const QDateTime t(QDate(2026, 3, 7), QTime(9, 5, 4));
        QCOMPARE(BackupRestore::backupFolder(QString()), home.file(QStringLiteral("Backup")));
        QCOMPARE(BackupRestore::backupFolder(QStringLiteral("  ")), home.file(QStringLiteral("Backup")));
        QCOMPARE(BackupRestore::backupFolder(QStringLiteral("/srv/b")), QStringLiteral("/srv/b"));
        QCOMPARE(BackupRestore::backupFolder(QStringLiteral("rel/b")), home.file(QStringLiteral("rel/b")));
        QCOMPARE(BackupRestore::archiveName(QStringLiteral("/b"), t), QStringLiteral("/b/260307_090504.zip"));
        QCOMPARE(BackupRestore::archiveName(QStringLiteral("/b"), t.addSecs(15 * 3600), QStringLiteral("auto_")),
                 QStringLiteral("/b/auto_260308_000504.zip"));
        QCOMPARE(BackupRestore::archiveName(QStringLiteral("/b"), t, QStringLiteral("auto_"), 2), QStringLiteral("/b/auto_260307_090504_2.zip"));
    }

    void backupHoldsTheDataFolderOnly()
    {
        BackupFixture x;
        QVERIFY(x.start());
        QDir().mkpath(ImagesPath);
        QFile(ImagesPath + QStringLiteral("00001.jpg")).open(QIODevice::WriteOnly);
        QDir().mkpath(DataPath + QStringLiteral("/sub"));
        QFile(DataPath + QStringLiteral("/sub/x.txt")).open(QIODevice::WriteOnly);
        QFile(DataPath + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);

        const QString zip = x.backup();
        QCOMPARE(zip, x.backupDir() + QStringLiteral("/261217_100000.zip"));
        QCOMPARE(entryNames(zip), (QStringList{QStringLiteral("KestrumII.sqlite"), QStringLiteral("notes.txt")}));
        QCOMPARE(QFileInfo(x.backupDir()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(zip).permissions() & 0x0077, QFileDevice::Permissions());
        // Any zip tool lists the same bare names.
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
        QVERIFY(unzip.waitForFinished(10000));
        QCOMPARE(unzip.readAllStandardOutput(), QByteArray("KestrumII.sqlite\nnotes.txt\n"));
        QVERIFY(Dm->isOpen());
        QVERIFY(Dm->DbGomast->active() && Dm->DbRaca1->active());

        // The same second again is numbered after it, and the first archive stays as it was.
        const QByteArray first = sha(zip);
        x.addMember(QStringLiteral("두번째"));
        TFrmBackup w;
        w.btnBackupDoClick();
        QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
        QCOMPARE(w.lastArchive(), x.backupDir() + QStringLiteral("/261217_100000_2.zip"));
        QCOMPARE(w.view->dspPath->text(), w.lastArchive());
        QCOMPARE(listing(x.backupDir()), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("261217_100000_2.zip")}));
        QCOMPARE(sha(zip), first);
        QCOMPARE(entryNames(w.lastArchive()), (QStringList{QStringLiteral("KestrumII.sqlite"), QStringLiteral("notes.txt")}));
    }

    // The backup folder as stored, also when another desk changed it after this one read it.
    void backupFolderAsStored()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString other = x.f.home.file(QStringLiteral("Shared/Backups"));
        {
            SqliteDb desk2;
            desk2.open(x.dbFile());
            QCOMPARE(desk2.exec(QStringLiteral("UPDATE Setup SET BackupPath = ?"), {other}), 1);
        }
        QCOMPARE(BackupRestore::backupFolder(Dm->Database), other);
        QCOMPARE(x.backup(), other + QStringLiteral("/261217_100000.zip"));
        Dm->Database.close();
        QCOMPARE(BackupRestore::backupFolder(Dm->Database), x.backupDir());
    }

    void backupsInsideTheDataFolderSkipOldArchives()
    {
        BackupFixture x;
        QVERIFY(x.start());
        x.setBackupPath(DataPath);
        QFile(DataPath + QStringLiteral("/old.zip")).open(QIODevice::WriteOnly);
        const QString zip = x.backup();
        QCOMPARE(entryNames(zip), QStringList{QStringLiteral("KestrumII.sqlite")});
    }

    void failedBackupLeavesTheDataModuleOpen()
    {
        BackupFixture x;
        QVERIFY(x.start());
        QFile(x.f.home.file(QStringLiteral("plain"))).open(QIODevice::WriteOnly);
        x.setBackupPath(x.f.home.file(QStringLiteral("plain/Backup")));
        TFrmAutoBackup w;
        QVERIFY(!w.btnQuit->isEnabled());
        w.TimerTimer();
        // With why: the folder the settings name cannot be made.
        QCOMPARE(x.f.dialogs.lastText(), QStringLiteral("고객 데이터 사본 저장에 실패하였습니다.\r\n백업 폴더를 만들 수 없습니다. (%1)")
                                             .arg(x.f.home.file(QStringLiteral("plain/Backup"))));
        QVERIFY(w.btnQuit->isEnabled());
        QVERIFY(Dm->isOpen() && Dm->DbSetUp->active());
    }

    // A backup is the last copy a centre may have: data with a fault SQLite's check finds is
    // archived as it is, both windows say so and point at 자료 정리, which mends what it can.
    void damagedDataIsBackedUpAsItIs_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("mended");
        QTest::addRow("free-page count off by three") << "freelist" << true;
        QTest::addRow("garbled pages") << "garbled" << false;
    }
    void damagedDataIsBackedUpAsItIs()
    {
        QFETCH(QString, damage);
        QFETCH(bool, mended);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("결함"));
        x.addOtherVisits();
        Dm->Database.exec(QStringLiteral("DELETE FROM Visit WHERE rowid > 100")); // free pages
        // The visits' pages, garbled below: the rest of the file (its list of tables, the
        // settings) stays readable.
        QSet<qint64> visitPages;
        for (const QVariantList &r : Dm->Database.rows(QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Visit'")))
            visitPages << r.value(0).toLongLong();
        QVERIFY(!visitPages.isEmpty());
        {
            QFile f(x.dbFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            if (damage == "freelist") {
                const quint32 count = qFromBigEndian<quint32>(bytes.constData() + 36);
                QVERIFY(count > 0);
                qToBigEndian<quint32>(count + 3, bytes.data() + 36);
            } else {
                for (qsizetype i = 4096; i < bytes.size(); i += 3)
                    if (visitPages.contains(i / 4096 + 1))
                        bytes[i] = char(0xA5);
            }
            f.seek(0);
            f.write(bytes);
        }
        const QString verdict = TestSupport::sqliteVerdict(x.dbFile());
        QVERIFY(verdict != QLatin1String("ok"));
        {
            TFrmBackup w;
            w.btnBackupDoClick();
        }
        x.f.clock.advanceSecs(1);
        {
            TFrmAutoBackup w;
            w.TimerTimer();
        }
        // (Garbled pages may also fail a read of the desk's own lists, told as such.)
        QCOMPARE(x.f.dialogs.texts().count(BackupRestore::dataFaultMessage()), 2);
        QVERIFY(x.f.dialogs.lastText().contains(QStringLiteral("[자료 정리]")));
        QCOMPARE(listing(x.backupDir()), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("261217_100001.zip")}));
        // The archive holds the data as it was, fault and all.
        const QString scratch = x.f.home.file(QStringLiteral("scratch"));
        QDir().mkpath(scratch);
        ZipArchive::ExtractRequest unpack;
        unpack.archive = x.backupDir() + QStringLiteral("/261217_100000.zip");
        unpack.folder = scratch;
        QCOMPARE(ZipArchive::extract(unpack), ZipArchive::Status::Ok);
        QCOMPARE(TestSupport::sqliteVerdict(scratch + QStringLiteral("/KestrumII.sqlite")), verdict);

        if (!mended)
            return;
        TFrmDataRebuild rebuild;
        rebuild.btnOkClick();
        QCOMPARE(TestSupport::sqliteVerdict(x.dbFile()), QStringLiteral("ok"));
        QCOMPARE(x.members(QStringLiteral("결함")), 1);
        x.f.dialogs.shown.clear();
        x.f.clock.advanceSecs(1);
        TFrmBackup w;
        w.btnBackupDoClick();
        QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
    }

    // The database is copied into the home's Temp first: without room there every window that
    // backs up says so, with the room it needs and has, and nothing is written or replaced.
    void backupRefusedForLackOfRoomInTemp_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addRow("자료 백업") << "backup";
        QTest::addRow("자동 백업") << "auto";
        QTest::addRow("자료 복구") << "restore";
    }
    void backupRefusedForLackOfRoomInTemp()
    {
        QFETCH(QString, window);
        BackupFixture x;
        QVERIFY(x.start());
        const QString earlier = window == "restore" ? x.backup() : QString();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);
        const QStringList archives = listing(x.backupDir());
        const qint64 needed = QFileInfo(x.dbFile()).size() + (qint64(64) << 20);
        QString said;
        {
            const FreeSpace full(qint64(10) << 20);
            x.runWindow(window, earlier);
            said = x.f.dialogs.lastText();
        }
        QString expected = QStringLiteral("디스크 공간이 부족하여 사본을 만들 수 없습니다.\r\r"
                                          "임시 폴더(%1)가 있는 디스크에 %2의 빈 공간이 필요합니다. (남은 공간: 10 MB)")
                               .arg(x.f.home.file(QStringLiteral("Temp")), DiskSpace::sizeText(needed));
        if (window == "restore")
            expected += QStringLiteral("\r\r사용중인 자료는 바뀌지 않았습니다.");
        QCOMPARE(said, expected);
        QCOMPARE(listing(x.backupDir()), archives);
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
    }

    void automaticBackupWritesAnArchive()
    {
        BackupFixture x;
        QVERIFY(x.start());
        TFrmAutoBackup w;
        w.show();
        QVERIFY(!w.close()); // not while the backup is to come
        w.TimerTimer();
        QVERIFY(x.f.dialogs.shown.isEmpty());
        QVERIFY(QFile::exists(x.backupDir() + QStringLiteral("/261217_100000.zip")));
        // The work is over: "종료" is offered and the window may be closed.
        QVERIFY(w.btnQuit->isEnabled());
        QVERIFY(w.close());
    }

    // A password the archive could not keep is refused as it is typed, saying what it may hold;
    // the archive opens with exactly the password the box shows.
    void passwordsOutsideTheCodePage_data()
    {
        QTest::addColumn<QStringList>("typed"); // one key or one input-method commit each
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refusal");
        const QString refusal = QStringLiteral("압축 암호에는 한글, 영문, 숫자와 키보드의 기호만 쓸 수 있습니다.\r\r쓸 수 없는 글자: ");
        QTest::addRow("Hangul, then emoji") << QStringList{"비", "밀", "😀", "😀"} << "비밀" << refusal + "😀";
        QTest::addRow("pasted with emoji") << QStringList{"a", "pass😀word😀"} << "a" << refusal + "😀";
        QTest::addRow("letters, digits and signs") << QStringList{"비", "밀", "A", "#", "1"} << "비밀A#1" << QString();
        QTest::addRow("Hanja") << QStringList{"中", "a"} << "中a" << QString();
    }

    void passwordsOutsideTheCodePage()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        BackupFixture x;
        QVERIFY(x.start());
        TFrmBackup w;
        QVERIFY(TestSupport::bringUp(&w));
        w.cbPassword->click();
        w.edPassword->setFocus();
        for (const QString &t : typed) {
            QInputMethodEvent commit;
            commit.setCommitString(t);
            QApplication::sendEvent(w.edPassword, &commit);
        }
        QCOMPARE(w.edPassword->text(), shown);
        TestSupport::checkRefusal(x.f.dialogs, refusal);
        x.f.dialogs.clear();
        w.btnBackupDoClick();
        QVERIFY2(x.f.dialogs.shown.isEmpty(), qPrintable(x.f.dialogs.lastText()));
        x.addMember(QStringLiteral("테스트"));
        QCOMPARE(x.restoreThroughWindow(w.lastArchive(), {shown}), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);

        // Text that reached the box without typing is refused at 압축저장, and nothing is written.
        x.f.dialogs.clear();
        x.f.clock.advanceSecs(1);
        w.edPassword->setText(QStringLiteral("비밀😀😀"));
        w.btnBackupDoClick();
        TestSupport::checkRefusal(x.f.dialogs, QStringLiteral("압축 암호에는 한글, 영문, 숫자와 키보드의 기호만 쓸 수 있습니다.\r\r쓸 수 없는 글자: 😀"));
        QCOMPARE(listing(x.backupDir()).size(), 1 + 1); // the archive above and the restore's safety archive
    }

    // Archives and staged files are readable by their owner only from their first byte.
    void archivesAndStagedFilesAreOwnerOnlyWhileWritten()
    {
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("테스트"));
        QStringList seen;
        auto look = [&](const QString &folder) {
            QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                seen << QStringLiteral("%1 %2").arg(TestSupport::fileMode(path), 0, 8).arg(QFileInfo(path).fileName());
            }
        };
        BackupRestore::BackupRequest req;
        req.progress = [&](double) { look(x.backupDir()); };
        const auto made = BackupRestore::makeBackup(req);
        QVERIFY(made.ok);
        QVERIFY(!seen.isEmpty());
        for (const QString &s : std::as_const(seen))
            QVERIFY2(s.startsWith(QLatin1String("600 ")), qPrintable(s));
        // The copy of the database the archive is made from.
        seen.clear();
        req.progress = [&](double) { look(x.f.home.file(QStringLiteral("Temp"))); };
        QVERIFY(BackupRestore::makeBackup(req).ok);
        QVERIFY(seen.size() >= 2);
        for (const QString &s : std::as_const(seen))
            QVERIFY2(s == QLatin1String("600 KestrumII.sqlite") || (s.startsWith(QLatin1String("700 backup-"))), qPrintable(s));

        seen.clear();
        BackupRestore::RestoreRequest restore;
        restore.archive = made.archive;
        restore.progress = [&](double) {
            for (const QString &d : QDir(DataPath).entryList({QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden))
                look(DataPath + QLatin1Char('/') + d);
        };
        QCOMPARE(BackupRestore::restoreArchive(restore), BackupRestore::RestoreResult::Restored);
        QVERIFY(!seen.isEmpty());
        for (const QString &s : std::as_const(seen))
            QVERIFY2(s.startsWith(QLatin1String("600 ")), qPrintable(s));
    }

    // What a killed backup or restore left goes at the next backup, restore or start; files of
    // other names stay.
    void leftoversOfKilledBackupsAndRestoresAreRemoved()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString backups = x.backupDir();
        const QString temp = x.f.home.file(QStringLiteral("Temp"));
        auto plant = [&] {
            QDir().mkpath(backups);
            QDir().mkpath(DataPath + QStringLiteral("/.restore-Ab12Cd"));
            QDir().mkpath(temp + QStringLiteral("/backup-Ef56Gh"));
            for (const QString &f : {backups + QStringLiteral("/261216_090000.zip.part.Xy34Zw"),
                                     backups + QStringLiteral("/auto_261216_090001.zip.part"),
                                     backups + QStringLiteral("/261216_090001_2.zip.part"),
                                     DataPath + QStringLiteral("/.restore-Ab12Cd/KestrumII.sqlite"),
                                     DataPath + QStringLiteral("/KestrumII.sqlite-pages"),
                                     temp + QStringLiteral("/backup-Ef56Gh/KestrumII.sqlite")})
                QVERIFY(TestSupport::putFile(f, "copy of the members"));
        };
        QVERIFY(QDir().mkpath(backups) && QDir().mkpath(DataPath + QStringLiteral("/.restore-mine")));
        QVERIFY(TestSupport::putFile(backups + QStringLiteral("/holiday.zip.part"), "a download of another program"));
        QVERIFY(TestSupport::putFile(DataPath + QStringLiteral("/.restore-mine/notes.txt"), "a folder of the user"));

        plant();
        QVERIFY(!x.backup().isEmpty());
        QCOMPARE(listing(backups), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("holiday.zip.part")}));
        QCOMPARE(listing(DataPath), (QStringList{QStringLiteral(".restore-mine"), QStringLiteral("KestrumII.sqlite")}));
        QCOMPARE(listing(temp), QStringList());

        plant();
        BackupRestore::RestoreRequest restore;
        restore.archive = backups + QStringLiteral("/261217_100000.zip");
        QCOMPARE(BackupRestore::restoreArchive(restore), BackupRestore::RestoreResult::Restored);
        QCOMPARE(listing(backups), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("holiday.zip.part")}));
        QCOMPARE(listing(DataPath), (QStringList{QStringLiteral(".restore-mine"), QStringLiteral("KestrumII.sqlite")}));
        QCOMPARE(listing(temp), QStringList());

        plant();
        x.f.dm.reset();
        Dm = nullptr;
        const TestSupport::StartOutcome start = TestSupport::startTheDesk(x.f);
        QVERIFY2(start.reachedLogIn, qPrintable(start.messages.join(u'\n')));
        QCOMPARE(listing(backups), (QStringList{QStringLiteral("261217_100000.zip"), QStringLiteral("holiday.zip.part")}));
        QCOMPARE(listing(x.f.home.dataFolder()), (QStringList{QStringLiteral(".restore-mine"), QStringLiteral("KestrumII.sqlite")}));
        QCOMPARE(listing(temp), QStringList());
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
