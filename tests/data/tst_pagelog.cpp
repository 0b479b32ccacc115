// The page log that desks keep while a backup copies the database in steps, and the copy that
// trusts it: whoever writes the file between two steps (a desk, a desk killed inside its commit or
// failing on a write error, another program, in either journal mode), the copy is one committed
// state; and whatever lies under the log's name, nothing outside the data folder changes.
#include "TestSupport.h"
#include "data/EngineServices.h"
#include "data/PageLog.h"
#include "data/SqliteDb.h"
#include <QDeadlineTimer>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second program (pagelog_writer.cpp); what it did is told by its lines, never by time.
class Writer
{
public:
    Writer(const QString &mode, const QString &database, const QString &statements = {})
    {
        QStringList args{mode, database};
        if (!statements.isEmpty())
            args << statements;
        m_p.start(TestSupport::builtProgram(QStringLiteral("tests/data/data_pagelog_writer")), args);
    }
    ~Writer()
    {
        m_p.closeWriteChannel(); // a desk or another program ends with its input
        if (!m_p.waitForFinished(20000))
            kill();
    }
    // The next line it says; empty when it ended or stayed silent.
    QByteArray nextLine()
    {
        QDeadlineTimer deadline(30000);
        for (;;) {
            if (const qsizetype end = m_out.indexOf('\n', m_seen); end >= 0) {
                const QByteArray line = m_out.mid(m_seen, end - m_seen);
                m_seen = end + 1;
                return line;
            }
            const bool more = m_p.waitForReadyRead(100) || m_p.state() != QProcess::NotRunning;
            m_out += m_p.readAllStandardOutput();
            if ((!more || deadline.hasExpired()) && m_out.indexOf('\n', m_seen) < 0)
                return {};
        }
    }
    bool says(const QByteArray &word) { return nextLine().startsWith(word); }
    // A desk or another program: runs one line of statements.
    bool run(const QString &statements)
    {
        if (!m_open && !(m_open = says("open")))
            return false;
        m_p.write(statements.toUtf8() + '\n');
        return nextLine() == "done";
    }
    void kill()
    {
        m_p.kill();
        m_p.waitForFinished(20000);
    }
    QString output() const { return QString::fromUtf8(m_out); }

private:
    QProcess m_p;
    QByteArray m_out;
    qsizetype m_seen = 0;
    bool m_open = false;
};

// SQLite's own look at a file, through its own file layer.
QString sqliteAnswer(const QString &file, const char *sql)
{
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                out += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))) + QLatin1Char(' ');
            out = out.trimmed();
        }
        if (out.isEmpty())
            out = QStringLiteral("<") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char('>');
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}
QString integrity(const QString &file) { return sqliteAnswer(file, "PRAGMA integrity_check"); }
// Every row of the small tables and the filler's count: equal texts, equal states.
QString state(const QString &file)
{
    return sqliteAnswer(file, "SELECT (SELECT group_concat(k || v) FROM S1) || '|' || (SELECT group_concat(k || v) FROM S2)"
                              " || '|' || (SELECT count(*) FROM Big)");
}

// A database made as the desk makes it: two small tables on the first pages, then a filler, so a
// copy in steps of a few pages has copied the small tables long before it is through.
struct Fixture
{
    QTemporaryDir dir;
    QString db = dir.path() + QStringLiteral("/Data/KestrumII.sqlite");
    QString copy = dir.path() + QStringLiteral("/copy.sqlite");
    QString log = PageLog::logFile(db);
    std::unique_ptr<Writer> deskProgram, otherProgram; // started at their first action, then kept open
    QStringList committed; // every state the file was in, in order
    QString failure;       // what went wrong in a step a test could not stop at

    Fixture()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Data"));
        SqliteDb d;
        Engine::openDatabase(d, db, true);
        d.execScript(QStringLiteral(
            "CREATE TABLE S1(k INTEGER PRIMARY KEY, v TEXT); CREATE TABLE S2(k INTEGER PRIMARY KEY, v TEXT);"
            "CREATE TABLE Big(b BLOB); INSERT INTO S1(v) VALUES ('a'), ('a'), ('a'); INSERT INTO S2(v) VALUES ('a'), ('a'), ('a');"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) INSERT INTO Big SELECT zeroblob(3000) FROM n;"));
        d.close();
        committed << state(db);
    }
    ~Fixture() { Engine::setCopyStepWatch({}); }

