// Backups and restores on a real data folder: archive names and contents, passwords, and
// hostile or unfit archives that must leave the live data exactly as it was.
#include "LocalHttpServer.h"
#include "common/AppState.h"
#include "common/IniFile.h"
#include "common/SingleInstance.h"
#include "common/DiskSpace.h"
#include "DeskStart.h"
#include "SqliteFile.h"
#include "OtherProgramLock.h"
#include "RawZip.h"
#include "frontdesk/CheckIn.h"
#include "data/RankIndex.h"
#include "data/Schema.h"
#include "data/SearchIndex.h"
#include "shell/BackupRestore.h"
#include "shell/BackupView.h"
#include "shell/DataCleanup.h"
#include "shell/uAutoBackup.h"
#include "shell/uDataRebuild.h"
#include "shell/uBackup.h"
#include "shell/uRestore.h"
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QtEndian>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QLocalSocket>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <utility>
#include <QRandomGenerator>
#include <atomic>
#include <cerrno>
#include <sqlite3.h>
#include <sys/stat.h>

using TestSupport::RawEntry;

namespace {

const QString kFailed = QStringLiteral("불러오기중에 오류가 발생하였습니다.");
const QString kRejected = QStringLiteral("복구한 자료에 문제가 있거나, 프로그램 버전과 맞지 않습니다.\r\r구입처에 문의하세요");
const QString kDone = QStringLiteral("불러오기가 완료되었습니다.");
const QString kWrongPassword = TFrmRestore::wrongPasswordMessage();
const QString kUnreadable = TFrmRestore::unreadableMessage();
const QString kInUse = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.\r\r사용중인 자료는 바뀌지 않았습니다.");
const QString kRestoredInUse = QStringLiteral("자료는 불러온 자료로 바뀌었지만, 다른 프로그램이 곧바로 데이터 파일을 사용하고 있어 열 수 없습니다.\r\r"
                                              "다른 프로그램의 작업이 끝나면 이 프로그램을 다시 시작하세요.");

// An archive made by 7-Zip (zip format, AES-256, password "Desk#4321") of a data folder whose one
// member is "칠집".
QString sevenZipArchive() { return qEnvironmentVariable("VANTOREL_SOURCE_DIR") + QStringLiteral("/tests/shell/data/7zip_aes.zip"); }
const QString kSevenZipPassword = QStringLiteral("Desk#4321");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray sha(const QString &path) { return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256); }

QStringList entryNames(const QString &zip)
{
    QVector<ZipArchive::Entry> entries;
    ZipArchive::list(zip, entries);
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    return names;
}

QStringList listing(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

struct BackupFixture
{
    DataFixture f;

    bool start()
    {
        if (!f.start())
            return false;
        LoggedIn = true;
        setBackupPath(QString());
        return true;
    }
    QString dbFile() const { return DataPath + QStringLiteral("/KestrumII.sqlite"); }
    QString backupDir() const { return f.home.file(QStringLiteral("Backup")); }

    void setBackupPath(const QString &path)
    {
        Table *s = Dm->DbSetUp;
        s->edit();
        s->fieldByName(QStringLiteral("BackupPath")).setAsString(path);
        s->post();
    }
    void addMember(const QString &name)
    {
        Dm->Database.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)"), {QStringLiteral("99001"), name});
        Dm->DbGomast->refresh();
    }
    // Visits of other members (40,000 of them), so that reading or packing the file takes a
    // while and reports progress meanwhile.
    // Visits enough for a file of some 60 MB, which takes a copy under one read lock well past
    // a short busy wait.
    void addManyVisits()
    {
        Dm->Database.execScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
            "INSERT INTO Visit (Gono, Name, InDate, InTime) "
            "SELECT printf('%05d', 10 + i % 500), printf('%.150c', 'v'), '2026-11-01', '10:00:00' FROM n;"));
    }
    void addOtherVisits()
    {
        Dm->Database.execScript(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
            "INSERT INTO Visit (Gono, Name, InDate, InTime) "
            "SELECT printf('%05d', 10 + i % 500), hex(randomblob(40)), '2026-11-01', '10:00:00' FROM n;"));
    }
    int members(const QString &name)
    {
        return Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = ?"), {name}).toInt();
    }
    QString backup(const QString &password = {})
    {
        BackupRestore::BackupRequest req;
        req.password = password;
        const auto r = BackupRestore::makeBackup(req);
        return r.ok ? r.archive : QString();
    }
    // The restore window as the user drives it: Yes to the question, the archive in the file box.
    QString restoreThroughWindow(const QString &archive, const QStringList &passwords = {},
                                 const std::function<void(TFrmRestore &)> &prepare = {})
    {
        f.dialogs.answer(Dlg::mrYes);
        f.dialogs.answerFile(archive);
        for (const QString &p : passwords)
            f.dialogs.answerInput(p, !p.isNull());
        TFrmRestore w;
        if (prepare)
            prepare(w);
        w.btnOpenClick();
        return f.dialogs.lastText();
    }
};

