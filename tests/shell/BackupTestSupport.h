#pragma once
// What the backup and restore test programs share: a desk on a real data folder with its backup
// folder, the restore window driven as the user drives it, and the second programs beside it.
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

namespace BackupTests {

using TestSupport::RawEntry;


inline const QString kFailed = QStringLiteral("불러오기중에 오류가 발생하였습니다.");
inline const QString kRejected = QStringLiteral("복구한 자료에 문제가 있거나, 프로그램 버전과 맞지 않습니다.\r\r구입처에 문의하세요");
inline const QString kDone = QStringLiteral("불러오기가 완료되었습니다.");
inline const QString kWrongPassword = TFrmRestore::wrongPasswordMessage();
inline const QString kUnreadable = TFrmRestore::unreadableMessage();
inline const QString kInUse = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.\r\r사용중인 자료는 바뀌지 않았습니다.");
inline const QString kRestoredInUse = QStringLiteral("자료는 불러온 자료로 바뀌었지만, 다른 프로그램이 곧바로 데이터 파일을 사용하고 있어 열 수 없습니다.\r\r"
                                              "다른 프로그램의 작업이 끝나면 이 프로그램을 다시 시작하세요.");

// An archive made by 7-Zip (zip format, AES-256, password "Desk#4321") of a data folder whose one
// member is "칠집".
inline QString sevenZipArchive() { return qEnvironmentVariable("VANTOREL_SOURCE_DIR") + QStringLiteral("/tests/shell/data/7zip_aes.zip"); }
inline const QString kSevenZipPassword = QStringLiteral("Desk#4321");

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

inline QByteArray sha(const QString &path) { return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256); }

inline QStringList entryNames(const QString &zip)
{
    QVector<ZipArchive::Entry> entries;
    ZipArchive::list(zip, entries);
    QStringList names;
    for (const auto &e : entries)
        names << e.name;
    return names;
}

inline QStringList listing(const QString &dir)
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
    // What a user runs in the named window: "backup" 자료 백업, "auto" the automatic backup's
    // timer, anything else 자료 복구 of archive.
    void runWindow(const QString &window, const QString &archive)
    {
        if (window == "backup") {
            TFrmBackup w;
            w.btnBackupDoClick();
        } else if (window == "auto") {
            TFrmAutoBackup w;
            w.TimerTimer();
        } else {
            restoreThroughWindow(archive);
        }
    }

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
inline QByteArray changedDatabase(const QString &live, const QString &scratch, const char *sql)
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
inline std::pair<int, int> visitsInArchive(const QString &zip, const QString &scratch, const QString &gono)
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
inline bool runSql(const QString &file, const QByteArray &sql, QString *error)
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
inline std::atomic<int> g_counted{0};
inline void countedCall(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    ++g_counted;
    sqlite3_result_value(ctx, argv[0]);
}
inline int addCounted(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    return sqlite3_create_function(db, "counted", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, countedCall,
                                   nullptr, nullptr);
}

// The statement of the program's own visit index as the schema keeps it, quoted for SQL text.
inline QByteArray ownVisitIndexSql()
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


} // namespace BackupTests