    // One action of a second program, "<mode>:<statements>"; false, with the reason in failure,
    // when it did not go as the mode says.
    bool act(const QString &action)
    {
        const QString mode = action.section(QLatin1Char(':'), 0, 0);
        const QString sql = action.section(QLatin1Char(':'), 1);
        bool ok = false;
        QString said;
        if (mode == QLatin1String("desk") || mode == QLatin1String("other")) {
            std::unique_ptr<Writer> &program = mode == QLatin1String("desk") ? deskProgram : otherProgram;
            if (!program)
                program = std::make_unique<Writer>(mode, db);
            ok = program->run(sql);
            said = program->output();
        } else {
            Writer w(mode, db, sql);
            ok = w.says(mode == QLatin1String("killed") ? "in commit" : "failed");
            w.kill();
            said = w.output();
        }
        if (!ok)
            failure += action + QStringLiteral(" -> ") + said + QLatin1Char('\n');
        if (mode == QLatin1String("desk") || mode == QLatin1String("other"))
            committed << state(db);
        return ok;
    }

    // Copies the file with the actions run after the copy's first step. A file in WAL mode may be
    // copied by the engine without steps; then nothing runs between them.
    QString copyWith(const QStringList &between, qint64 stepBytes = 16 * 1024)
    {
        const bool wal = sqliteAnswer(db, "PRAGMA journal_mode") == QLatin1String("wal");
        bool done = false;
        Engine::setCopyStepWatch({stepBytes, [&] {
                                      if (done)
                                          return;
                                      done = true;
                                      for (const QString &a : between)
                                          act(a);
                                  }});
        const QString result = Engine::copyDatabase(db, copy);
        Engine::setCopyStepWatch({});
        if (!done && !between.isEmpty() && !wal)
            failure += QStringLiteral("the copy was through in one step\n");
        return result;
    }

    // Empty when the copy is the file's last committed state and passes SQLite's check.
    QString copyVerdict(const QString &program) const
    {
        const QString check = integrity(copy);
        const QString held = state(copy);
        if (check == QLatin1String("ok") && held == state(db) && program.isEmpty())
            return {};
        return QStringLiteral("integrity_check: %1\ncopy holds %2 (%3)\nlive file holds %4\nthe program said: %5")
            .arg(check.left(300), held.left(80),
                 committed.contains(held) ? QStringLiteral("a committed state") : QStringLiteral("a state nobody committed"),
                 state(db).left(80), program.isEmpty() ? QStringLiteral("done") : program);
    }
};

// The header's change counter as the file holds it.
quint32 fileCounter(const QString &file)
{
    const QByteArray head = TestSupport::fileBytes(file).left(28);
    return head.size() < 28 ? 0 : qFromBigEndian<quint32>(head.constData() + 24);
}

// The counters the log's notes vouch for, in order.
QList<quint32> vouched(const QString &log)
{
    QList<quint32> out;
    const QByteArray bytes = TestSupport::fileBytes(log);
    for (qsizetype at = 0; at + qsizetype(sizeof(PageLog::Record)) <= bytes.size(); at += sizeof(PageLog::Record)) {
        PageLog::Record r;
        std::memcpy(&r, bytes.constData() + at, sizeof r);
        if (r.finished)
            out << r.counter;
    }
    return out;
}

const QString kSplitS2 = QStringLiteral("INSERT INTO S2(v) SELECT 'n' FROM Big LIMIT 200");

} // namespace

