// The one-copy lock without a runtime folder: lock and socket lie in a folder of the user's own
// below the temp folder, never in the temp folder itself, and nothing another user prepared
// there is trusted.
#include "common/SingleInstance.h"
#include "TestSupport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kTitle = QStringLiteral("메세지전송모듈");
constexpr uid_t kSomeoneElse = 65534;

struct stat statOf(const QString &path)
{
    struct stat st {};
    st.st_uid = uid_t(-1);
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool privateFolder(const QString &path)
{
    const struct stat st = statOf(path);
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// A lock as a live copy leaves it: this very process, so it never looks stale.
void plantLock(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("%1\n%2\n\n").arg(::getpid()).arg(QCoreApplication::applicationFilePath()).toUtf8());
    f.close();
    QCOMPARE(::chown(QFile::encodeName(path).constData(), kSomeoneElse, kSomeoneElse), 0);
}
} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    QByteArray m_oldRuntime, m_oldTmp;

    // What lies directly in the temp folder other than folders of our own closed to others.
    QStringList loose() const
    {
        QStringList out;
        for (const QFileInfo &fi : QDir(m_tmp->path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (!privateFolder(fi.filePath()))
                out << fi.fileName();
        return out;
    }
    // The name the lock has in whichever folder holds it.
    static QString lockName() { return QFileInfo(SingleInstance(kTitle).lockFilePath()).fileName(); }
    // The folder that holds the lock, as the program finds it.
    static QString lockFolder() { return QFileInfo(SingleInstance(kTitle).lockFilePath()).absolutePath(); }

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_oldTmp = qgetenv("TMPDIR");
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp->path()));
    }
    void cleanup()
    {
        if (m_oldRuntime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
        if (m_oldTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_oldTmp);
        m_tmp.reset();
    }

    void lockAndSocketInAFolderOfOurOwn()
    {
        SingleInstance one(kTitle);
        QVERIFY(one.claim());
        const QFileInfo lock(one.lockFilePath()), socket(one.serverName());
        QVERIFY(lock.exists());
        QVERIFY(socket.exists());
        QCOMPARE(socket.absolutePath(), lock.absolutePath());
        QVERIFY2(lock.absolutePath().startsWith(m_tmp->path() + QLatin1Char('/')), qPrintable(lock.absolutePath()));
        QVERIFY(privateFolder(lock.absolutePath()));
        QVERIFY2(loose().isEmpty(), qPrintable(loose().join(' ')));

        // A second copy finds the first there and asks it forward.
        QSignalSpy raised(&one, &SingleInstance::activationRequested);
        SingleInstance two(kTitle);
        QVERIFY(!two.claim());
        QTRY_COMPARE(raised.size(), 1);
    }

    // A copy killed after it took the lock (no chance to tidy up) stops no later start, also
    // when the process number its lock file names is alive here, as it is when the copy ran in
    // another PID namespace. A start that gives way says so.
    void killedHolderStopsNoLaterStart()
    {
        const QString holder = TestSupport::builtProgram(QStringLiteral("tests/common/common_singleinstance_holder"));
        auto start = [&](QProcess &p) {
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(holder, {kTitle});
            return p.waitForStarted() && p.waitForReadyRead(10000);
        };
        QProcess first;
        QVERIFY(start(first));
        QCOMPARE(first.readAllStandardOutput().trimmed(), QByteArray("claimed"));

        // The lock is held: this process gives way and says why.
        {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^%1 already runs: it was asked to come to the front").arg(kTitle)));
            SingleInstance meanwhile(kTitle);
            QVERIFY(!meanwhile.claim());
        }

        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));
        QFile lock(SingleInstance(kTitle).lockFilePath());
        QVERIFY(lock.exists());
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(QStringLiteral("%1\n%2\n\n").arg(::getpid()).arg(QCoreApplication::applicationFilePath()).toUtf8());
        lock.close();

        QProcess next;
        QVERIFY(start(next));
        QCOMPARE(next.readAllStandardOutput().trimmed(), QByteArray("claimed"));
        next.kill();
        QVERIFY(next.waitForFinished(5000));

        SingleInstance here(kTitle);
        QVERIFY(here.claim());
    }

    // Another user can write into the shared temp folder, so whatever they put where the lock or
    // its folder go must not stop this copy or be used by it.
    void nothingPreparedByAnotherUserTrusted_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::addRow("their lock in the temp folder") << "shared lock";
        QTest::addRow("their lock in our folder left open") << "open folder";
        QTest::addRow("their folder in our folder's place") << "their folder";
        QTest::addRow("a link in our folder's place") << "link";
    }
    void nothingPreparedByAnotherUserTrusted()
    {
        QFETCH(QString, planted);
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        const QString name = lockName();
        const QString folder = lockFolder();
        QString theirLock;
        if (planted == QLatin1String("shared lock")) {
            theirLock = m_tmp->filePath(name);
            plantLock(theirLock);
        } else if (planted == QLatin1String("open folder")) {
            QVERIFY(QDir().mkpath(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            plantLock(folder + QLatin1Char('/') + name);
        } else {
            QDir(folder).removeRecursively();
            const QString theirs = planted == QLatin1String("link") ? m_tmp->filePath(QStringLiteral("elsewhere")) : folder;
            QVERIFY(QDir().mkpath(theirs));
            QCOMPARE(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
            theirLock = theirs + QLatin1Char('/') + name;
            plantLock(theirLock);
            QCOMPARE(::chown(QFile::encodeName(theirs).constData(), kSomeoneElse, kSomeoneElse), 0);
            if (planted == QLatin1String("link"))
                QVERIFY(QFile::link(theirs, folder));
        }

        SingleInstance one(kTitle);
        QVERIFY2(one.claim(), "a lock prepared by someone else stopped this copy");
        QVERIFY(one.isPrimary());
        if (!theirLock.isEmpty()) {
            QCOMPARE(statOf(theirLock).st_uid, kSomeoneElse); // left as it was
            if (planted != QLatin1String("shared lock")) // and nothing of ours put into their folder
                QCOMPARE(QFileInfo(theirLock).dir().entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                         QStringList{name});
        }
        // A lock this copy holds is its own, in a folder closed to others; without such a folder
        // it holds none.
        if (planted == QLatin1String("their folder") || planted == QLatin1String("link")) {
            QVERIFY(one.lockFilePath().isEmpty());
        } else {
            QCOMPARE(statOf(one.lockFilePath()).st_uid, ::geteuid());
            QVERIFY(privateFolder(QFileInfo(one.lockFilePath()).absolutePath()));
        }
        // Directly in the temp folder lies only what the other user put there.
        QStringList expected;
        if (planted == QLatin1String("shared lock"))
            expected << name;
        else if (planted != QLatin1String("open folder"))
            expected << QFileInfo(folder).fileName();
        if (planted == QLatin1String("link"))
            expected << QStringLiteral("elsewhere");
        QStringList seen = loose();
        seen.sort();
        expected.sort();
        QCOMPARE(seen, expected);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