// A copy of the live database changed by one statement.
QByteArray changedDatabase(const QString &live, const QString &scratch, const char *sql)
{
    QFile::remove(scratch);
    QFile::copy(live, scratch);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(scratch).constData(), &db);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return readAll(scratch);
}

// A program beside the test that writes the data folder as another desk does (desk_peer.cpp).
struct DeskPeer
{
    QProcess p;
    QString stop;
    QByteArray out;

    DeskPeer(const BackupFixture &x, const QString &mode, const QStringList &more = {}) : stop(x.f.home.file(QStringLiteral("stop")))
    {
        p.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), QStringList{mode, stop} + more);
    }
    ~DeskPeer()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    bool says(const QByteArray &word)
    {
        QDeadlineTimer deadline(20000);
        while (!out.contains(word) && !deadline.hasExpired() && (p.waitForReadyRead(100) || p.state() == QProcess::Running))
            out += p.readAllStandardOutput();
        return out.contains(word);
    }
    void tell(const QString &suffix = {}) { TestSupport::putFile(stop + suffix, "stop"); }
};

// The real program started as a second desk on the same home folder (a runtime folder of its
// own, as on another seat): true once its start is over and its log-in dialog is up.
class SecondDesk
{
public:
    explicit SecondDesk(const TestSupport::TempHome &home) : m_run(home.file(QStringLiteral("run2")))
    {
        QDir().mkpath(m_run);
        QFile::setPermissions(m_run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("VANTOREL_HOME"), home.path());
        m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_run);
        IniFile ini(home.file(QStringLiteral("Vantorel.ini")));
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("Time"), QStringLiteral("127.0.0.1"));
        ini.writeInteger(QStringLiteral("SERVER"), QStringLiteral("TimePort"), TestSupport::LocalHttpServer::closedPort());
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("Update"), QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::LocalHttpServer::closedPort()));
        ini.writeInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), 0);
    }
    ~SecondDesk()
    {
        m_desk.terminate();
        if (!m_desk.waitForFinished(10000))
            m_desk.kill();
    }
    bool startsWhole()
    {
        m_desk.setProcessEnvironment(m_env);
        m_desk.start(TestSupport::builtProgram(QStringLiteral("bin/Vantorel")), {});
        if (!m_desk.waitForStarted())
            return false;
        const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_run));
        const QString server = SingleInstance(QStringLiteral("반토렐")).serverName();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
        QDeadlineTimer deadline(30000);
        for (;;) {
            QLocalSocket s;
            s.connectToServer(server);
            if (s.waitForConnected(100))
                break;
            if (deadline.hasExpired() || m_desk.state() != QProcess::Running)
                return false;
            QThread::msleep(50);
        }
        // Another start brings the first forward: its window in front is the log-in dialog.
        QProcess again;
        again.setProcessEnvironment(m_env);
        again.start(TestSupport::builtProgram(QStringLiteral("bin/Vantorel")), {});
        if (!again.waitForFinished(20000) || again.exitCode() != 0)
            return false;
        QByteArray err;
        while (!err.contains("brought to the front (FrmLogIn)") && !deadline.hasExpired()) {
            m_desk.waitForReadyRead(100);
            err += m_desk.readAllStandardError();
        }
        return err.contains("brought to the front (FrmLogIn)");
    }

