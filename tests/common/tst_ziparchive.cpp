// Archives written and read by the desk: streamed deflate with optional AES-256, and extraction
// that refuses every hostile entry before it writes anything.
#include "RawZip.h"
#include "common/ZipArchive.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// Hands the path back so that a file can be created in the middle of a file list or an assignment.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Hidden and System are included so that leftovers such as dot files or dangling links show up
// too. Entries come sorted by name, which lets a caller compare with a fixed list.
QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
}

} // namespace

using TestSupport::RawEntry;

class TestZipArchive : public QObject
{
    Q_OBJECT

private slots:
    void roundTripKeepsBareNamesAndBytes()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("src")));
        // Three megabytes of 'a' with every seventh byte changed, for instance a 1 at index 252
        // (252 mod 251). The data compresses well, yet a block lost or swapped on the way would
        // show in the comparison.
        QByteArray big(3 << 20, 'a');
        for (int i = 0; i < big.size(); i += 7)
            big[i] = char(i % 251);
        const QStringList files{writeFile(dir.filePath(QStringLiteral("src/KestrumII.sqlite")), big),
                                writeFile(dir.filePath(QStringLiteral("src/메모.txt")), "hello")};
        const QString zip = dir.filePath(QStringLiteral("a.zip"));
        double last = 0;
        QVERIFY(ZipArchive::write(zip, files, {}, [&](double f) { last = f; }));
        // Progress is a fraction and must finish at exactly the whole, or a bar fed from it would
        // stop short.
        QCOMPARE(last, 1.0);
        // The mask covers the group and other digits of Qt's flags, so nobody but the owner may
        // read the archive.
        QCOMPARE(QFile::permissions(zip) & 0x0077, QFileDevice::Permissions());
        // No partial file may remain beside the finished archive.
        QVERIFY(!QFile::exists(zip + QStringLiteral(".part")));

        QVector<ZipArchive::Entry> entries;
        QVERIFY(ZipArchive::list(zip, entries));
        QCOMPARE(entries.size(), 2);
        // The source folder "src/" is dropped and only the last part of the path is stored;
        // entries keep the order of the list.
        QCOMPARE(entries[0].name, QStringLiteral("KestrumII.sqlite"));
        QCOMPARE(entries[1].name, QStringLiteral("메모.txt"));
        QCOMPARE(entries[0].size, qint64(big.size()));
        QVERIFY(entries[0].packedSize < entries[0].size); // deflated
        QVERIFY(!entries[0].encrypted);

        QDir().mkpath(dir.filePath(QStringLiteral("out")));
        ZipArchive::ExtractRequest x{zip, dir.filePath(QStringLiteral("out")), {}, {}, {}, {}};
        QCOMPARE(ZipArchive::extract(x), ZipArchive::Status::Ok);
        QFile back(dir.filePath(QStringLiteral("out/KestrumII.sqlite")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        QVERIFY(back.readAll() == big);
        QCOMPARE(back.permissions() & 0x0077, QFileDevice::Permissions());
    }

    void passwordProtectsEveryEntry()
    {
        QTemporaryDir dir;
        const QString file = writeFile(dir.filePath(QStringLiteral("KestrumII.sqlite")), QByteArray(5000, 'x'));
        const QString zip = dir.filePath(QStringLiteral("p.zip"));
        QVERIFY(ZipArchive::write(zip, {file}, QStringLiteral("비밀1234"), {}));
        QVector<ZipArchive::Entry> entries;
        QVERIFY(ZipArchive::list(zip, entries));
        // Listing needs no password: names, sizes and the encrypted flag can be read before the
        // user is asked.
        QVERIFY(entries[0].encrypted);

        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        // Runs one extraction into the same folder with the given password callback. The callback
        // fills in the password and returns true, or returns false when the user gives up.
        auto attempt = [&](std::function<bool(QString &)> ask) {
            ZipArchive::ExtractRequest x{zip, out, {}, std::move(ask), {}, {}};
            return ZipArchive::extract(x);
        };
        // Having no callback and having one that gives up lead to the same status, distinct from a
        // password that was given but does not fit.
        QCOMPARE(attempt(nullptr), ZipArchive::Status::NoPassword);
        QCOMPARE(attempt([](QString &) { return false; }), ZipArchive::Status::NoPassword);
        QCOMPARE(attempt([](QString &p) { p = QStringLiteral("틀림"); return true; }), ZipArchive::Status::WrongPassword);
        // The three failed attempts must leave nothing behind, not even an empty or half-decrypted
        // file.
        QVERIFY(filesIn(out).isEmpty());
        QCOMPARE(attempt([](QString &p) { p = QStringLiteral("비밀1234"); return true; }), ZipArchive::Status::Ok);
        QCOMPARE(QFileInfo(out + QStringLiteral("/KestrumII.sqlite")).size(), qint64(5000));
    }

    void nothingToWriteIsAFailure()
    {
        QTemporaryDir dir;
        // An empty file list is an error and not an empty archive, and it is refused without
        // creating anything on disk.
        QVERIFY(!ZipArchive::write(dir.filePath(QStringLiteral("e.zip")), {}, {}, {}));
        QVERIFY(filesIn(dir.path()).isEmpty());
        QString error;
        QVERIFY(!ZipArchive::write(dir.filePath(QStringLiteral("m.zip")), {dir.filePath(QStringLiteral("missing"))}, {}, {}, &error));
        QVERIFY(!error.isEmpty());
        // A source that cannot be read must take the started output with it, so neither the
        // archive nor a partial file remains.
        QVERIFY(filesIn(dir.path()).isEmpty());
    }

    void hostileArchivesWriteNothing_data()
    {
        QTest::addColumn<QList<RawEntry>>("entries");
        QTest::addColumn<int>("status");
        const int unsafe = int(ZipArchive::Status::UnsafeEntry);
        // In most rows this harmless entry comes first. An extraction that checked entries one by
        // one while writing would already have put it on disk before meeting the bad one.
        const RawEntry good{"KestrumII.sqlite", "data", 0};
        QTest::addRow("parent") << QList<RawEntry>{good, {"../evil", "x", 0}} << unsafe;
        QTest::addRow("absolute") << QList<RawEntry>{good, {"/tmp/abs", "x", 0}} << unsafe;
        QTest::addRow("sub-folder") << QList<RawEntry>{good, {"sub/x", "x", 0}} << unsafe;
        QTest::addRow("backslash") << QList<RawEntry>{good, {"..\\evil", "x", 0}} << unsafe;
        QTest::addRow("drive") << QList<RawEntry>{good, {"C:evil", "x", 0}} << unsafe;
        QTest::addRow("folder entry") << QList<RawEntry>{{"dir/", "", 0}, good} << unsafe;
        // The third field holds Unix mode bits; S_IFLNK marks the entry as a link whose data is
        // the path it points to.
        QTest::addRow("symlink") << QList<RawEntry>{good, {"link", "/etc/passwd", S_IFLNK | 0777}} << unsafe;
        // The names differ only in case but count as the same, since on a file system that ignores
        // case the second would overwrite the first.
        QTest::addRow("same name twice") << QList<RawEntry>{good, {"KESTRUMII.SQLITE", "y", 0}} << unsafe;
        // The 4096 bytes exceed the limit of 1024 set in the test, while the 4 bytes of the good
        // entry stay below it.
        QTest::addRow("over the cap") << QList<RawEntry>{good, {"big", QByteArray(4096, 'z'), 0}}
                                      << int(ZipArchive::Status::TooLarge);
    }

    void hostileArchivesWriteNothing()
    {
        QFETCH(QList<RawEntry>, entries);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        const QString zip = TestSupport::rawZip(dir.filePath(QStringLiteral("h.zip")), entries);
        ZipArchive::ExtractRequest x{zip, out, {}, {}, {}, {}};
        x.limits.maxEntryBytes = 1024;
        QCOMPARE(int(ZipArchive::extract(x)), status);
        QVERIFY(filesIn(out).isEmpty());
        // Looks one level up as well: "../evil" would land here, next to the archive. Only the
        // archive and the empty output folder may be present.
        QCOMPARE(filesIn(dir.path()), (QStringList{QStringLiteral("h.zip"), QStringLiteral("out")}));
    }

    void refusedNameAndDamagedArchives()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
        const QString zip = TestSupport::rawZip(dir.filePath(QStringLiteral("j.zip")),
                                       {{"KestrumII.sqlite", "a", 0}, {"KestrumII.sqlite-journal", "b", 0}});
        // The caller's filter can refuse a name that is otherwise fine, and one refusal stops the
        // whole archive. A journal matters because SQLite may roll it back into the database lying
        // beside it when that is opened.
        ZipArchive::ExtractRequest x{zip, out, [](const QString &n) { return !n.endsWith(QLatin1String("-journal")); },
                                     {}, {}, {}};
        QCOMPARE(ZipArchive::extract(x), ZipArchive::Status::UnsafeEntry);

        // Cut in the middle: the central directory is gone.
        const QString whole = TestSupport::rawZip(dir.filePath(QStringLiteral("t.zip")), {{"KestrumII.sqlite", QByteArray(20000, 'q'), 0}});
        QFile f(whole);
        // A zip reader starts from the directory at the end of the file, so losing the second half
        // makes the file no archive at all, even though the first entry's header is intact.
        QVERIFY(f.resize(f.size() / 2));
        x.archive = whole;
        QCOMPARE(ZipArchive::extract(x), ZipArchive::Status::NotAnArchive);
        x.archive = writeFile(dir.filePath(QStringLiteral("text.zip")), "not a zip at all");
        QCOMPARE(ZipArchive::extract(x), ZipArchive::Status::NotAnArchive);
        QVERIFY(filesIn(out).isEmpty());
    }

    void bareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        QTest::addRow("table") << QStringLiteral("KestrumII.sqlite") << true;
        QTest::addRow("korean") << QStringLiteral("메모.txt") << true;
        // Empty text, "." and ".." contain no separator, so a search for slashes alone would let
        // them through; they need checks of their own.
        QTest::addRow("empty") << QString() << false;
        QTest::addRow("dot") << QStringLiteral(".") << false;
        QTest::addRow("dots") << QStringLiteral("..") << false;
        QTest::addRow("control") << QStringLiteral("a\nb") << false;
    }
    void bareNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        QCOMPARE(ZipArchive::isBareName(name), bare);
    }
};

// Nothing here needs a window, so the test runs with a core application and no display.
QTEST_GUILESS_MAIN(TestZipArchive)
#include "tst_ziparchive.moc"
