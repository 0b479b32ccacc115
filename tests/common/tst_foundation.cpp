/*
 * Checks the Korean text codec, the settings file class and the date helpers that the rest of the
 * program builds on. The settings tests each work in their own TempHome and often open several
 * IniFile objects on one path, since a write through one has to be visible to the others without a
 * save or reload call. The date test runs under a FakeClock, so its results do not depend on the
 * day it is run.
 */
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/Clock.h"
#include "TestSupport.h"
#include <QFile>
#include <QSaveFile>
#include <QTest>

using namespace TestSupport;

class TestFoundation : public QObject
{
    Q_OBJECT
private slots:
    void codecKnownBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The second byte, 0x63, is also the ASCII letter c, so a byte's value alone does not tell
        // whether it is half of a character.
        QTest::addRow("ttom is the extended table") << QStringLiteral("똠") << QByteArray("\x8C\x63");
        QTest::addRow("ga") << QStringLiteral("가") << QByteArray("\xB0\xA1");
        QTest::addRow("ascii") << QStringLiteral("A1") << QByteArray("A1");
        // A null and an empty QString compare equal, so either may come back from decode.
        QTest::addRow("empty") << QString() << QByteArray();
    }
    void codecKnownBytes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(KorCodec::encode(text), bytes);
        QCOMPARE(KorCodec::decode(bytes), text);
        QCOMPARE(KorCodec::byteLength(text), bytes.size());
    }
    void codecTruncateNeverSplits()
    {
        QCOMPARE(KorCodec::truncate(QStringLiteral("일반회원"), 8), QStringLiteral("일반회원"));
        // Each syllable takes two bytes, eight in all. A limit of 7 would cut the fourth in half,
        // so it is dropped whole and 6 bytes remain.
        QCOMPARE(KorCodec::truncate(QStringLiteral("일반회원"), 7), QStringLiteral("일반회"));
        QCOMPARE(KorCodec::truncate(QStringLiteral("a일b"), 2), QStringLiteral("a"));
        // The same rule on bytes already encoded: a limit of 3 falls inside the second syllable,
        // leaving 2 bytes.
        QCOMPARE(KorCodec::truncateBytes(KorCodec::encode(QStringLiteral("가나")), 3), KorCodec::encode(QStringLiteral("가")));
    }
    void iniRoundTripAndCase()
    {
        TempHome home;
        IniFile ini(home.file("t.ini"));
        ini.writeString("VerInfo", "Ver", "340");
        ini.writeBool("SOUND", "Play", true);
        ini.writeString("A회원", "키", "값=with equals");
        // A second object reads the values back from disk, which shows that each write is stored
        // at once.
        IniFile again(home.file("t.ini"));
        // Section and key names are matched without regard to case, though they were written in
        // another one.
        QCOMPARE(again.readInteger("verinfo", "VER", 0), 340);
        QCOMPARE(again.readBool("sound", "play"), true);
        // Only the first = separates key from value; later ones belong to the value.
        QCOMPARE(again.readString("A회원", "키"), QStringLiteral("값=with equals"));
        QCOMPARE(again.readString("none", "x", "def"), QStringLiteral("def"));
        QFile f(home.file("t.ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Play=1\n"));
    }
    void iniReadsKoreanCodePage()
    {
        TempHome home;
        QFile f(home.file("SaleInfo.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name is written in the Korean code page with CRLF line ends; neither the encoding
        // nor the carriage return may show in the value.
        f.write("[SalesInfo]\r\nName=" + KorCodec::encode(QStringLiteral("홍길동")) + "\r\n");
        f.close();
        IniFile ini(home.file("SaleInfo.ini"));
        QCOMPARE(ini.readString("SalesInfo", "Name"), QStringLiteral("홍길동"));
    }
    // Another object's write, or another program's replacement, is seen at once even when the
    // file keeps its size and modification time.
    void iniSameSizeRewriteSeenAtOnce()
    {
        TempHome home;
        const QString name = home.file("Vantorel.ini");
        // Both objects are created before the file exists, so the reader has to notice its
        // creation as well as later changes.
        IniFile writer(name), reader(name);
        writer.writeString("LastExec", "0", "2023-12-30");
        QCOMPARE(reader.readString("LastExec", "0"), QStringLiteral("2023-12-30"));
        // Every stamp is ten characters long, so the file size never changes, and the rewrites
        // follow each other too fast to rely on the modification time.
        for (int day = 21; day <= 29; ++day) {
            const QString stamp = QStringLiteral("2023-12-%1").arg(day);
            writer.writeString("LastExec", "0", stamp);
            QCOMPARE(reader.readString("LastExec", "0"), stamp);
        }

        const QDateTime before = QFileInfo(name).lastModified();
        // QSaveFile writes a temporary file and renames it over the target, so the path now leads
        // to a new file rather than to a rewritten one.
        QSaveFile other(name);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("[LastExec]\n0=2024-01-02\n\n");
        QVERIFY(other.commit());
        QFile touched(name);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Putting the old time back, with the size equal too, leaves neither of them to reveal the
        // replacement.
        QVERIFY(touched.setFileTime(before, QFileDevice::FileModificationTime));
        touched.close();
        QCOMPARE(QFileInfo(name).size(), qint64(strlen("[LastExec]\n0=2023-12-29\n\n")));
        QCOMPARE(reader.readString("LastExec", "0"), QStringLiteral("2024-01-02"));
        // The object that wrote last must not keep answering from its own earlier value either.
        QCOMPARE(writer.readString("LastExec", "0"), QStringLiteral("2024-01-02"));
    }

    // A settings file of 100,000 keys: parsed once for all objects, keeping the first of a
    // repeated key, and quick enough for start-up.
    void iniLargeFile()
    {
        TempHome home;
        const QString name = home.file("big.ini");
        QByteArray text = "[Big]\nkey=first\n";
        for (int i = 0; i < 100000; ++i)
            text += "K" + QByteArray::number(i) + "=" + QByteArray::number(i * 7) + "\n";
        // KEY repeats the first key in another case, at the far end of the section.
        text += "KEY=second\n[Other]\nx=1\n";
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        for (int i = 0; i < 20; ++i) {
            IniFile ini(name);
            QCOMPARE(ini.readInteger("big", "k99999"), 99999 * 7);
            QCOMPARE(ini.readString("BIG", "Key"), QStringLiteral("first"));
        }
        IniFile ini(name);
        // 100,000 numbered keys plus one key; the repeated KEY is not counted.
        QCOMPARE(ini.readSection("Big").size(), 100001);
        ini.deleteKey("Big", "K5");
        QVERIFY(!ini.valueExists("Big", "k5"));
        // Deleting K5 must leave its neighbour alone: K6 holds 6 * 7 = 42.
        QCOMPARE(ini.readInteger("Big", "K6"), 42);
        ini.eraseSection("big");
        QCOMPARE(IniFile(name).readSections(), QStringList {"Other"});
    }

    void iniFilesAreOwnerOnly()
    {
        TempHome home;
        IniFile ini(home.file("new.ini"));
        ini.writeString("A", "b", "c");
        // The mode is octal: read and write for the owner, nothing for group or others.
        QCOMPARE(fileMode(home.file("new.ini")), 0600);
    }

    void clockAndDates()
    {
        // The last second of a leap day, which was a Thursday, the weekday expected below.
        FakeClock clock(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
        QCOMPARE(Dates::toText(Clock::today()), QStringLiteral("2024-02-29"));
        QCOMPARE(Dates::korWeekLetter(Clock::today()), QStringLiteral("목"));
        QVERIFY(!Dates::fromText("2023-02-29").isValid());
        // The date itself exists; it is refused because the month lacks its leading zero.
        QVERIFY(!Dates::fromText("2023-2-28").isValid());
        QCOMPARE(Dates::fromText("2023-02-28"), QDate(2023, 2, 28));
    }
};

QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
