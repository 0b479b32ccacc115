#include "DataFixture.h"
#include "RawZip.h"
#include "common/ZipArchive.h"
#include "shell/MaintenanceDownload.h"
#include "shell/RoadZipcodeImport.h"
#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using namespace TestSupport;
using namespace MaintenanceDownload;

namespace {

// Nine columns in this order; the data rows below are matched to them by position. A row ending in
// a comma has an empty ninth value, not a missing one.
const QByteArray kHeader = "Zipcode,Sido,Gugun,EUBMYUN,RoadCode,RoadName,bdNo,Dong,abulk\n";

// Rows of RoadZipcode as "Zipcode|Sido|RoadName|bdNo|Dong" in zip-code order, NULL as "~".
QStringList roadRows(SqliteDb &db)
{
    QStringList out;
    // Num settles the order of rows that share a zip code, so the lists compare the same way on
    // every run.
    for (const auto &r : db.rows(QStringLiteral("SELECT Zipcode, Sido, RoadName, bdNo, Dong FROM RoadZipcode ORDER BY Zipcode, Num"))) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << (v.isNull() ? QStringLiteral("~") : v.toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Holds a DataFixture and needs start() to succeed before f.dm is used. The files it writes go
// into the fixture's own temporary home.
struct ImportFixture
{
    DataFixture f;
    bool start()
    {
        if (!f.start())
            return false;
        f.insert(QStringLiteral("RoadZipcode"), {{"Zipcode", "00001"}, {"Sido", "서울특별시"}, {"RoadName", "옛길"}});
        f.insert(QStringLiteral("RoadZipcode"), {{"Zipcode", "48000"}, {"Sido", "부산광역시"}, {"RoadName", "중앙대로"}});
        return true;
    }
    // Writes the bytes exactly as given, which lets a test supply broken encodings and odd line
    // ends, and returns the path for the importer.
    QString csv(const QString &name, const QByteArray &data)
    {
        const QString path = f.home.file(name);
        putFile(path, data);
        return path;
    }
    // Has to be kept in step with the two inserts in start(). They set neither bdNo nor Dong, so
    // both columns read as NULL.
    QStringList before() const
    {
        return {QStringLiteral("00001|서울특별시|옛길|~|~"), QStringLiteral("48000|부산광역시|중앙대로|~|~")};
    }
};

const QStringList kSeoul = {QStringLiteral("서울특별시")};

} // namespace

class TestMaintenanceDownload : public QObject
{
    Q_OBJECT
private slots:
    void speedLine_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("line");
        // 512000 bytes in 5 seconds are 102400 bytes a second, or 100 KB/s; the other 512000 bytes
        // need 5 seconds more.
        QTest::addRow("half after 5 s") << qint64(512000) << qint64(1024000) << qint64(5000)
                                        << "Download Speed 100.00 KB/s; 남은 시간 :  0: 0: 5";
        // 102400 bytes in 100 seconds are 1024 a second. The 3814400 still to come take 3725
        // seconds, which is 1 hour, 2 minutes and 5 seconds.
        QTest::addRow("hours and minutes") << qint64(102400) << qint64(3916800) << qint64(100000)
                                           << "Download Speed 1.00 KB/s; 남은 시간 :  1: 2: 5";
        QTest::addRow("rounded speed, done") << qint64(1000) << qint64(1000) << qint64(3000)
                                             << "Download Speed 0.33 KB/s; 남은 시간 :  0: 0: 0";
        // Without elapsed time, or without any bytes as in the next row, there is no rate to
        // divide by, so the speed reads zero and the remaining time is left out.
        QTest::addRow("no time passed") << qint64(512000) << qint64(1024000) << qint64(0) << "Download Speed 0.00 KB/s; ";
        QTest::addRow("nothing received") << qint64(0) << qint64(1024000) << qint64(5000) << "Download Speed 0.00 KB/s; ";
        QTest::addRow("no length announced") << qint64(512000) << qint64(0) << qint64(5000) << "Download Speed 100.00 KB/s; ";
        // 1024 bytes more than announced have arrived, so the remainder would be negative; it is
        // held at zero.
        QTest::addRow("more than announced") << qint64(2048) << qint64(1024) << qint64(1000)
                                             << "Download Speed 2.00 KB/s; 남은 시간 :  0: 0: 0";
    }
    void speedLine()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(qint64, elapsedMs);
        // The namespace has to be spelled out, because inside this class the plain name means the
        // test slot. QTEST compares the result with the "line" column of the current row.
        QTEST(MaintenanceDownload::speedLine(done, total, elapsedMs), "line");
    }

