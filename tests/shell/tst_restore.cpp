// Restores through the restore window: round trips, passwords, hostile, damaged, older or unfit
// archives that must leave the live data exactly as it was, and disks without room or links.
#include "BackupTestSupport.h"

using namespace BackupTests;

// A typical test makes an archive, changes the live data so that old and new can be told apart,
// and compares the message returned by restoreThroughWindow. After a refusal the file hash, folder
// listing and member count must be unchanged. The link, swap and disk space hooks are global, so
// they are taken out straight after the restore: a failing QCOMPARE returns from the test and
// would otherwise leave them to the next one.
class TestRestore : public QObject
{
    Q_OBJECT

private slots:
    // SQLite runs an automatic extension on connections opened after its registration, so this has
    // to come before the first database is opened. It supplies the SQL function counted(), with
    // which damagedOrLadenArchives notices whether an index expression was evaluated. The cast is
    // what the C interface asks for.
    void initTestCase() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(addCounted)); }

    // Where the file system has no hard links (FAT, many network shares) a restore swaps the
    // files in all the same, and a swap that must be undone brings the old files back whole.
    void restoreWithoutHardLinks_data()
    {
        // Two independent switches give four cases: whether hard links work decides how the old
        // files are kept, and whether the new file opens decides if the swap stands or is undone.
        QTest::addColumn<bool>("links");
        QTest::addColumn<bool>("newFileOpens");
        QTest::addRow("hard links, restored") << true << true;
        QTest::addRow("no hard links, restored") << false << true;
        QTest::addRow("hard links, new file unusable") << true << false;
        QTest::addRow("no hard links, new file unusable") << false << false;
    }
    void restoreWithoutHardLinks()
    {
        QFETCH(bool, links);
        QFETCH(bool, newFileOpens);
        BackupFixture x;
        QVERIFY(x.start());
        // Opening for writing creates an empty file, which goes into the archive. Its live copy
        // later reads "later", so its content shows which of the two files is in place after the
        // restore.
        QFile(DataPath + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        TestSupport::putFile(DataPath + QStringLiteral("/notes.txt"), "later");
        x.f.clock.advanceSecs(1);
        int refused = 0;
        // The replacement fails as link() does, with -1 and errno set, which sends the restore to
        // its way of copying. It also counts its calls, to show that links were really tried.
        if (!links)
            BackupRestore::setLinkCall([&](const char *, const char *) {
                ++refused;
                errno = EPERM; // as vfat answers
                return -1;
            });
        // The watch runs when the new file already stands in the place of the old one, so what
        // follows tests the undoing of a finished swap and not a refusal before it.
        if (!newFileOpens)
            BackupRestore::setSwapWatch([&] {
                // The swapped-in file's schema unreadable, its change counter as it was.
                QFile f(x.dbFile());
                QVERIFY(f.open(QIODevice::ReadWrite));
                // The schema's statements are looked for in the first 65536 bytes. The replacement
                // text has the same twelve characters as the text found, so nothing after it moves
                // and the file keeps its size.
                QByteArray bytes = f.read(65536);
                const qsizetype at = bytes.indexOf("CREATE TABLE");
                QVERIFY(at > 0);
                f.seek(at);
                f.write("CREATE TABLX");
            });
        const QString said = x.restoreThroughWindow(zip);
        // Both hooks refer to local variables of this test and must be gone before it returns.
        BackupRestore::setLinkCall({});
        BackupRestore::setSwapWatch({});
        QCOMPARE(said, newFileOpens ? kDone : kRejected);
        QCOMPARE(refused, links ? 0 : 2); // the database and notes.txt
        // The member was added after the backup: a finished restore loses it, giving 0, and an
        // undone one brings it back, giving 1.
        QCOMPARE(x.members(QStringLiteral("테스트")), newFileOpens ? 0 : 1);
        QCOMPARE(readAll(DataPath + QStringLiteral("/notes.txt")), newFileOpens ? QByteArray() : QByteArray("later"));
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // Neither the files kept aside nor the staging folder may remain after either outcome.
        QCOMPARE(listing(DataPath), (QStringList{QStringLiteral("KestrumII.sqlite"), QStringLiteral("notes.txt")}));
    }

    // Without hard links the files a restore replaces are copied first: a disk with room for the
    // unpacked archive but not for those copies as well refuses the restore with the space it
    // needs, as for want of room for the archive, and the data stays as it was.
    void restoreWithoutRoomForCopiesOfTheOldFiles()
    {
        BackupFixture x;
        QVERIFY(x.start());
        QFile(DataPath + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        TestSupport::putFile(DataPath + QStringLiteral("/notes.txt"), "later");
        x.f.clock.advanceSecs(1);
        QVector<ZipArchive::Entry> listed;
        QVERIFY(ZipArchive::list(zip, listed));
        // The room an archive needs is the sum of its entries' full sizes, here the database and
        // the empty notes.txt.
        qint64 unpacked = 0;
        for (const auto &e : std::as_const(listed))
            unpacked += e.size;
        // 64 MB must stay free beyond what the restore itself writes; the expected message below
        // counts it in.
        const qint64 reserve = qint64(64) << 20;
        // What copying the old files would take: the live database and the five bytes of "later".
        const qint64 live = QFileInfo(x.dbFile()).size() + 5;
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        // A disk with just the room the unpacked archive takes, which the staged files fill.
        qint64 stagedSeen = 0;
        // Stands in for the free space of the disks. The Temp folder gets a terabyte, so a refusal
        // can come from the data folder alone. There the answer shrinks as files are staged: if
        // the archive unpacks to 1 MB, the first question is answered with 65 MB and the one after
        // staging with 64 MB, which leaves no room for copies of the old files.
        DiskSpace::setProbe([&](const QString &path) {
            if (path.startsWith(x.f.home.file(QStringLiteral("Temp"))))
                return qint64(1) << 40;
            qint64 staged = 0;
            // The staging folder's name starts with a dot, so it is found only when hidden entries
            // are asked for.
            QDirIterator it(DataPath, {QStringLiteral(".restore-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                QDirIterator files(it.next(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (files.hasNext())
                    staged += QFileInfo(files.next()).size();
            }
            // The largest amount is kept because the staging folder is gone again by the time the
            // message is checked.
            stagedSeen = std::max(stagedSeen, staged);
            return unpacked + reserve - staged;
        });
        int refused = 0;
        BackupRestore::setLinkCall([&](const char *, const char *) {
            ++refused;
            errno = EPERM;
            return -1;
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setLinkCall({});
        DiskSpace::setProbe({});
        // Both figures count from before staging, since the staged files are removed on refusal.
        // With 1 MB staged and 1 MB of live files the need is 1 + 1 + 64 = 66 MB, against 65 MB
        // free.
        QCOMPARE(said, QStringLiteral("디스크 공간이 부족하여 자료를 불러올 수 없습니다.\r\r"
                                      "데이터 폴더가 있는 디스크에 %1의 빈 공간이 필요합니다. (남은 공간: %2)\r\r"
                                      "사용중인 자료는 바뀌지 않았습니다.")
                           .arg(DiskSpace::sizeText(stagedSeen + live + reserve), DiskSpace::sizeText(unpacked + reserve)));
        // Proves that the refusal came at the right moment: the archive had been staged and a link
        // had been tried, so it was not the first space check that stopped the restore.
        QVERIFY(refused > 0 && stagedSeen > 0);
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(listing(DataPath), dataBefore);
        QCOMPARE(readAll(DataPath + QStringLiteral("/notes.txt")), QByteArray("later"));
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QVERIFY(LoggedIn);
    }

    // Files of the data folder that cannot be kept aside (no hard links, and no copy can be made)
    // are not replaced: the restore says so, not that the archive is at fault, and the data stays.
    void restoreThatCannotKeepTheOldFiles()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        // The place of each copy is taken: the copy cannot be made.
        BackupRestore::setLinkCall([](const char *, const char *to) {
            QDir().mkpath(QFile::decodeName(to));
            errno = EPERM;
            return -1;
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setLinkCall({});
        // The message must differ from kRejected, which would blame the archive for a fault of the
        // disk.
        QCOMPARE(said, TFrmRestore::filesNotReplacedMessage());
        QCOMPARE(sha(x.dbFile()), before);
        // Also shows that the folders created by the link replacement do not stay behind in the
        // data folder.
        QCOMPARE(listing(DataPath), dataBefore);
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QVERIFY(LoggedIn);
    }

    // Damaged live data is what a restore is for: the safety archive keeps it as it is, and the
    // restore goes ahead.
    void restoreOverDamagedLiveData()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("손상"));
        x.addOtherVisits();
        x.f.clock.advanceSecs(1);
        // The database is closed before its file is changed from outside, so no open connection
        // works on pages it read earlier or writes over the damage.
        Dm->DataModuleClose();
        {
            // The last pages (visits) garbled; the members' and settings' pages stay readable.
            QFile f(x.dbFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // Overwrites each third byte of the last 65536 bytes. The file must be longer than
            // that, which the additional visits see to, and its length does not change.
            for (qsizetype i = bytes.size() - 65536; i < bytes.size(); i += 3)
                bytes[i] = char(0xA5);
            f.seek(0);
            f.write(bytes);
        }
        Dm->DataModuleOpen();
        // Makes sure that the damage took hold; without this a restore over whole data would pass
        // as well.
        QVERIFY(TestSupport::sqliteVerdict(x.dbFile()) != QLatin1String("ok"));

        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("손상")), 0);
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The name carries the clock's time to the second: the clock started at 10:00:00 and was
        // moved on by one second before the restore.
        const QString safety = x.backupDir() + QStringLiteral("/auto_261217_100001.zip");
        const QString scratch = x.f.home.file(QStringLiteral("scratch"));
        ZipArchive::ExtractRequest unpack;
        unpack.archive = safety;
        unpack.folder = scratch;
        QDir().mkpath(scratch);
        QCOMPARE(ZipArchive::extract(unpack), ZipArchive::Status::Ok);
        const QString kept = scratch + QStringLiteral("/KestrumII.sqlite");
        // The copy in the safety archive must be as damaged as the live file was. A repaired or
        // rebuilt copy would fail here, even if the member could be read from it.
        QVERIFY(TestSupport::sqliteVerdict(kept) != QLatin1String("ok"));
        SqliteDb db;
        // Opened for reading only, so looking at the kept file cannot change it.
        db.open(kept, SqliteDb::OpenMode::ReadOnly);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = '손상'")).toInt(), 1);
    }

    // Restores the first backup over newer data, then restores the safety archive made on the way,
    // and so shows that a restore can itself be taken back.
    void restoreRoundTripAndBackAgain()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);

        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
        // Asks the open dataset and not the database, to show that the dataset was read again
        // after the file was swapped.
        QCOMPARE(Dm->DbGomast->recordCount(), 0);
        QVERIFY(LoggedIn);
        // No staging folder is left in the data folder.
        QCOMPARE(listing(DataPath), QStringList{QStringLiteral("KestrumII.sqlite")});

        // The safety archive taken before brings the member back.
        const QString safety = x.backupDir() + QStringLiteral("/auto_261217_100001.zip");
        QVERIFY(QFile::exists(safety));
        // The second restore makes a safety archive of its own. One second later it gets another
        // name and does not collide with the archive being restored.
        x.f.clock.advanceSecs(1);
        QCOMPARE(x.restoreThroughWindow(safety), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QCOMPARE(Dm->DbGomast->recordCount(), 1);
    }

    // Makes a protected archive through the backup window and then tries it with the question
    // cancelled, with a wrong password and with the right one.
    void passwordArchives()
    {
        BackupFixture x;
        QVERIFY(x.start());
        {
            // A ticked box with an empty password writes nothing.
            TFrmBackup w;
            w.cbPassword->click();
            QVERIFY(w.edPassword->isEnabled());
            w.btnBackupDoClick();
            // Both outcomes are accepted: the backup folder was never created, or it exists and is
            // empty.
            QVERIFY(!QFileInfo::exists(x.backupDir()) || listing(x.backupDir()).isEmpty());
            w.edPassword->setText(QStringLiteral("4321"));
            w.btnBackupDoClick();
            QVERIFY(!w.lastArchive().isEmpty());
        }
        // The clock has not moved since the fixture started, so the name ends in 100000.
        const QString zip = x.backupDir() + QStringLiteral("/261217_100000.zip");
        QVector<ZipArchive::Entry> entries;
        QVERIFY(ZipArchive::list(zip, entries));
        QVERIFY(entries.first().encrypted);
        x.addMember(QStringLiteral("테스트"));
        const QByteArray before = sha(x.dbFile());

        QCOMPARE(x.restoreThroughWindow(zip, {QString()}), kFailed); // the box cancelled
        QCOMPARE(x.restoreThroughWindow(zip, {QStringLiteral("1234")}), kWrongPassword);
        // One hash covers both failed attempts, the cancelled one and the one with the wrong
        // password.
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(x.restoreThroughWindow(zip, {QStringLiteral("4321")}), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
    }

    void unfitArchivesLeaveTheLiveDataAlone_data()
    {
        // For the first three rows the kind is at the same time the name of the additional entry
        // put into the archive. The expected messages fall into groups: kFailed for entries that
        // do not belong there or a database that is absent, kUnreadable for a broken archive, and
        // kRejected for a database that is found but not accepted.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("parent path") << "../outside.txt" << kFailed;
        QTest::addRow("absolute path") << "/abs" << kFailed;
        QTest::addRow("sub-folder") << "sub/x" << kFailed;
        QTest::addRow("symlink") << "symlink" << kFailed;
        QTest::addRow("journal") << "journal" << kFailed;
        QTest::addRow("truncated") << "truncated" << kUnreadable;
        QTest::addRow("no database") << "no database" << kFailed;
        QTest::addRow("damaged database") << "damaged" << kRejected;
        QTest::addRow("index without the member") << "index" << kRejected;
        QTest::addRow("newer schema") << "newer" << kRejected;
        QTest::addRow("another program's database") << "foreign" << kRejected;
        QTest::addRow("older Windows program") << "paradox" << TFrmRestore::oldProgramMessage();
    }

    // Builds one unfit archive per row and expects the same result after each: the right message
    // and live data that is unchanged byte for byte, open and still logged in.
    void unfitArchivesLeaveTheLiveDataAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("테스트"));
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        const QByteArray db = readAll(x.dbFile());
        // A sound copy of the live database. Where it is packed beside another entry, the refusal
        // can come from that other entry alone.
        const RawEntry good{"KestrumII.sqlite", db, 0};
        const QString zip = x.f.home.file(QStringLiteral("crafted.zip"));
        QList<RawEntry> entries;
        if (kind == QLatin1String("symlink"))
            entries = {good, {"link", "/etc/passwd", S_IFLNK | 0777}};
        else if (kind == QLatin1String("journal"))
            entries = {good, {"KestrumII.sqlite-journal", "junk", 0}};
        else if (kind == QLatin1String("no database"))
            entries = {{"notes.txt", "x", 0}};
        else if (kind == QLatin1String("damaged")) {
            // The first 4096 bytes stay whole, and with them the SQLite header, so the file still
            // passes for a database and has to be refused for the state of its contents.
            QByteArray broken = db;
            for (int i = 4096; i < broken.size(); i += 3)
                broken[i] = char(0xA5);
            entries = {{"KestrumII.sqlite", broken, 0}};
        } else if (kind == QLatin1String("index"))
            // Every page whole, but the name index was made over no rows at all.
            entries = {{"KestrumII.sqlite",
                        changedDatabase(x.dbFile(), scratch,
                                        "PRAGMA writable_schema=ON;"
                                        "CREATE TEMP TABLE kept AS SELECT sql FROM sqlite_schema WHERE name = 'Gomast_IName';"
                                        "DROP INDEX Gomast_IName; CREATE INDEX Gomast_IName ON Gomast (Name) WHERE 0;"
                                        "UPDATE sqlite_schema SET sql = (SELECT sql FROM temp.kept) WHERE name = 'Gomast_IName';"),
                        0}};
        else if (kind == QLatin1String("newer"))
            entries = {{"KestrumII.sqlite", changedDatabase(x.dbFile(), scratch, "PRAGMA user_version=999"), 0}};
        else if (kind == QLatin1String("foreign"))
            entries = {{"KestrumII.sqlite", changedDatabase(x.dbFile(), scratch, "PRAGMA application_id=7"), 0}};
        else if (kind == QLatin1String("paradox"))
            entries = {{"GOMAST.DB", "paradox", 0}, {"GOMAST.PX", "index", 0}};
        else if (kind != QLatin1String("truncated"))
            entries = {good, {kind.toUtf8(), "evil", 0}};
        else
            entries = {good};
        QVERIFY(!TestSupport::rawZip(zip, entries).isEmpty());
        if (kind == QLatin1String("truncated")) {
            QFile f(zip);
            // A zip file has its directory of entries at the end, so cutting off 200 bytes takes
            // part of it away.
            QVERIFY(f.resize(f.size() - 200));
        }

        // Taken after the archive has been made, so that it describes the live file just before
        // the restore.
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        QCOMPARE(x.restoreThroughWindow(zip), message);
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(listing(DataPath), dataBefore);
        // The two entries with a path out of the folder must not have been written at their
        // targets either; the listing of the data folder would not show that.
        QVERIFY(!QFileInfo::exists(x.f.home.file(QStringLiteral("outside.txt"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/abs")));
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QVERIFY(LoggedIn);
    }

    // Archives from outside, each with what the user is told and what the data is afterwards.
    void restoresOfArchivesFromOutside_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addRow("archive without the cash book") << "no cash book" << kDone;
        QTest::addRow("decompression bomb") << "bomb" << kFailed;
        QTest::addRow("planted triggers and a view") << "planted" << kDone;
        QTest::addRow("relative backup path") << "relative" << kDone;
        QTest::addRow("7-Zip AES archive") << "7-Zip" << kDone;
        QTest::addRow("7-Zip AES archive, wrong password") << "7-Zip wrong password" << kWrongPassword;
        QTest::addRow("7-Zip AES archive, damaged") << "7-Zip damaged" << kUnreadable;
    }

    // Unlike the test before, several of these archives are accepted, so the second half checks
    // what became of the things the archive lacked or brought along.
    void restoresOfArchivesFromOutside()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("라이브"));
        // The reference is used again after the restore, which therefore has to reopen this same
        // database object and not replace it by another.
        SqliteDb &live = Dm->Database;
        // One cash book row in the live data. Archives made from this file carry it too, unless
        // their SQL drops the table.
        live.exec(QStringLiteral("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                                 "VALUES ('2026-12-01', '0001', '회비', '12월 회비', 50000, 0, 50000)"));
        // Joins the rows into one text, so that the contents can be compared in a single step
        // before and after the restore.
        auto cashBook = [] {
            return Dm->Database.scalar(QStringLiteral("SELECT group_concat(GDate || GaejungName || InOutText || Inpay, ';') FROM Account")).toString();
        };
        const QString liveCashBook = cashBook();
        const QStringList liveCashBookIndexes = live.indexNames(QStringLiteral("Account"));
        QVERIFY(!liveCashBook.isEmpty());
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        const QString zip = x.f.home.file(QStringLiteral("outside.zip"));
        QStringList passwords;
        // Gives the archive a member of its own in place of the live one. Afterwards the names
        // tell whose data is in use: 라이브 for the live data, 보관 for the archive.
        const char *asArchived = "DELETE FROM Gomast; INSERT INTO Gomast (Gono, Name) VALUES ('99002', '보관'); ";
        if (kind == QLatin1String("no cash book")) {
            const QByteArray db = changedDatabase(x.dbFile(), scratch, QByteArray(asArchived).append("DROP TABLE Account;").constData());
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", db, 0}}).isEmpty());
        } else if (kind == QLatin1String("bomb")) {
            // About 100 KB packed, 100 MB unpacked, under a plain file name.
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", readAll(x.dbFile()), 0},
                                               {"notes.dat", QByteArray(100 << 20, '\0'), 0}}).isEmpty());
            // Confirms that the file is tiny beside its contents: under 2 MB packed for 100 MB of
            // zeros.
            QVERIFY(QFileInfo(zip).size() < (2 << 20));
        } else if (kind == QLatin1String("planted")) {
            // One trigger of its own, one under the name of the program's own, and a view.
            const QByteArray db = changedDatabase(x.dbFile(), scratch, QByteArray(asArchived).append(
                "CREATE TRIGGER Wipe AFTER UPDATE ON Gomast BEGIN DELETE FROM Gomast; END; "
                "DROP TRIGGER Find_GomastInsert; "
                "CREATE TRIGGER Find_GomastInsert AFTER INSERT ON Gomast BEGIN DELETE FROM Account; END; "
                "CREATE VIEW Peek AS SELECT Name, Juno FROM Gomast;").constData());
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", db, 0}}).isEmpty());
        } else if (kind == QLatin1String("relative")) {
            x.setBackupPath(QStringLiteral("rel/Backups"));
            const QByteArray db = changedDatabase(x.dbFile(), scratch, asArchived);
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", db, 0}}).isEmpty());
        } else {
            // A copy is used because one of the cases changes a byte of it.
            QVERIFY(QFile::copy(sevenZipArchive(), zip));
            passwords << (kind == QLatin1String("7-Zip wrong password") ? QStringLiteral("1234") : kSevenZipPassword);
            if (kind == QLatin1String("7-Zip damaged")) {
                QFile f(zip);
                QVERIFY(f.open(QIODevice::ReadWrite));
                // Flips the lowest bit of the byte in the middle. Reading moves the position on by
                // one, so the second seek is needed to write back to the same place. With the
                // right password this must be reported as a damaged archive and not as a wrong
                // password.
                const qint64 middle = f.size() / 2;
                f.seek(middle);
                const char c = f.read(1).at(0);
                f.seek(middle);
                f.write(QByteArray(1, char(c ^ 0x01)));
            }
        }

        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        QCOMPARE(x.restoreThroughWindow(zip, passwords), message);
        QVERIFY(LoggedIn);
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active() && Dm->DbAccount->active());
        QCOMPARE(listing(DataPath), dataBefore); // nothing else reached the data folder
        // A refused archive leaves the file as it was, and the checks of restored data below do
        // not apply.
        if (message != kDone) {
            QCOMPARE(sha(x.dbFile()), before);
            QCOMPARE(x.members(QStringLiteral("라이브")), 1);
            return;
        }
        QCOMPARE(x.members(QStringLiteral("라이브")), 0);
        QCOMPARE(live.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        // The 7-Zip archive is a ready-made file with its own member, so the checks on 보관 would
        // not fit it.
        if (kind.startsWith(QLatin1String("7-Zip"))) {
            QCOMPARE(x.members(QStringLiteral("칠집")), 1);
            return;
        }
        QCOMPARE(x.members(QStringLiteral("보관")), 1);
        if (kind == QLatin1String("no cash book")) {
            // The table the archive does not hold is kept as it is, indexes and all.
            QCOMPARE(cashBook(), liveCashBook);
            QCOMPARE(live.indexNames(QStringLiteral("Account")), liveCashBookIndexes);
        } else if (kind == QLatin1String("planted")) {
            // Nothing the program does not know may come in with the archive, neither the
            // additional trigger nor the view.
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name IN ('Wipe', 'Peek') OR type = 'view'")).toInt(), 0);
            // A trigger with the right name is not enough. The one in the archive deletes from
            // Account, so the text must show that the program's own statement has taken its place.
            QVERIFY(!live.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'Find_GomastInsert'")).toString().contains(QStringLiteral("Account")));
            QVERIFY(SearchIndex::present(live));
            QVERIFY(RankIndex::present(live, QStringLiteral("Gomast")));
            // The next visit and the next new member leave the others alone.
            live.exec(QStringLiteral("UPDATE Gomast SET Incount = Incount + 1"));
            x.addMember(QStringLiteral("새회원"));
            QCOMPARE(x.members(QStringLiteral("보관")), 1);
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt(), 1); // the archive's own row
            // The new member is found through the full-text table, which shows that the replaced
            // insert trigger does its proper work again.
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Find_Gomast WHERE Find_Gomast MATCH ?"), {QStringLiteral("\"새회원\"")}).toInt(), 1);
        } else if (kind == QLatin1String("relative")) {
            // The safety archive went below the home folder, not into the working folder.
            QCOMPARE(listing(x.f.home.file(QStringLiteral("rel/Backups"))), QStringList{QStringLiteral("auto_261217_100000.zip")});
            // A relative path taken from the process's working folder would have created "rel"
            // there.
            QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("rel"))));
        }
    }

    // Turns the current database back into an older form and expects the restore to bring it up to
    // the present schema before it is used.
    void restoreUpgradesAnOlderDatabase()
    {
        BackupFixture x;
        QVERIFY(x.start());
        // A database of an older version: no version mark, a column and a table still missing, a
        // column added by an upgrade after the others, the cash book's key under its old name.
        const QString scratch = x.f.home.file(QStringLiteral("old.sqlite"));
        // The order of the statements matters: SQLite refuses to drop a column that an index still
        // uses, so the index on ExpireDate goes first. Dropping Juno and adding it again moves it
        // to the end of the table, so an upgrade that relied on column positions would mix up the
        // fields.
        const QByteArray old = changedDatabase(x.dbFile(), scratch,
                                               "PRAGMA user_version=0; DROP TABLE Raca1; DROP INDEX Gomast_IGubun_ExpireDate;"
                                               "ALTER TABLE Gomast DROP COLUMN ExpireDate;"
                                               "ALTER TABLE Gomast DROP COLUMN Juno; ALTER TABLE Gomast ADD COLUMN \"Juno\" VARCHAR(14) COLLATE NOCASE;"
                                               "ALTER TABLE Account RENAME COLUMN Num TO No;");
        const QString zip = TestSupport::rawZip(x.f.home.file(QStringLiteral("old.zip")), {{"KestrumII.sqlite", old, 0}});
        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QVERIFY(Dm->DbRaca1->active());
        QVERIFY(Dm->DbGomast->fieldIndex(QStringLiteral("ExpireDate")) >= 0);
        // Reads the key field from the table's own description, since the upgrade has to rename
        // the column and not add a second one.
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('Account') WHERE pk")).toString(),
                 QStringLiteral("Num"));
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::kCurrentVersion);
    }

    // Staged files damaged in ways only a check of the indexes' order sees, or carrying what
    // would bind the desk's writes, or archives that unpack far beyond their size: each beside
    // SQLite's own verdict on the staged database, through the restore window.
    void damagedOrLadenArchives_data()
    {
        QTest::addColumn<QString>("kind");
        // What SQLite's own check is expected to say of the file before the restore. A row with
        // true and kRejected is a file that SQLite finds in order and the restore must still
        // refuse.
        QTest::addColumn<bool>("sqliteWhole");
        QTest::addColumn<QString>("message");
        QTest::addRow("two pages of the visit index swapped") << "swapped" << false << kRejected;
        // No longer the program's own index: it goes, unread, and the program makes its own again.
        QTest::addRow("collation of the visit index changed") << "collation" << false << kDone;
        QTest::addRow("unique index on the visits' member number") << "unique" << true << kDone;
        QTest::addRow("unique index of the program's own name and fields") << "unique as own" << true << kDone;
        QTest::addRow("unique key in a table's definition") << "unique key" << true << kRejected;
        QTest::addRow("field that must hold a value") << "not null" << true << kRejected;
        QTest::addRow("small entries that unpack to far more than their size") << "small-entry bomb" << true << kFailed;
        // The program's visit index with its own statement, its entries made over a field more.
        QTest::addRow("visit index entries hold a field more") << "extra field" << false << kRejected;
        // Rules written into a table's definition: every check-in would fail on them.
        QTest::addRow("check in the visit table's definition") << "table check" << true << kRejected;
        QTest::addRow("check on a field of the visit table") << "field check" << true << kRejected;
        QTest::addRow("visit table made STRICT") << "strict" << true << kRejected;
        QTest::addRow("default of a field of the member table") << "default" << true << kRejected;
        QTest::addRow("visit table without rowid") << "without rowid" << true << kRejected;
        // Dropped before anything evaluates it.
        QTest::addRow("index on an expression") << "expression index" << true << kDone;
    }

    // Each row changes a scratch copy of the live database by SQL, packs it and restores it.
    // Accepted archives then have to stand up to daily work: two check-ins and the deletion of a
    // year's visits.
    void damagedOrLadenArchives()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sqliteWhole);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("라이브"));
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        // QFile::copy does not overwrite an existing file.
        QFile::remove(scratch);
        QVERIFY(QFile::copy(x.dbFile(), scratch));
        // The archived data: one returning member with a visit, and visits enough that the
        // visit index takes many pages.
        QByteArray sql = "DELETE FROM Gomast; INSERT INTO Gomast (Gono, Name) VALUES ('99002', '보관');"
                         "INSERT INTO Visit (Gono, Name, InDate, Incount) VALUES ('99002', '보관', '2026-12-01', 1);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO Visit (Gono, Name, InDate, Incount) "
                         "SELECT printf('%05d', i), '방문', printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1), 1 FROM n;";
        // Changing the statement in the schema leaves the entries of the index in their old order.
        // Without regard to case that order is a0001, b0002, C0003, D0004, while a binary
        // comparison puts the capitals first, so entries and statement contradict each other.
        if (kind == QLatin1String("collation"))
            sql += "INSERT INTO Visit (Gono, InDate) VALUES ('a0001', '2026-12-01'), ('b0002', '2026-12-01'), "
                   "('C0003', '2026-12-01'), ('D0004', '2026-12-01');"
                   "PRAGMA writable_schema=ON;"
                   "UPDATE sqlite_schema SET sql = replace(sql, '\"Gono\" COLLATE NOCASE', '\"Gono\" COLLATE BINARY') "
                   "WHERE name = 'Visit_IGono_InDate';";
        else if (kind == QLatin1String("unique"))
            sql += "CREATE UNIQUE INDEX Visit_Once ON Visit (Gono);";
        else if (kind == QLatin1String("unique as own"))
            sql += "DROP INDEX Visit_IGono_InDate; CREATE UNIQUE INDEX Visit_IGono_InDate ON Visit (Gono, InDate, Incount);";
        else if (kind == QLatin1String("unique key"))
            sql += "DROP TABLE Daesang; CREATE TABLE Daesang (No INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "DaesangCode VARCHAR(4) COLLATE NOCASE UNIQUE, Daesang VARCHAR(20) COLLATE NOCASE);"
                   "CREATE INDEX Daesang_IDaesangCode ON Daesang (DaesangCode COLLATE NOCASE);";
        else if (kind == QLatin1String("not null"))
            sql += "DROP TABLE Daesang; CREATE TABLE Daesang (No INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "DaesangCode VARCHAR(4) COLLATE NOCASE NOT NULL, Daesang VARCHAR(20) COLLATE NOCASE);"
                   "CREATE INDEX Daesang_IDaesangCode ON Daesang (DaesangCode COLLATE NOCASE);";
        else if (kind == QLatin1String("extra field"))
            sql += "DROP INDEX Visit_IGono_InDate;"
                   "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount, Name);"
                   "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = '"
                   + ownVisitIndexSql() + "' WHERE name = 'Visit_IGono_InDate';";
        else if (kind == QLatin1String("table check"))
            sql += "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = substr(sql, 1, length(sql) - 1) || ', CHECK (InTime IS NULL))' "
                   "WHERE name = 'Visit';";
        else if (kind == QLatin1String("field check"))
            sql += "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '\"InTime\" VARCHAR(10) COLLATE NOCASE', "
                   "'\"InTime\" VARCHAR(10) COLLATE NOCASE CHECK (InTime IS NULL)') WHERE name = 'Visit';";
        else if (kind == QLatin1String("strict"))
            sql += "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(replace(replace(sql, 'VARCHAR(20)', 'TEXT'), "
                   "'VARCHAR(10)', 'TEXT'), 'FLOAT', 'REAL') || ' STRICT' WHERE name = 'Visit';";
        else if (kind == QLatin1String("default"))
            sql += "PRAGMA writable_schema=ON; UPDATE sqlite_schema SET sql = replace(sql, '\"Juno\" VARCHAR(14) COLLATE NOCASE', "
                   "'\"Juno\" VARCHAR(14) COLLATE NOCASE DEFAULT ''000000-0000000''') WHERE name = 'Gomast';";
        else if (kind == QLatin1String("without rowid"))
            sql += "CREATE TABLE Visit2 AS SELECT * FROM Visit; DROP TABLE Visit;"
                   "CREATE TABLE \"Visit\" (\"No\" INTEGER PRIMARY KEY, \"Gono\" VARCHAR(20) COLLATE NOCASE, \"Name\" VARCHAR(20) COLLATE NOCASE, "
                   "\"Incount\" FLOAT, \"InDate\" VARCHAR(10) COLLATE NOCASE, \"InMonth\" VARCHAR(10) COLLATE NOCASE, "
                   "\"InTime\" VARCHAR(10) COLLATE NOCASE, \"InWeek\" VARCHAR(10) COLLATE NOCASE) WITHOUT ROWID;"
                   "INSERT INTO Visit SELECT * FROM Visit2; DROP TABLE Visit2;"
                   "CREATE INDEX Visit_IGono_InDate ON Visit (Gono COLLATE NOCASE, InDate COLLATE NOCASE DESC, Incount);";
        else if (kind == QLatin1String("expression index"))
            sql += "CREATE INDEX Visit_Planted ON Visit (counted(Gono));";
        QString error;
        QVERIFY2(runSql(scratch, sql, &error), qPrintable(error));
        // Done last, after the visits have been added: two pages can be swapped only in an index
        // that fills several.
        if (kind == QLatin1String("swapped"))
            QVERIFY(TestSupport::swapIndexPages(scratch, QStringLiteral("Visit_IGono_InDate")));
        // Checks the test file itself: if SQLite judged it otherwise than the row says, the
        // restore's answer would prove something else.
        QCOMPARE(TestSupport::sqliteVerdict(scratch) == QLatin1String("ok"), sqliteWhole);

        QList<RawEntry> entries{{"KestrumII.sqlite", readAll(scratch), 0}};
        if (kind == QLatin1String("small-entry bomb")) {
            // Each entry under 64 MB, and a little that packs to nothing less than itself, so
            // the whole archive packs at a ratio real data might.
            for (int i = 0; i < 3; ++i) {
                // 30 MB of zeros and 256 KB of random bytes. The zeros pack to almost nothing and
                // the noise not at all, so one part unpacks to at most about 121 times its packed
                // size.
                QByteArray data(30 << 20, '\0');
                QByteArray noise(256 << 10, Qt::Uninitialized);
                // The generator fills 32-bit values, so the length in bytes is divided by four.
                QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
                data += noise;
                entries.append({QByteArray("part") + QByteArray::number(i) + ".dat", data, 0});
            }
        }
        const QString zip = TestSupport::rawZip(x.f.home.file(QStringLiteral("outside.zip")), entries);
        QVERIFY(!zip.isEmpty());
        if (kind == QLatin1String("small-entry bomb")) {
            qint64 unpacked = 0, packed = 0;
            QVector<ZipArchive::Entry> listed;
            QVERIFY(ZipArchive::list(zip, listed));
            for (const auto &e : listed) {
                QVERIFY(e.size < (qint64(64) << 20));
                unpacked += e.size;
                packed += e.packedSize;
            }
            // Shows that neither the size of a single entry nor the ratio of the whole archive is
            // extreme; the refusal has to come from a closer look at the entries.
            QVERIFY(unpacked / packed < 200);
        }

        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        // Read after the scratch database was prepared, because creating the index on
        // counted(Gono) had already called the function for the visits.
        const int countedBefore = g_counted;
        QCOMPARE(x.restoreThroughWindow(zip), message);
        // Nothing the restore drops was evaluated first.
        QCOMPARE(int(g_counted), countedBefore);
        QVERIFY(LoggedIn);
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        QCOMPARE(listing(DataPath), dataBefore);
        SqliteDb &live = Dm->Database;
        if (message != kDone) {
            QCOMPARE(sha(x.dbFile()), before);
            QCOMPARE(x.members(QStringLiteral("라이브")), 1);
            return;
        }
        QCOMPARE(x.members(QStringLiteral("보관")), 1);
        // Only the program's own indexes, as the program makes them.
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND sql LIKE '%UNIQUE%'")).toInt(), 0);
        // The stored text must match the program's statement exactly. An index of the same name
        // with other fields, or a unique one, would not pass.
        QCOMPARE(live.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'Visit_IGono_InDate'")).toString(),
                 Schema::storedIndexSql(*Catalogue::table(QStringLiteral("Visit")), *Catalogue::table(QStringLiteral("Visit"))->index(QStringLiteral("IGono_InDate"))));
        // The returning member checks in, twice.
        for (int i = 0; i < 2; ++i)
            QVERIFY(CheckIn::checkIn(live, QStringLiteral("99002"), Clock::currentDateTime().addSecs(i),
                                     [](const CheckIn::Facts &, const QDateTime &) {
                                         CheckIn::Outcome o;
                                         o.record = true;
                                         return o;
                                     })
                        .visitRow
                    > 0);
        // One visit from the archive and two from the check-ins above.
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE Gono = '99002'")).toInt(), 3);
        // 방문자료 삭제 of the archived year.
        const int ofTheYear = live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE InDate BETWEEN '2026-01-01' AND '2026-12-31'")).toInt();
        // The generated dates all lie in 2026: number 3000 gives month 3000 % 12 + 1 = 1 and day
        // 3000 % 28 + 1 = 5, so 2026-01-05. Days end at 28 and are valid in February too. With the
        // returning member's visit that makes at least 3001.
        QVERIFY(ofTheYear >= 3001);
        // The number returned must equal the count made before, so the deletion may neither miss a
        // visit nor report too many.
        QCOMPARE(DataCleanup::runPeriod(live, DataCleanup::Period::Visits, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")), ofTheYear);
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE InDate BETWEEN '2026-01-01' AND '2026-12-31'")).toInt(), 0);
        QCOMPARE(live.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }

    // Every restored table still gives keys: a counter of sqlite_sequence, or a key, at the end
    // of what a key may be would make every later check-in fail ("database or disk is full").
    // SQLite's own check finds nothing wrong with any of these files.
    void keysLeftToGive_data()
    {
        // SQL run on the scratch copy after a member and one visit have been put in, so a counter
        // for Visit already exists for it to change.
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QString>("message");
        // This number is the largest 64-bit integer. An AUTOINCREMENT table goes on from its
        // counter, so there is no next key and an insert fails.
        QTest::addRow("visit counter at SQLite's end")
            << QByteArray("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Visit';") << kRejected;
        QTest::addRow("visit counter past SQLite's end, as a real number")
            << QByteArray("UPDATE sqlite_sequence SET seq = 1e19 WHERE name = 'Visit';") << kRejected;
        // Still far from SQLite's own limit, but the largest value of a 32-bit integer; the
        // restore refuses it too.
        QTest::addRow("visit counter at the end of a key")
            << QByteArray("UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'Visit';") << kRejected;
        QTest::addRow("a visit keyed at SQLite's end")
            << QByteArray("INSERT INTO Visit (No, Gono, InDate) VALUES (9223372036854775807, '00077', '2026-11-30');") << kRejected;
        // Dropping a table also removes its counter, so the new counter row is inserted
        // afterwards. If the table were created again under this name, it would take that counter
        // over and have no keys to give.
        QTest::addRow("counter kept for a table the archive lacks")
            << QByteArray("DROP TABLE Raca1; INSERT INTO sqlite_sequence (name, seq) VALUES ('Raca1', 9223372036854775807);") << kRejected;
        QTest::addRow("counter past the rows, keys left")
            << QByteArray("UPDATE sqlite_sequence SET seq = 5000000 WHERE name = 'Visit';") << kDone;
        // A counter that lags behind does no harm: SQLite starts from the larger of the counter
        // and the highest key in the table.
        QTest::addRow("counter under the rows")
            << QByteArray("UPDATE sqlite_sequence SET seq = 0 WHERE name = 'Visit';") << kDone;
    }
    // Separates counters that would block later inserts from those that merely look odd. For the
    // accepted ones real check-ins prove that keys are still given.
    void keysLeftToGive()
    {
        QFETCH(QByteArray, sql);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("라이브"));
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        QFile::remove(scratch);
        QVERIFY(QFile::copy(x.dbFile(), scratch));
        QString error;
        QVERIFY2(runSql(scratch, "DELETE FROM Gomast; INSERT INTO Gomast (Gono, Name) VALUES ('99002', '보관');"
                                 "INSERT INTO Visit (Gono, Name, InDate, Incount) VALUES ('99002', '보관', '2026-12-01', 1);" + sql, &error),
                 qPrintable(error));
        // SQLite's check passes these files, so a refusal can come only from the restore's own
        // look at the keys.
        QCOMPARE(TestSupport::sqliteVerdict(scratch), QStringLiteral("ok"));
        const QString zip = TestSupport::rawZip(x.f.home.file(QStringLiteral("outside.zip")), {{"KestrumII.sqlite", readAll(scratch), 0}});
        QVERIFY(!zip.isEmpty());
        const QByteArray before = sha(x.dbFile());

        QCOMPARE(x.restoreThroughWindow(zip), message);
        QVERIFY(LoggedIn);
        QVERIFY(Dm->isOpen() && Dm->DbGomast->active());
        if (message != kDone) {
            QCOMPARE(sha(x.dbFile()), before);
            QCOMPARE(x.members(QStringLiteral("라이브")), 1);
            return;
        }
        // The returning member checks in, twice, under keys past every one given before.
        SqliteDb &live = Dm->Database;
        // The next key depends on the larger of the two numbers. With the counter at 5000000 the
        // check-ins must get 5000001 and 5000002; with the counter at 0 the highest key among the
        // rows decides.
        const qint64 highest = std::max<qint64>(live.scalar(QStringLiteral("SELECT max(No) FROM Visit")).toLongLong(),
                                                live.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Visit'")).toLongLong());
        for (int i = 0; i < 2; ++i) {
            const qint64 row = CheckIn::checkIn(live, QStringLiteral("99002"), Clock::currentDateTime().addSecs(i),
                                                [](const CheckIn::Facts &, const QDateTime &) {
                                                    CheckIn::Outcome o;
                                                    o.record = true;
                                                    return o;
                                                }).visitRow;
            // The keys must follow on without a gap, which also shows that the restore did not
            // reset the counter.
            QCOMPARE(row, highest + 1 + i);
        }
    }

    // A restore the disk has no room for says so, with how much it needs.
    void restoreRefusedForLackOfDiskSpace()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);
        QVector<ZipArchive::Entry> listed;
        QVERIFY(ZipArchive::list(zip, listed));
        // This archive holds just the database, so the first entry's size is all that has to be
        // unpacked.
        const qint64 unpacked = listed.first().size;
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        {
            // Pretends that 10 MB are free, with the Temp folder named separately. The effect ends
            // with this block, which is why the same archive can be restored further down.
            const FreeSpace full(qint64(10) << 20, x.f.home.file(QStringLiteral("Temp")));
            // The message names the size of the unpacked database and the 64 MB to be kept free.
            // Copies of the old files do not appear in the figure, unlike in the case without hard
            // links.
            QCOMPARE(x.restoreThroughWindow(zip),
                     QStringLiteral("디스크 공간이 부족하여 자료를 불러올 수 없습니다.\r\r"
                                    "데이터 폴더가 있는 디스크에 %1의 빈 공간이 필요합니다. (남은 공간: 10 MB)\r\r"
                                    "사용중인 자료는 바뀌지 않았습니다.")
                         .arg(DiskSpace::sizeText(unpacked + (qint64(64) << 20))));
        }
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(listing(DataPath), dataBefore);
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QCOMPARE(DiskSpace::sizeText(qint64(64) << 20), QStringLiteral("64 MB"));
        // Sizes are rounded up, so a single byte over 64 MB already shows as 65 MB and the user is
        // never told a figure that is too small. From gigabytes on one decimal is shown.
        QCOMPARE(DiskSpace::sizeText((qint64(64) << 20) + 1), QStringLiteral("65 MB"));
        QCOMPARE(DiskSpace::sizeText(qint64(1536) << 20), QStringLiteral("1.5 GB"));
        // With room enough the same archive restores.
        x.f.clock.advanceSecs(1);
        // The counterpart to the refusal: the archive itself was in order, and the refused attempt
        // left nothing behind that blocks a later one.
        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
    }
};

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