class TestPageLog : public QObject
{
    Q_OBJECT

private slots:
    // While a backup holds the log, a desk's commit is vouched for once it finished, and only then.
    void aCommitIsVouchedForOnlyWhenItFinished_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("commits");
        QTest::addRow("a desk's commit") << "desk:UPDATE S1 SET v='desk'" << 1;
        QTest::addRow("a desk's two commits, the second shrinking the file") << "desk:DELETE FROM Big WHERE rowid > 20; VACUUM" << 2;
        QTest::addRow("a desk killed inside its commit") << "killed:UPDATE S1 SET v='killed'" << 0;
        QTest::addRow("a desk's commit failing on a write error")
            << "failing:BEGIN; UPDATE S1 SET v='failed'; INSERT INTO Big VALUES (zeroblob(400000)); COMMIT" << 0;
        QTest::addRow("another program's commit") << "other:UPDATE S1 SET v='other'" << 0;
    }
    void aCommitIsVouchedForOnlyWhenItFinished()
    {
        QFETCH(QString, action);
        QFETCH(int, commits);
        Fixture x;
        const int log = PageLog::openForBackup(x.db);
        QVERIFY(log >= 0);
        ::close(log);
        const quint32 before = fileCounter(x.db);
        QVERIFY2(x.act(action), qPrintable(x.failure));
        QList<quint32> expected;
        for (int i = 1; i <= commits; ++i)
            expected << before + quint32(i);
        QCOMPARE(vouched(x.log), expected);
        if (commits > 0)
            QCOMPARE(fileCounter(x.db), before + quint32(commits));
    }

    // Writes between two steps of the copy, each case with the program that writes them.
    void copyIsOneCommittedState_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("between");
        // Changes pages a copy in steps has copied at its first step: the small tables' and the
        // filler's root, whose freed pages are then copied as free.
        const QString otherCommits = QStringLiteral("other:BEGIN; UPDATE S1 SET v='other'; ") + kSplitS2
                                     + QStringLiteral("; DELETE FROM Big WHERE rowid > 150; COMMIT");
        QTest::addRow("a desk commits") << QStringList()
                                        << QStringList{QStringLiteral("desk:BEGIN; UPDATE S1 SET v='desk'; ") + kSplitS2 + QStringLiteral("; COMMIT")};
        QTest::addRow("a desk killed inside its commit, then another program's commit")
            << QStringList() << QStringList{QStringLiteral("killed:UPDATE S1 SET v='killed'"), otherCommits};
        QTest::addRow("a desk killed inside its commit, then another program's change in place")
            << QStringList()
            << QStringList{QStringLiteral("killed:UPDATE S1 SET v='killed' WHERE k = 1"),
                           QStringLiteral("other:BEGIN; UPDATE S1 SET v='other' WHERE k = 1; UPDATE S2 SET v='other' WHERE k = 1; COMMIT")};
        QTest::addRow("a desk's commit failing on a write error, then another program's commit")
            << QStringList()
            << QStringList{QStringLiteral("failing:BEGIN; UPDATE S1 SET v='failed'; INSERT INTO Big VALUES (zeroblob(400000)); COMMIT"),
                           otherCommits};
        QTest::addRow("another program rolls back a killed desk's commit, then a desk commits")
            << QStringList()
            << QStringList{QStringLiteral("killed:UPDATE S1 SET v='killed'"), QStringLiteral("other:SELECT count(*) FROM S1"),
                           QStringLiteral("desk:BEGIN; UPDATE S1 SET v='desk'; UPDATE S2 SET v='desk'; COMMIT")};
        QTest::addRow("a desk shrinks the file") << QStringList()
                                                 << QStringList{QStringLiteral("desk:DELETE FROM Big WHERE rowid > 20; VACUUM")};
        QTest::addRow("another program shrinks the file") << QStringList()
                                                          << QStringList{QStringLiteral("other:DELETE FROM Big WHERE rowid > 20; VACUUM")};
        QTest::addRow("another program commits") << QStringList() << QStringList{otherCommits};
        // The desk is running when the file changes its mode under it.
        const QString deskRuns = QStringLiteral("desk:SELECT count(*) FROM S1");
        QTest::addRow("another program switches to WAL and commits, then a desk commits")
            << QStringList{deskRuns}
            << QStringList{QStringLiteral("other:PRAGMA journal_mode=WAL; UPDATE S1 SET v='wal'"),
                           QStringLiteral("desk:UPDATE S2 SET v='desk in wal'")};
        QTest::addRow("a file in WAL mode with commits not checkpointed, and a checkpoint between steps")
            << QStringList{deskRuns, QStringLiteral("other:PRAGMA journal_mode=WAL; UPDATE S1 SET v='wal'"),
                           QStringLiteral("desk:UPDATE S2 SET v='desk in wal'")}
            << QStringList{QStringLiteral("other:BEGIN; UPDATE S1 SET v='wal2'; ") + kSplitS2
                           + QStringLiteral("; COMMIT; PRAGMA wal_checkpoint(TRUNCATE)")};
    }
    void copyIsOneCommittedState()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, between);
        Fixture x;
        for (const QString &a : before)
            QVERIFY2(x.act(a), qPrintable(x.failure));
        const QString program = x.copyWith(between);
        QVERIFY2(x.failure.isEmpty(), qPrintable(x.failure));
        const QString verdict = x.copyVerdict(program);
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        // The copy stands on its own, in rollback-journal mode like every file of the desk.
        QCOMPARE(sqliteAnswer(x.copy, "PRAGMA journal_mode"), QStringLiteral("delete"));
        QVERIFY(!QFileInfo::exists(x.log));
    }

    // Whatever lies under the log's name, desks start and write, the copy is whole, and nothing
    // outside the data folder changes.
    void somethingPlantedUnderTheLogsName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("a link to a file outside") << "link";
        QTest::addRow("a link to nothing") << "dangling";
        QTest::addRow("a hard link to a file outside") << "hard";
        QTest::addRow("a FIFO") << "fifo";
    }
    void somethingPlantedUnderTheLogsName()
    {
        QFETCH(QString, kind);
        Fixture x;
        const QString outside = x.dir.path() + QStringLiteral("/outside.txt");
        const QByteArray log = QFile::encodeName(x.log);
        if (kind != QLatin1String("dangling"))
            QVERIFY(TestSupport::putFile(outside, "the user's own file\n"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(log.constData(), 0600), 0);
        else if (kind == QLatin1String("hard"))
            QCOMPARE(::link(QFile::encodeName(outside).constData(), log.constData()), 0);
        else
            QCOMPARE(::symlink(QFile::encodeName(outside).constData(), log.constData()), 0);

        // A desk that starts and writes while a backup holds a log, and while it lets go of it.
        QVERIFY2(x.act(QStringLiteral("desk:UPDATE S1 SET v='desk'")), qPrintable(x.failure));
        const QString program = x.copyWith({QStringLiteral("desk:BEGIN; UPDATE S1 SET v='again'; ") + kSplitS2 + QStringLiteral("; COMMIT")});
        QVERIFY2(x.failure.isEmpty(), qPrintable(x.failure));
        const QString verdict = x.copyVerdict(program);
        QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
        if (kind == QLatin1String("dangling"))
            QVERIFY(!QFileInfo::exists(outside));
        else
            QCOMPARE(TestSupport::fileBytes(outside), QByteArray("the user's own file\n"));
        QCOMPARE(TestSupport::fileMode(x.log), -1); // the name is free for the next backup's log
    }

    // A desk whose note does not go whole leaves no log for a backup to trust.
    void aNoteThatFailsRemovesTheLog()
    {
        Fixture x;
        // A log larger than the database: the failing desk may write the database, not the log.
        QVERIFY(TestSupport::putFile(x.log, QByteArray(int(QFileInfo(x.db).size()) + 4096, '\0')));
        QFile::setPermissions(x.log, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Writer w(QStringLiteral("failing"), x.db, QStringLiteral("UPDATE S1 SET v='noted' WHERE k = 1"));
        QVERIFY2(w.says("committed"), qPrintable(w.output() + x.log));
        QVERIFY(!QFileInfo::exists(x.log));
        QVERIFY(state(x.db).startsWith(QStringLiteral("1noted,")));
    }

    // A copy that gives up on a file another program holds leaves no log behind, and says why in Korean.
    void aCopyEndingOnABusyFileLeavesNoLog()
    {
        Fixture x;
        QVERIFY2(x.act(QStringLiteral("other:BEGIN EXCLUSIVE")), qPrintable(x.failure));
        const QString program = Engine::copyDatabase(x.db, x.copy);
        QVERIFY2(program.startsWith(QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.")), qPrintable(program));
        QVERIFY(!QFileInfo::exists(x.log));
        QVERIFY2(x.act(QStringLiteral("other:COMMIT")), qPrintable(x.failure));
    }
};

QTEST_GUILESS_MAIN(TestPageLog)
#include "tst_pagelog.moc"