    void failureBox_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        // Only a 302 shows the server's own line under the "Exception!" caption. Every other error
        // in the table, a 301 included, gives the caller's text.
        QTest::addRow("redirect") << "HTTP/1.1 302 Found" << "HTTP/1.1 302 Found" << "Exception!";
        QTest::addRow("missing") << "HTTP/1.1 404 Not Found" << "own text" << "Status Message";
        QTest::addRow("digest") << "SHA-256 mismatch" << "own text" << "Status Message";
        QTest::addRow("other redirect") << "HTTP/1.1 301 Moved Permanently" << "own text" << "Status Message";
    }
    void failureBox()
    {
        QFETCH(QString, error);
        HttpGet::Result r;
        r.errorText = error;
        const Failure f = failureFor(r, QStringLiteral("own text"));
        QTEST(f.text, "text");
        QTEST(f.caption, "caption");
    }

    // The prompts change only when all seven arrived; a failure half way keeps the old ones.
    void voicePromptSwap_data()
    {
        QTest::addColumn<QString>("failAt"); // "" = none
        QTest::addColumn<bool>("oldFolder");
        QTest::addRow("all arrive") << "" << true;
        // No download fails in this row: "first" means that there is no old sound folder yet to
        // move aside.
        QTest::addRow("first download") << "" << false;
        QTest::addRow("fails at NO4") << "NO4.wav" << true;
        QTest::addRow("fails at OK") << "OK.wav" << true;
    }
    void voicePromptSwap()
    {
        QFETCH(QString, failAt);
        QFETCH(bool, oldFolder);
        TempHome home;
        const QString sound = home.file(QStringLiteral("sound"));
        const QString temp = home.file(QStringLiteral("Temp"));
        if (oldFolder) {
            QVERIFY(QDir().mkpath(sound));
            for (const QString &n : voicePromptNames())
                QVERIFY(putFile(sound + "/" + n, "old " + n.toLatin1()));
            // Not one of the prompts. It must vanish after a full swap, since the whole folder is
            // replaced, and survive a failed one.
            QVERIFY(putFile(sound + "/extra.wav", "stale"));
        }
        QStringList asked;
        // Stands in for the download: it notes each name asked for and writes the file to the
        // given target. At the chosen name it returns an error before writing anything.
        const HttpGet::Result r = replaceVoicePrompts(sound, temp, [&](const QString &name, const QString &target) {
            asked << name;
            HttpGet::Result one;
            if (name == failAt) {
                one.errorText = QStringLiteral("HTTP/1.1 404 Not Found");
                return one;
            }
            putFile(target, "new " + name.toLatin1());
            one.ok = true;
            return one;
        });

        QCOMPARE(r.ok, failAt.isEmpty());
        const QStringList names = voicePromptNames();
        // Asking stops at the first failure, so the list ends with the failing name: a failure at
        // index 3 gives mid(0, 4), four names.
        QCOMPARE(asked, failAt.isEmpty() ? names : names.mid(0, names.indexOf(failAt) + 1));
        if (failAt.isEmpty()) {
            QCOMPARE(QDir(sound).entryList(QDir::Files, QDir::Name), names);
            for (const QString &n : names)
                QCOMPARE(fileBytes(sound + "/" + n), "new " + n.toLatin1());
        } else if (oldFolder) {
            for (const QString &n : names)
                QCOMPARE(fileBytes(sound + "/" + n), "old " + n.toLatin1());
            QCOMPARE(fileBytes(sound + "/extra.wav"), QByteArray("stale"));
        }
        // Nothing is left behind: no staging folder, no moved-aside old folder.
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(sound + ".old"));
    }

    // A good file replaces that province's rows and only them, in the documented columns.
    void importReplacesTheProvince()
    {
        ImportFixture x;
        QVERIFY(x.start());
        // One file with many CSV oddities: a byte order mark, CRLF and LF line ends, a blank line,
        // a comma and a line break inside quotes, doubled quotes and padded values. The quoted
        // Dong of the second row comes out as 사직"동", and the spaces around the last value are
        // dropped.
        const QString file = x.csv("seoul.csv",
                                   "\xEF\xBB\xBF" + kHeader
                                       + "04524,서울특별시,중구,,111023111003,세종대로,\"209,211\",태평로1가,\r\n"
                                         "\r\n"
                                         "03000,서울특별시,종로구,,111104100001,사직로,\"1\n3\",\"사직\"\"동\"\"\", 청와대 \n");
        const RoadZipcodeImport::Result r = RoadZipcodeImport::importCsv(x.f.dm->Database, {file}, kSeoul);
        QVERIFY2(r.ok, qPrintable(r.error));
        // The blank line is skipped and the quoted line break doesn't end its row, so two rows are
        // counted.
        QCOMPARE(r.rows, qint64(2));
        QCOMPARE(roadRows(x.f.dm->Database),
                 QStringList({"03000|서울특별시|사직로|1\n3|사직\"동\"", "04524|서울특별시|세종대로|209,211|태평로1가",
                              "48000|부산광역시|중앙대로|~|~"}));
        QCOMPARE(x.f.dm->Database.scalar("SELECT abulk FROM RoadZipcode WHERE Zipcode = '03000'").toString(),
                 QStringLiteral("청와대"));
        // An empty value is stored as NULL, not as an empty text.
        QVERIFY(x.f.dm->Database.scalar("SELECT EUBMYUN FROM RoadZipcode WHERE Zipcode = '04524'").isNull());
    }

    // Two files of thousands of rows: the count goes up every few thousand rows and at each
    // file's end, with the bytes read of all; a refused import told its count up to the fault.
    void importTellsItsProgress()
    {
        ImportFixture x;
        QVERIFY(x.start());
        // Builds a whole file with its own header. Zip codes are padded to five digits, so row 7
        // gets 00007, and the second file goes on where the first one stopped.
        auto rows = [](int from, int count) {
            QByteArray data = kHeader;
            for (int i = from; i < from + count; ++i)
                data += QStringLiteral("%1,서울특별시,중구,,1,세종대로,%2,,\n").arg(i, 5, 10, QLatin1Char('0')).arg(i).toUtf8();
            return data;
        };
        const QStringList files = {x.csv("a.csv", rows(0, 3000)), x.csv("b.csv", rows(3000, 1500))};
        const qint64 bytes = QFileInfo(files[0]).size() + QFileInfo(files[1]).size();
        QList<qint64> counts;
        qint64 lastRead = 0;
        bool bytesRise = true;
        const RoadZipcodeImport::Result r =
            RoadZipcodeImport::importCsv(x.f.dm->Database, files, kSeoul, [&](qint64 n, qint64 read, qint64 total) {
                counts << n;
                bytesRise = bytesRise && read >= lastRead && read <= total && total == bytes;
                lastRead = read;
            });
        QVERIFY2(r.ok, qPrintable(r.error));
        // The count runs on across the files: 2048 is reached inside the first, 3000 is its end,
        // 4096 falls inside the second and 4500 is the total.
        QCOMPARE(counts, (QList<qint64>{2048, 3000, 4096, 4500}));
        QVERIFY(bytesRise);
        QCOMPARE(lastRead, bytes);

        // The 2500 good rows pass one report at 2048. The Busan row then refuses the import before
        // the end of the file could be reported.
        counts.clear();
        const QString bad = x.csv("c.csv", rows(0, 2500) + "99999,부산광역시,중구,,1,길,1,,\n");
        QVERIFY(!RoadZipcodeImport::importCsv(x.f.dm->Database, {bad}, kSeoul, [&](qint64 n, qint64, qint64) { counts << n; }).ok);
        QCOMPARE(counts, QList<qint64>{2048});
    }

    // A province imported again loses its old rows a stretch at a time, told from the start
    // (before anything is removed) to the end, all before the first row is read; a refused import
    // keeps them all.
    void secondImportToldFromTheStart_data()
    {
        QTest::addColumn<bool>("good");
        QTest::addRow("replaced") << true;
        QTest::addRow("refused") << false;
    }
    void secondImportToldFromTheStart()
    {
        QFETCH(bool, good);
        ImportFixture x;
        QVERIFY(x.start());
        SqliteDb &db = x.f.dm->Database;
        QByteArray first = kHeader;
        // So many rows are needed for the removal to take several steps; the check below wants at
        // least three reports.
        for (int i = 0; i < 45000; ++i)
            first += QStringLiteral("%1,서울특별시,중구,,1,세종대로,%2,,\n").arg(i % 100000, 5, 10, QLatin1Char('0')).arg(i).toUtf8();
        QVERIFY(RoadZipcodeImport::importCsv(db, {x.csv("first.csv", first)}, kSeoul).ok);
        auto seoulRows = [&db] { return db.scalar("SELECT count(*) FROM RoadZipcode WHERE Sido = '서울특별시'").toLongLong(); };
        QCOMPARE(seoulRows(), qint64(45000));

        QStringList told;
        // The -1 values cannot come from a real call, so the checks fail if the removal callback
        // is never run, and a first report of 0 still counts as rising.
        qint64 seoulAtFirstCall = -1, lastDone = -1, total = 0;
        bool rising = true;
        const QByteArray again = kHeader + "04524,서울특별시,중구,,1,세종대로,209,태평로1가,\n"
                                 + (good ? QByteArray() : QByteArray("48000,부산광역시,중구,,1,중앙대로,1,,\n"));
        const RoadZipcodeImport::Result r = RoadZipcodeImport::importCsv(
            db, {x.csv("again.csv", again)}, kSeoul, [&](qint64 n, qint64, qint64) { told << QString("rows %1").arg(n); },
            [&](qint64 done, qint64 all) {
                // Nothing told yet means that this is the first call. Counting the rows from
                // inside the callback shows whether the removal has already begun.
                if (told.isEmpty())
                    seoulAtFirstCall = seoulRows();
                told << "removing";
                rising = rising && done > lastDone && done <= all;
                lastDone = done;
                total = all;
            });
        QCOMPARE(r.ok, good);
        QCOMPARE(seoulAtFirstCall, qint64(45000));
        QVERIFY(rising);
        QCOMPARE(lastDone, total);
        QVERIFY2(told.count("removing") >= 3, qPrintable(told.join(", ")));
        const int removing = int(told.count("removing"));
        QCOMPARE(told.mid(0, removing), QStringList(removing, "removing"));
        // A good file of one row is reported once, at its end. The refused file fails on its
        // second row, before any report is due.
        QCOMPARE(told.mid(removing), good ? QStringList{"rows 1"} : QStringList{});
        // The old rows had already been removed when the refused file was read, so finding all
        // 45000 again shows that the removal was rolled back.
        QCOMPARE(seoulRows(), good ? qint64(1) : qint64(45000));
        QCOMPARE(db.transactionDepth(), 0);
    }

    // A province that stands for two (or renamed) provinces replaces the rows of each.
    void importCoversEveryNameOfTheProvince()
    {
        ImportFixture x;
        QVERIFY(x.start());
        x.f.insert(QStringLiteral("RoadZipcode"), {{"Zipcode", "50000"}, {"Sido", "경상남도"}});
        x.f.insert(QStringLiteral("RoadZipcode"), {{"Zipcode", "36000"}, {"Sido", "경상북도"}});
        // The province is picked by its position in the list; the check of the archive name
        // catches a list whose order has changed.
        const Province &p = provinces().at(9);
        QCOMPARE(p.archive, QStringLiteral("kyungsang.zip"));
        // The file brings rows for only one of the two names, yet the old 36000 row of the other
        // has to go as well.
        const QString file = x.csv("k.csv", kHeader + "51000,경상남도,창원시,,1,중앙대로,1,,\n");
        QVERIFY(RoadZipcodeImport::importCsv(x.f.dm->Database, {file}, p.sidoNames).ok);
        QCOMPARE(roadRows(x.f.dm->Database), QStringList({"00001|서울특별시|옛길|~|~", "48000|부산광역시|중앙대로|~|~",
                                                          "51000|경상남도|중앙대로|1|~"}));
    }

    // Any fault refuses the whole import and leaves the table as it was.
    void importRefusals_data()
    {
        // Many rows put a valid line before the fault, so the import has already accepted data
        // when it meets the error and has to undo it.
        QTest::addColumn<QByteArray>("content");
        const QByteArray good = "04524,서울특별시,중구,,1,세종대로,209,태평로1가,\n";
        QTest::addRow("no header") << good + good;
        QTest::addRow("other columns") << "Zipcode,Sido\n" + good;
        QTest::addRow("too few values") << kHeader + good + "04524,서울특별시,중구\n";
        QTest::addRow("too many values") << kHeader + "04524,서울특별시,중구,,1,세종대로,209,태평로1가,,x\n";
        QTest::addRow("another province") << kHeader + good + "48000,부산광역시,중구,,1,중앙대로,1,,\n";
        QTest::addRow("value too long") << kHeader + "04524,서울특별시,중구,,1,세종대로,209,태평로일가이가삼가사가오,\n";
        QTest::addRow("zip code too long") << kHeader + "12345678,서울특별시,중구,,1,세종대로,209,,\n";
        QTest::addRow("quote not closed") << kHeader + good + "04524,서울특별시,\"중구,,1\n";
        QTest::addRow("not UTF-8") << kHeader + good + "04524,\xBC\xAD\xBF\xEF,중구,,1,세종대로,209,,\n";
        QTest::addRow("line far too long") << kHeader + good + "04524,서울특별시," + QByteArray(40000, 'x') + "\n" + good;
        // Line breaks inside quotes are legal, as importReplacesTheProvince shows, so it is the
        // size of this value that has to stop the reader.
        QTest::addRow("quoted value over endless lines")
            << kHeader + good + "04524,서울특별시,\"" + QByteArray(20000, '\n') + "\",,1,세종대로,209,,\n";
        // A file without data rows is refused; accepting it would empty the province.
        QTest::addRow("header only") << kHeader;
        QTest::addRow("empty file") << QByteArray();
    }
    void importRefusals()
    {
        QFETCH(QByteArray, content);
        ImportFixture x;
        QVERIFY(x.start());
        const QString file = x.csv("seoul.csv", content);
        const RoadZipcodeImport::Result r = RoadZipcodeImport::importCsv(x.f.dm->Database, {file}, kSeoul);
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(roadRows(x.f.dm->Database), x.before());
        QCOMPARE(x.f.dm->Database.transactionDepth(), 0);
    }

    // Archives: only bare "*.csv" names are extracted, into a staging folder that goes away again.
    void importArchive_data()
    {
        QTest::addColumn<QList<RawEntry>>("entries");
        QTest::addColumn<bool>("ok");
        const QByteArray a = kHeader + "04524,서울특별시,중구,,1,세종대로,209,,\n";
        const QByteArray b = kHeader + "03000,서울특별시,종로구,,2,사직로,1,,\n";
        // The extension is matched in any case, and both files count as one import: the second
        // must not remove the rows of the first.
        QTest::addRow("two files") << QList<RawEntry>{{"seoul1.CSV", a, 0}, {"seoul2.csv", b, 0}} << true;
        QTest::addRow("path") << QList<RawEntry>{{"../seoul.csv", a, 0}} << false;
        QTest::addRow("folder path") << QList<RawEntry>{{"sub/seoul.csv", a, 0}} << false;
        QTest::addRow("absolute") << QList<RawEntry>{{"/tmp/seoul.csv", a, 0}} << false;
        QTest::addRow("backslash") << QList<RawEntry>{{"..\\seoul.csv", a, 0}} << false;
        // One unexpected name refuses the whole archive, even though the CSV beside it is good.
        QTest::addRow("database file") << QList<RawEntry>{{"seoul.csv", a, 0}, {"KestrumII.sqlite", "x", 0}} << false;
        // The third member is the Unix file mode. It marks the entry as a symbolic link, with the
        // content as its target, so a proper name alone isn't enough.
        QTest::addRow("link") << QList<RawEntry>{{"seoul.csv", "/etc/passwd", S_IFLNK | 0777}} << false;
        QTest::addRow("bad rows") << QList<RawEntry>{{"seoul.csv", "nonsense", 0}} << false;
        QTest::addRow("empty archive") << QList<RawEntry>{} << false;
    }
    void importArchive()
    {
        QFETCH(QList<RawEntry>, entries);
        QFETCH(bool, ok);
        ImportFixture x;
        QVERIFY(x.start());
        const QString zip = x.f.home.file("seoul.zip");
        // A zip with no entries is just its end record: four signature bytes and 18 zero bytes, 22
        // in all.
        if (entries.isEmpty())
            QVERIFY(putFile(zip, "PK\x05\x06" + QByteArray(18, '\0')));
        else
            QVERIFY(!rawZip(zip, entries).isEmpty());
        const QString temp = x.f.home.file("Temp");
        // Noted before the import so that the last check can tell whether an entry was unpacked
        // into the data folder.
        const QStringList dataBefore = QDir(x.f.home.dataFolder()).entryList(QDir::Files);

        const RoadZipcodeImport::Result r = RoadZipcodeImport::importArchive(x.f.dm->Database, zip, temp, kSeoul);
        QCOMPARE(r.ok, ok);
        if (ok)
            QCOMPARE(roadRows(x.f.dm->Database), QStringList({"03000|서울특별시|사직로|1|~", "04524|서울특별시|세종대로|209|~",
                                                              "48000|부산광역시|중앙대로|~|~"}));
        else
            QCOMPARE(roadRows(x.f.dm->Database), x.before());
        QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QDir(x.f.home.dataFolder()).entryList(QDir::Files), dataBefore);
    }
};

QTEST_MAIN(TestMaintenanceDownload)
#include "tst_maintenancedownload.moc"