private:
    QString m_run;
    QProcessEnvironment m_env;
    QProcess m_desk;
};

// Visits of the member and the member's Incount in the database an archive holds; -1 when the
// database does not pass SQLite's own check.
std::pair<int, int> visitsInArchive(const QString &zip, const QString &scratch, const QString &gono)
{
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    ZipArchive::ExtractRequest x;
    x.archive = zip;
    x.folder = scratch;
    if (ZipArchive::extract(x) != ZipArchive::Status::Ok)
        return {-1, -1};
    SqliteDb db;
    db.open(scratch + QStringLiteral("/KestrumII.sqlite"), SqliteDb::OpenMode::ReadOnly);
    if (db.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"))
        return {-1, -1};
    return {db.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE Gono = ?"), {gono}).toInt(),
            db.scalar(QStringLiteral("SELECT Incount FROM Gomast WHERE Gono = ?"), {gono}).toInt()};
}

// Runs sql on a database file; false with SQLite's words in error when it fails.
bool runSql(const QString &file, const QByteArray &sql, QString *error)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK;
    char *message = nullptr;
    ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// counted(x): x, counting each call; every connection of the test process has it, the
// restore's too, so an index made on it shows whether anything evaluated that index.
std::atomic<int> g_counted{0};
void countedCall(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ++g_counted;
    sqlite3_result_value(ctx, argv[0]);
}
int addCounted(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    return sqlite3_create_function(db, "counted", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, countedCall,
                                   nullptr, nullptr);
}

// The statement of the program's own visit index as the schema keeps it, quoted for SQL text.
QByteArray ownVisitIndexSql()
{
    const Catalogue::TableDef &visit = *Catalogue::table(QStringLiteral("Visit"));
    return Schema::storedIndexSql(visit, *visit.index(QStringLiteral("IGono_InDate"))).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8();
}

// Free space on every disk as a test says, for as long as it lives; a path under roomy (the home's
// Temp, where a backup copies the database first) may have room all the same.
struct FreeSpace
{
    explicit FreeSpace(qint64 bytes, const QString &roomy = {})
    {
        DiskSpace::setProbe([bytes, roomy](const QString &path) {
            return !roomy.isEmpty() && path.startsWith(roomy) ? qint64(1) << 40 : bytes;
        });
    }
    ~FreeSpace() { DiskSpace::setProbe({}); }
};

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(addCounted)); }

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

        // The same second again replaces the archive.
        QVERIFY(!x.backup().isEmpty());
        QCOMPARE(listing(x.backupDir()), QStringList{QStringLiteral("261217_100000.zip")});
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
        QCOMPARE(x.f.dialogs.lastText(), QStringLiteral("고객 데이터 사본 저장에 실패하였습니다."));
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
            if (window == "backup") {
                TFrmBackup w;
                w.btnBackupDoClick();
            } else if (window == "auto") {
                TFrmAutoBackup w;
                w.TimerTimer();
            } else {
                x.restoreThroughWindow(earlier);
            }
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

    // Where the file system has no hard links (FAT, many network shares) a restore swaps the
    // files in all the same, and a swap that must be undone brings the old files back whole.
    void restoreWithoutHardLinks_data()
    {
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
        QFile(DataPath + QStringLiteral("/notes.txt")).open(QIODevice::WriteOnly);
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        TestSupport::putFile(DataPath + QStringLiteral("/notes.txt"), "later");
        x.f.clock.advanceSecs(1);
        int refused = 0;
        if (!links)
            BackupRestore::setLinkCall([&](const char *, const char *) {
                ++refused;
                errno = EPERM; // as vfat answers
                return -1;
            });
        if (!newFileOpens)
            BackupRestore::setSwapWatch([&] {
                // The swapped-in file's schema unreadable, its change counter as it was.
                QFile f(x.dbFile());
                QVERIFY(f.open(QIODevice::ReadWrite));
                QByteArray bytes = f.read(65536);
                const qsizetype at = bytes.indexOf("CREATE TABLE");
                QVERIFY(at > 0);
                f.seek(at);
                f.write("CREATE TABLX");
            });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setLinkCall({});
        BackupRestore::setSwapWatch({});
        QCOMPARE(said, newFileOpens ? kDone : kRejected);
        QCOMPARE(refused, links ? 0 : 2); // the database and notes.txt
        QCOMPARE(x.members(QStringLiteral("테스트")), newFileOpens ? 0 : 1);
        QCOMPARE(readAll(DataPath + QStringLiteral("/notes.txt")), newFileOpens ? QByteArray() : QByteArray("later"));
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(listing(DataPath), (QStringList{QStringLiteral("KestrumII.sqlite"), QStringLiteral("notes.txt")}));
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
        Dm->DataModuleClose();
        {
            // The last pages (visits) garbled; the members' and settings' pages stay readable.
            QFile f(x.dbFile());
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            for (qsizetype i = bytes.size() - 65536; i < bytes.size(); i += 3)
                bytes[i] = char(0xA5);
            f.seek(0);
            f.write(bytes);
        }
        Dm->DataModuleOpen();
        QVERIFY(TestSupport::sqliteVerdict(x.dbFile()) != QLatin1String("ok"));

        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("손상")), 0);
        QCOMPARE(Dm->Database.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const QString safety = x.backupDir() + QStringLiteral("/auto_261217_100001.zip");
        const QString scratch = x.f.home.file(QStringLiteral("scratch"));
        ZipArchive::ExtractRequest unpack;
        unpack.archive = safety;
        unpack.folder = scratch;
        QDir().mkpath(scratch);
        QCOMPARE(ZipArchive::extract(unpack), ZipArchive::Status::Ok);
        const QString kept = scratch + QStringLiteral("/KestrumII.sqlite");
        QVERIFY(TestSupport::sqliteVerdict(kept) != QLatin1String("ok"));
        SqliteDb db;
        db.open(kept, SqliteDb::OpenMode::ReadOnly);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Name = '손상'")).toInt(), 1);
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

    void restoreRoundTripAndBackAgain()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("테스트"));
        x.f.clock.advanceSecs(1);

        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
        QCOMPARE(Dm->DbGomast->recordCount(), 0);
        QVERIFY(LoggedIn);
        // No staging folder is left in the data folder.
        QCOMPARE(listing(DataPath), QStringList{QStringLiteral("KestrumII.sqlite")});

        // The safety archive taken before brings the member back.
        const QString safety = x.backupDir() + QStringLiteral("/auto_261217_100001.zip");
        QVERIFY(QFile::exists(safety));
        x.f.clock.advanceSecs(1);
        QCOMPARE(x.restoreThroughWindow(safety), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 1);
        QCOMPARE(Dm->DbGomast->recordCount(), 1);
    }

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
            QVERIFY(!QFileInfo::exists(x.backupDir()) || listing(x.backupDir()).isEmpty());
            w.edPassword->setText(QStringLiteral("4321"));
            w.btnBackupDoClick();
            QVERIFY(!w.lastArchive().isEmpty());
        }
        const QString zip = x.backupDir() + QStringLiteral("/261217_100000.zip");
        QVector<ZipArchive::Entry> entries;
        QVERIFY(ZipArchive::list(zip, entries));
        QVERIFY(entries.first().encrypted);
        x.addMember(QStringLiteral("테스트"));
        const QByteArray before = sha(x.dbFile());

        QCOMPARE(x.restoreThroughWindow(zip, {QString()}), kFailed); // the box cancelled
        QCOMPARE(x.restoreThroughWindow(zip, {QStringLiteral("1234")}), kWrongPassword);
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(x.restoreThroughWindow(zip, {QStringLiteral("4321")}), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
    }

    void unfitArchivesLeaveTheLiveDataAlone_data()
    {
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

    void unfitArchivesLeaveTheLiveDataAlone()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("테스트"));
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        const QByteArray db = readAll(x.dbFile());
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
            QVERIFY(f.resize(f.size() - 200));
        }

        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        QCOMPARE(x.restoreThroughWindow(zip), message);
        QCOMPARE(sha(x.dbFile()), before);
        QCOMPARE(listing(DataPath), dataBefore);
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

    void restoresOfArchivesFromOutside()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("라이브"));
        SqliteDb &live = Dm->Database;
        live.exec(QStringLiteral("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay) "
                                 "VALUES ('2026-12-01', '0001', '회비', '12월 회비', 50000, 0, 50000)"));
        auto cashBook = [] {
            return Dm->Database.scalar(QStringLiteral("SELECT group_concat(GDate || GaejungName || InOutText || Inpay, ';') FROM Account")).toString();
        };
        const QString liveCashBook = cashBook();
        const QStringList liveCashBookIndexes = live.indexNames(QStringLiteral("Account"));
        QVERIFY(!liveCashBook.isEmpty());
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        const QString zip = x.f.home.file(QStringLiteral("outside.zip"));
        QStringList passwords;
        const char *asArchived = "DELETE FROM Gomast; INSERT INTO Gomast (Gono, Name) VALUES ('99002', '보관'); ";
        if (kind == QLatin1String("no cash book")) {
            const QByteArray db = changedDatabase(x.dbFile(), scratch, QByteArray(asArchived).append("DROP TABLE Account;").constData());
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", db, 0}}).isEmpty());
        } else if (kind == QLatin1String("bomb")) {
            // About 100 KB packed, 100 MB unpacked, under a plain file name.
            QVERIFY(!TestSupport::rawZip(zip, {{"KestrumII.sqlite", readAll(x.dbFile()), 0},
                                               {"notes.dat", QByteArray(100 << 20, '\0'), 0}}).isEmpty());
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
            QVERIFY(QFile::copy(sevenZipArchive(), zip));
            passwords << (kind == QLatin1String("7-Zip wrong password") ? QStringLiteral("1234") : kSevenZipPassword);
            if (kind == QLatin1String("7-Zip damaged")) {
                QFile f(zip);
                QVERIFY(f.open(QIODevice::ReadWrite));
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
        if (message != kDone) {
            QCOMPARE(sha(x.dbFile()), before);
            QCOMPARE(x.members(QStringLiteral("라이브")), 1);
            return;
        }
        QCOMPARE(x.members(QStringLiteral("라이브")), 0);
        QCOMPARE(live.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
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
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name IN ('Wipe', 'Peek') OR type = 'view'")).toInt(), 0);
            QVERIFY(!live.scalar(QStringLiteral("SELECT sql FROM sqlite_schema WHERE name = 'Find_GomastInsert'")).toString().contains(QStringLiteral("Account")));
            QVERIFY(SearchIndex::present(live));
            QVERIFY(RankIndex::present(live, QStringLiteral("Gomast")));
            // The next visit and the next new member leave the others alone.
            live.exec(QStringLiteral("UPDATE Gomast SET Incount = Incount + 1"));
            x.addMember(QStringLiteral("새회원"));
            QCOMPARE(x.members(QStringLiteral("보관")), 1);
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt(), 1); // the archive's own row
            QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Find_Gomast WHERE Find_Gomast MATCH ?"), {QStringLiteral("\"새회원\"")}).toInt(), 1);
        } else if (kind == QLatin1String("relative")) {
            // The safety archive went below the home folder, not into the working folder.
            QCOMPARE(listing(x.f.home.file(QStringLiteral("rel/Backups"))), QStringList{QStringLiteral("auto_261217_100000.zip")});
            QVERIFY(!QFileInfo::exists(QDir::current().filePath(QStringLiteral("rel"))));
        }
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
    // ahead, and its next write fails with an error instead of going nowhere.
    void restoreWhileAnotherProgramWrites()
    {
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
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
    // writing, or writes and lets go: the restore does not move the files back from under it, so
    // its write is kept.
    void restoredFileTakenAtOnceByAnotherProgram_data()
    {
        QTest::addColumn<QString>("holdMs");
        QTest::addRow("still writing") << QStringLiteral("12000");
        QTest::addRow("written and let go") << QStringLiteral("6500");
    }

    void restoredFileTakenAtOnceByAnotherProgram()
    {
        QFETCH(QString, holdMs);
        BackupFixture x;
        QVERIFY(x.start());
        const QString zip = x.backup();
        x.addMember(QStringLiteral("라이브"));
        x.f.clock.advanceSecs(1);
        QProcess other;
        other.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_new_file_writer")), {x.dbFile(), holdMs});
        QVERIFY(other.waitForStarted());
        QVERIFY(other.waitForReadyRead(10000));
        QByteArray out = other.readAllStandardOutput();
        // The other program takes the new file before this desk opens it again, however busy
        // the machine is.
        BackupRestore::setSwapWatch([&] {
            QDeadlineTimer deadline(20000);
            while (!out.contains("holding") && !deadline.hasExpired() && other.state() == QProcess::Running) {
                other.waitForReadyRead(100);
                out += other.readAllStandardOutput();
            }
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setSwapWatch({});
        QVERIFY(other.waitForFinished(30000));
        out += other.readAllStandardOutput();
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
        // up opening it (5 s), but lets go before the way back stops waiting for it.
        std::unique_ptr<TestSupport::OtherProgramLock> reader;
        BackupRestore::setSwapWatch([&] {
            reader = std::make_unique<TestSupport::OtherProgramLock>(x.dbFile(), QStringLiteral("exclusive"), 6500);
        });
        QProcess writer;
        BackupRestore::setUndoWatch([&] {
            writer.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_lock_holder")),
                         {x.dbFile(), QStringLiteral("commit")});
            writer.waitForStarted();
            writer.waitForReadyRead(1500);
        });
        const QString said = x.restoreThroughWindow(zip);
        BackupRestore::setSwapWatch({});
        BackupRestore::setUndoWatch({});
        QVERIFY(reader && reader->holding());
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
            TestSupport::OtherProgramLock other(x.dbFile(), QStringLiteral("exclusive"), 1500);
            QVERIFY(other.holding());
            TFrmBackup w;
            w.btnBackupDoClick();
            QVERIFY(w.lastArchive().isEmpty());
        }
        QCOMPARE(x.f.dialogs.texts(), QStringList{QStringLiteral("고객데이터 사본저장에 실패하였습니다.")});
        QCOMPARE(listing(x.backupDir()), QStringList());
        QCOMPARE(listing(configured), QStringList());
        TFrmBackup w;
        w.btnBackupDoClick();
        QCOMPARE(w.lastArchive(), configured + QStringLiteral("/261217_100000.zip"));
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

    void restoreUpgradesAnOlderDatabase()
    {
        BackupFixture x;
        QVERIFY(x.start());
        // A database of an older version: no version mark, a column and a table still missing, a
        // column added by an upgrade after the others, the cash book's key under its old name.
        const QString scratch = x.f.home.file(QStringLiteral("old.sqlite"));
        const QByteArray old = changedDatabase(x.dbFile(), scratch,
                                               "PRAGMA user_version=0; DROP TABLE Raca1; DROP INDEX Gomast_IGubun_ExpireDate;"
                                               "ALTER TABLE Gomast DROP COLUMN ExpireDate;"
                                               "ALTER TABLE Gomast DROP COLUMN Juno; ALTER TABLE Gomast ADD COLUMN \"Juno\" VARCHAR(14) COLLATE NOCASE;"
                                               "ALTER TABLE Account RENAME COLUMN Num TO No;");
        const QString zip = TestSupport::rawZip(x.f.home.file(QStringLiteral("old.zip")), {{"KestrumII.sqlite", old, 0}});
        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QVERIFY(Dm->DbRaca1->active());
        QVERIFY(Dm->DbGomast->fieldIndex(QStringLiteral("ExpireDate")) >= 0);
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

    void damagedOrLadenArchives()
    {
        QFETCH(QString, kind);
        QFETCH(bool, sqliteWhole);
        QFETCH(QString, message);
        BackupFixture x;
        QVERIFY(x.start());
        x.addMember(QStringLiteral("라이브"));
        const QString scratch = x.f.home.file(QStringLiteral("scratch.sqlite"));
        QFile::remove(scratch);
        QVERIFY(QFile::copy(x.dbFile(), scratch));
        // The archived data: one returning member with a visit, and visits enough that the
        // visit index takes many pages.
        QByteArray sql = "DELETE FROM Gomast; INSERT INTO Gomast (Gono, Name) VALUES ('99002', '보관');"
                         "INSERT INTO Visit (Gono, Name, InDate, Incount) VALUES ('99002', '보관', '2026-12-01', 1);"
                         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                         "INSERT INTO Visit (Gono, Name, InDate, Incount) "
                         "SELECT printf('%05d', i), '방문', printf('2026-%02d-%02d', i % 12 + 1, i % 28 + 1), 1 FROM n;";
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
        if (kind == QLatin1String("swapped"))
            QVERIFY(TestSupport::swapIndexPages(scratch, QStringLiteral("Visit_IGono_InDate")));
        QCOMPARE(TestSupport::sqliteVerdict(scratch) == QLatin1String("ok"), sqliteWhole);

        QList<RawEntry> entries{{"KestrumII.sqlite", readAll(scratch), 0}};
        if (kind == QLatin1String("small-entry bomb")) {
            // Each entry under 64 MB, and a little that packs to nothing less than itself, so
            // the whole archive packs at a ratio real data might.
            for (int i = 0; i < 3; ++i) {
                QByteArray data(30 << 20, '\0');
                QByteArray noise(256 << 10, Qt::Uninitialized);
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
            QVERIFY(unpacked / packed < 200);
        }

        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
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
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE Gono = '99002'")).toInt(), 3);
        // 방문자료 삭제 of the archived year.
        const int ofTheYear = live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE InDate BETWEEN '2026-01-01' AND '2026-12-31'")).toInt();
        QVERIFY(ofTheYear >= 3001);
        QCOMPARE(DataCleanup::runPeriod(live, DataCleanup::Period::Visits, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")), ofTheYear);
        QCOMPARE(live.scalar(QStringLiteral("SELECT count(*) FROM Visit WHERE InDate BETWEEN '2026-01-01' AND '2026-12-31'")).toInt(), 0);
        QCOMPARE(live.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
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
        const qint64 unpacked = listed.first().size;
        const QByteArray before = sha(x.dbFile());
        const QStringList dataBefore = listing(DataPath);
        {
            const FreeSpace full(qint64(10) << 20, x.f.home.file(QStringLiteral("Temp")));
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
        QCOMPARE(DiskSpace::sizeText((qint64(64) << 20) + 1), QStringLiteral("65 MB"));
        QCOMPARE(DiskSpace::sizeText(qint64(1536) << 20), QStringLiteral("1.5 GB"));
        // With room enough the same archive restores.
        x.f.clock.advanceSecs(1);
        QCOMPARE(x.restoreThroughWindow(zip), kDone);
        QCOMPARE(x.members(QStringLiteral("테스트")), 0);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
