#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/Clock.h"
#include "TestSupport.h"
#include <QFile>
#include <QtTest>

using namespace TestSupport;

class TestFoundation : public QObject
{
    Q_OBJECT
private slots:
    void codecKnownBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("ttom is the extended table") << QStringLiteral("똠") << QByteArray("\x8C\x63");
        QTest::addRow("ga") << QStringLiteral("가") << QByteArray("\xB0\xA1");
        QTest::addRow("ascii") << QStringLiteral("A1") << QByteArray("A1");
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
        QCOMPARE(KorCodec::truncate(QStringLiteral("일반회원"), 7), QStringLiteral("일반회"));
        QCOMPARE(KorCodec::truncate(QStringLiteral("a일b"), 2), QStringLiteral("a"));
        QCOMPARE(KorCodec::truncateBytes(KorCodec::encode(QStringLiteral("가나")), 3), KorCodec::encode(QStringLiteral("가")));
    }
    void iniRoundTripAndCase()
    {
        TempHome home;
        IniFile ini(home.file("t.ini"));
        ini.writeString("VerInfo", "Ver", "340");
        ini.writeBool("SOUND", "Play", true);
        ini.writeString("A회원", "키", "값=with equals");
        IniFile again(home.file("t.ini"));
        QCOMPARE(again.readInteger("verinfo", "VER", 0), 340);
        QCOMPARE(again.readBool("sound", "play"), true);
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
        f.write("[SalesInfo]\r\nName=" + KorCodec::encode(QStringLiteral("홍길동")) + "\r\n");
        f.close();
        IniFile ini(home.file("SaleInfo.ini"));
        QCOMPARE(ini.readString("SalesInfo", "Name"), QStringLiteral("홍길동"));
    }
    void clockAndDates()
    {
        FakeClock clock(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
        QCOMPARE(Dates::toText(Clock::today()), QStringLiteral("2024-02-29"));
        QCOMPARE(Dates::korWeekLetter(Clock::today()), QStringLiteral("목"));
        QVERIFY(!Dates::fromText("2023-02-29").isValid());
        QVERIFY(!Dates::fromText("2023-2-28").isValid());
        QCOMPARE(Dates::fromText("2023-02-28"), QDate(2023, 2, 28));
    }
};

QTEST_GUILESS_MAIN(TestFoundation)
#include "tst_foundation.moc"
