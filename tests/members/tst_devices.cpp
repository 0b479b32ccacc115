// Card readers and the caller-ID device: the byte rules as plain parsers, and the device
// classes on real pseudo-terminals with a real data folder.
#include "members/devices/ComPort.h"
#include "DataFixture.h"
#include "Pty.h"
#include "members/devices/DeviceParsers.h"
#include "common/IniFile.h"
#include "members/devices/uMsReader.h"
#include "members/devices/uReader.h"
#include "members/devices/uSeeId.h"
#include "members/devices/widgets/MemoDeviceLog.h"
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QTest>
#include <QRegularExpression>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {


// Checks the device code in two layers. The parser tests feed text straight to the card and
// caller-ID parsers and look at what completes and what stays buffered. The device tests write the
// Setup row and map a COM name to a pseudo-terminal through the ini file, and only then create the
// device object, because its constructor reads the settings and opens the port. Bytes sent into
// the terminal then come back as callbacks, log lines or dialogs. They arrive through the event
// loop, so these tests wait for an effect before sending more.
void mapPort(const QString &com, const QString &path)
{
    IniFile(IniFileName).writeString(QStringLiteral("SERIAL"), com, path);
}

// The leading :: is needed: inside this function the plain name finds this overload, which hides
// the fixture's addMember.
void addMember(const QString &gono, const QString &hp, const QString &tel1, const QString &tel2)
{
    ::addMember({{"Gono", gono}, {"HandPhone", hp}, {"Tel1", tel1}, {"Tel2", tel2}});
}

// One caller-ID event as the callback received it, kept so that the checks can run after the event
// loop returns.
struct CidCall { QDateTime time; QString tel, custId; };

} // namespace

class TestDevices : public QObject
{
    Q_OBJECT
private slots:
    // ---- plain parsers ----

    void cardText_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("cards"); // completed texts, in order
        QTest::addColumn<QString>("buffer");    // what is left collected
        QTest::addRow("digits CR LF") << QStringList{"48263\r\n"} << QStringList{"48263"} << "";
        QTest::addRow("split in two") << QStringList{"482", "63\r"} << QStringList{"48263"} << "";
        // A carriage return completes a card only at the end of a chunk. Within one it is dropped,
        // and the text on both sides joins into 48263.
        QTest::addRow("CR inside a chunk joins") << QStringList{"482\r63"} << QStringList{} << "48263";
        // An empty card still counts as complete, so the caller has to deal with empty text.
        QTest::addRow("bare CR completes empty") << QStringList{"\r"} << QStringList{""} << "";
        // The marks ; = and ? go while letters stay, so KQ remains in front of the number and is
        // left for CutCardNo to remove.
        QTest::addRow("track marks dropped") << QStringList{";KQ=48263?\r"} << QStringList{"KQ48263"} << "";
        QTest::addRow("two cards") << QStringList{"111\r", "222\r"} << QStringList{"111", "222"} << "";
        QTest::addRow("non-ASCII letters dropped") << QStringList{QString::fromUtf8("4\u00e98\r")} << QStringList{"48"} << "";
    }
    void cardText()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, cards);
        QFETCH(QString, buffer);
        // One parser takes all the chunks of a row, since the text collected so far has to survive
        // between calls.
        CardTextParser p;
        QStringList got;
        for (const QString &c : chunks) {
            auto r = p.feed(c);
            if (r.complete)
                got << r.cardText;
        }
        QCOMPARE(got, cards);
        QCOMPARE(p.buffer(), buffer);
    }

    void cardTextLogAndCap()
    {
        // With the second argument true, feed also returns log lines: one for each character as
        // the text grows, then one for the finished card.
        CardTextParser p;
        auto r = p.feed("12\r", true);
        QCOMPARE(r.log, (QStringList{"읽은 데이터 : 1", "읽은 데이터 : 12", "REV : 12"}));
        // A reader that never sends a carriage return cannot grow the buffer without bound;
        // the newest characters stay.
        p.feed(QString(5000, QChar('7')) + "AB");
        // 5,002 characters go in and exactly MaxBuffer stay. The ending 7AB shows that the cut is
        // made at the old end.
        QCOMPARE(p.buffer().size(), CardTextParser::MaxBuffer);
        QVERIFY(p.buffer().endsWith("7AB"));
    }

    void cutCardNo_data()
    {
        // The start counts from 1 and the third value is a length, not an end position.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("cut");
        // Starting at the third character skips KQ, and five characters from there give 48263,
        // without the Z.
        QTest::addRow("inside") << "KQ48263Z" << 3 << 5 << "48263";
        // Only one character is left from position 3, so the result is shorter than asked for and
        // not an error.
        QTest::addRow("ends first") << "AB4" << 3 << 5 << "4";
        QTest::addRow("starts behind the end") << "AB" << 3 << 5 << "";
        // A start of 0 is treated as 1, and the length still counts in full: 482.
        QTest::addRow("start below 1") << "48263" << 0 << 3 << "482";
        QTest::addRow("length 0") << "48263" << 1 << 0 << "";
    }
    void cutCardNo()
    {
        QFETCH(QString, raw);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, cut);
        QCOMPARE(CutCardNo(raw, start, length), cut);
    }

    void cidValues_data()
    {
        // The value is the text between the key and the next CR LF, and an empty result stands for
        // both a missing key and an unfinished line.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addRow("found") << "Number:" << "Time:x\r\nNumber:0212345678\r\nEnd\r\n" << "0212345678";
        QTest::addRow("not trimmed") << "Number:" << "Number: 02 \r\n" << " 02 ";
        QTest::addRow("missing key") << "Number:" << "Time:x\r\n" << "";
        // Without its line end the number may still be arriving, so the part received is not
        // handed out.
        QTest::addRow("no CR LF after") << "Number:" << "Number:0212" << "";
        QTest::addRow("first occurrence") << "Time:" << "Time:a\r\nTime:b\r\n" << "a";
    }
    void cidValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(CidGetValue(key, text), value);
    }

    void cidRecords()
    {
        // The current time is passed in, so the fallback for an unreadable time can be compared
        // exactly.
        const QDateTime now(QDate(2026, 12, 17), QTime(10, 0));
        CidRecordParser p;
        CidRecord r;
        // Three chunks: the record completes only with its end line.
        QVERIFY(!p.feed("Time:2026-12-16 09:30:15\r\n", now, r));
        QVERIFY(!p.feed("Number:01012345678\r\n", now, r));
        QVERIFY(p.feed("End\r\n", now, r));
        QCOMPARE(r.time, QDateTime(QDate(2026, 12, 16), QTime(9, 30, 15)));
        QCOMPARE(r.number, QStringLiteral("01012345678"));
        // A finished record empties the buffer, otherwise its end line would complete the next
        // feed at once.
        QVERIFY(p.buffer().isEmpty());
        // A time that does not convert is now; a second record in the same buffer is dropped.
        QVERIFY(p.feed("Time:12/16 9:30\r\nNumber:0212345678\r\nEnd\r\nTime:x\r\nNumber:1\r\nEnd\r\n", now, r));
        QCOMPARE(r.time, now);
        QCOMPARE(r.number, QStringLiteral("0212345678"));
        QVERIFY(p.buffer().isEmpty());
        // No number line: complete, with an empty number.
        QVERIFY(p.feed("Time:2026-12-16\r\nEnd\r\n", now, r));
        // The parser reuses r, so this also shows that the number of the record before does not
        // linger.
        QVERIFY(r.number.isEmpty());
        // A date without a time converts, and means midnight rather than the current time.
        QCOMPARE(r.time, QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
        // Noise without an end line is capped; a record starting at its tail still completes.
        QVERIFY(!p.feed(QString(10000, QChar('x')) + "Number:0311112222\r\n", now, r));
        // The cap drops the noise at the front, so the number line at the tail is still there when
        // the end line arrives.
        QVERIFY(p.buffer().size() <= CidRecordParser::MaxBuffer);
        QVERIFY(p.feed("End\r\n", now, r));
        QCOMPARE(r.number, QStringLiteral("0311112222"));
    }

    void portNames()
    {
        TestSupport::TempHome home;
        // A new ini path has no mappings, so the first checks see the built-in device names.
        IniFileName = home.file("Vantorel.ini");
        // COM numbers start at 1 and ttyS numbers at 0, so COM1 is ttyS0 and COM8 is ttyS7. Case
        // does not matter. COM9 has no built-in device and gives an empty path.
        QCOMPARE(SerialDevicePath("COM1"), QStringLiteral("/dev/ttyS0"));
        QCOMPARE(SerialDevicePath("com8"), QStringLiteral("/dev/ttyS7"));
        QCOMPARE(SerialDevicePath("COM9"), QString());
        QCOMPARE(SerialDevicePath("NONE"), QString());
        QCOMPARE(SerialDevicePath(""), QString());
        // A mapping in the ini file wins over the built-in name, which would be /dev/ttyS2 here.
        mapPort("COM3", "/dev/ttyUSB0");
        QCOMPARE(SerialDevicePath("COM3"), QStringLiteral("/dev/ttyUSB0"));
        // The path is global and its folder goes away with this test, so it must not stay set.
        IniFileName.clear();
    }

    // ---- card reader on a pseudo-terminal ----

    void readerOnPty()
    {
        DataFixture f;
        QVERIFY(f.start());
        Pty pty;
        QVERIFY(pty.ok());
        // Must be stored before TReaderInfo is created. ReadEnd is used as a length: the number
        // starts at character 3 and has 5 characters.
        setSetup({{"Reader", "KT2220"}, {"Port", "COM5"}, {"ReadStart", 3}, {"ReadEnd", 5}});
        mapPort("COM5", pty.slavePath);
        QWidget screen;
        auto *memo = new QPlainTextEdit(&screen);

        TReaderInfo info(&screen, new MemoDeviceLog(memo), Dm->Database);
        QCOMPARE(info.Model(), QStringLiteral("KT2220"));
        QCOMPARE(info.TrimLeftStr(), 3);
        QCOMPARE(info.CardNoLength(), 5);
        QVERIFY(info.Reader());
        QVERIFY(info.Reader()->isOpen());
        QVERIFY(f.dialogs.shown.isEmpty());
        // KT2220 talks 8 data bits, no parity, 1 stop bit at 9600 baud.
        termios t = pty.settings();
        // The casts give both sides of the comparison one type, which QCOMPARE requires.
        QCOMPARE(int(t.c_cflag & CSIZE), int(CS8));
        QVERIFY(!(t.c_cflag & PARENB));
        QVERIFY(!(t.c_cflag & CSTOPB));
        QCOMPARE(cfgetispeed(&t), speed_t(B9600));

        QStringList cards;
        // The sender is the TReaderInfo object, not the serial reader inside it, and the number
        // arrives already cut.
        info.OnReadDataEvent = [&](QObject *sender, const QString &no) {
            QCOMPARE(sender, &info);
            cards << no;
        };
        // The callback gets 48263, characters 3 to 7, while the log keeps the whole text the card
        // sent.
        QVERIFY(pty.send("KQ48263Z\r\n"));
        QTRY_COMPARE(cards, QStringList{"48263"});
        QVERIFY(memo->toPlainText().contains("REV : KQ48263Z"));

        // Split across two reads: one card after the second.
        QVERIFY(pty.send("KQ482"));
        // Waits until the first half is in the buffer. Sent without a pause, both halves could
        // arrive in one read and the split would go untested.
        QTRY_COMPARE(info.Reader()->Buffer(), QStringLiteral("KQ482"));
        QCOMPARE(cards.size(), 1);
        QVERIFY(pty.send("63Z\r"));
        QTRY_COMPARE(cards.size(), 2);
        QCOMPARE(cards.last(), QStringLiteral("48263"));

        // Too short to reach the number, or a bare carriage return: nothing to look up.
        memo->hide(); // and a hidden memo is not written to
        const QString logged = memo->toPlainText();
        QVERIFY(pty.send("AB\r"));
        // CardNo holds the uncut text, so it shows that the short card was handled although no
        // event follows.
        QTRY_VERIFY(info.Reader()->CardNo() == QStringLiteral("AB"));
        QVERIFY(pty.send("\r"));
        QTRY_VERIFY(info.Reader()->CardNo().isEmpty());
        // A good card sent last acts as a marker: a count of exactly 3 once it has arrived proves
        // that the two before it raised no event.
        QVERIFY(pty.send("XY12345\r"));
        QTRY_COMPARE(cards.size(), 3);
        QCOMPARE(cards, (QStringList{"48263", "48263", "12345"}));
        // The cards read while the memo was hidden added nothing to it.
        QCOMPARE(memo->toPlainText(), logged);
    }

    void otherModelsTalkSevenEvenTwo()
    {
        DataFixture f;
        QVERIFY(f.start());
        Pty pty;
        QVERIFY(pty.ok());
        // The reader model decides the line settings, so another model on the same kind of port
        // must give other values.
        setSetup({{"Reader", "MST1222"}, {"Port", "COM2"}});
        mapPort("COM2", pty.slavePath);
        // The parent and the log may both be null, and the reader still opens its port.
        TReaderInfo info(nullptr, nullptr, Dm->Database);
        QVERIFY(info.Reader() && info.Reader()->isOpen());
        // A pseudo-terminal always reads back 8N1, so ask the port what it was set to.
        auto *port = info.Reader()->Comport->findChild<QSerialPort *>();
        QVERIFY(port);
        QCOMPARE(port->dataBits(), QSerialPort::Data7);
        QCOMPARE(port->parity(), QSerialPort::EvenParity);
        QCOMPARE(port->stopBits(), QSerialPort::TwoStop);
        QCOMPARE(port->baudRate(), 9600);
    }

    void readerWithoutPortOrWithABrokenOne()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            // The seeded row: keyboard reader, no port, no serial object.
            TReaderInfo info(nullptr, nullptr, Dm->Database);
            QCOMPARE(info.Model(), QStringLiteral("KBTYPE"));
            QCOMPARE(info.Comport(), QStringLiteral("NONE"));
            QCOMPARE(info.TrimLeftStr(), 1);
            QCOMPARE(info.CardNoLength(), 5);
            // A keyboard reader has no serial object at all, so code using Reader() has to check
            // for null first.
            QVERIFY(!info.Reader());
        }
        QVERIFY(f.dialogs.shown.isEmpty());

        setSetup({{"Reader", "ZEBRA"}, {"Port", "COM4"}});
        // Maps the port to a path that does not exist, so that opening it fails on any machine.
        mapPort("COM4", f.home.file("no-such-tty"));
        TReaderInfo info(nullptr, nullptr, Dm->Database);
        // After a failed open the reader object exists but is closed, unlike the keyboard case
        // above, where it is null.
        QVERIFY(info.Reader());
        QVERIFY(!info.Reader()->isOpen());
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.lastCaption(), QStringLiteral("리더기 포트 열기 오류 "));
        QCOMPARE(f.dialogs.shown.last().req.type, Dlg::Type::Error);
        // The port and its device named, the reason in Korean (the system's words go to the log).
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("COM4 (%1): 포트를 찾을 수 없습니다.").arg(f.home.file("no-such-tty")));
    }

    // ---- caller-ID device on a pseudo-terminal ----

    void callerIdOnPty()
    {
        DataFixture f;
        QVERIFY(f.start());
        Pty pty;
        QVERIFY(pty.ok());
        // The three members keep their number in different columns, so each look-up below can
        // succeed through one column only.
        addMember("00001", "010-1234-5678", "", "");
        addMember("00002", "", "", "02-345-6789");
        addMember("00003", "", "031-222-3333", "");
        // The caller-ID device is chosen by the Printer field and its port by Port2. The
        // lower-case spelling shows that case is ignored.
        setSetup({{"Printer", "seeid"}, {"Port2", "COM3"}});
        mapPort("COM3", pty.slavePath);
        QWidget screen;
        auto *memo = new QPlainTextEdit(&screen);

        TSeeid cid(&screen, new MemoDeviceLog(memo), Dm->Database);
        QVERIFY(cid.State());
        QVERIFY(f.dialogs.shown.isEmpty());
        termios t = pty.settings();
        QCOMPARE(int(t.c_cflag & CSIZE), int(CS8));
        QVERIFY(!(t.c_cflag & PARENB));

        QList<CidCall> calls;
        cid.OnReadDataEvent = [&](QObject *, const QDateTime &when, const QString &tel, const QString &id) {
            calls << CidCall{when, tel, id};
        };
        // One record in three reads: one event, after the end line.
        QVERIFY(pty.send("Time:2026-12-17 09:58:01\r\n"));
        // The log shows that this part has been read, so the next one arrives as a read of its
        // own.
        QTRY_VERIFY(memo->toPlainText().contains("Time:2026-12-17"));
        QVERIFY(pty.send("Number:01012345678\r\n"));
        QTRY_VERIFY(memo->toPlainText().contains("Number:010"));
        QVERIFY(calls.isEmpty());
        QVERIFY(pty.send("End\r\n"));
        QTRY_COMPARE(calls.size(), 1);
        QCOMPARE(calls[0].time, QDateTime(QDate(2026, 12, 17), QTime(9, 58, 1)));
        // The number comes as bare digits and is reported with hyphens, 01012345678 as
        // 010-1234-5678, the form in which the members' numbers are stored.
        QCOMPARE(calls[0].tel, QStringLiteral("010-1234-5678"));
        QCOMPARE(calls[0].custId, QStringLiteral("00001"));

        // Other numbers are found in either home or work telephone; a bad time is now.
        QVERIFY(pty.send("Time:?\r\nNumber:023456789\r\nEnd\r\n"));
        QTRY_COMPARE(calls.size(), 2);
        // The fallback time comes from the fixture's clock, so it can be compared exactly.
        QCOMPARE(calls[1].time, f.clock.now());
        QCOMPARE(calls[1].tel, QStringLiteral("02-345-6789"));
        QCOMPARE(calls[1].custId, QStringLiteral("00002"));
        QVERIFY(pty.send("Number:0312223333\r\nEnd\r\n"));
        QTRY_COMPARE(calls.size(), 3);
        QCOMPARE(calls[2].custId, QStringLiteral("00003"));

        // Unknown: reported without member. Withheld: shown as sent, never looked up.
        // No number at all: no event.
        QVERIFY(pty.send("Number:0109999888\r\nEnd\r\n"));
        QTRY_COMPARE(calls.size(), 4);
        // Ten digits starting with 010 are split 3-3-4, eleven digits 3-4-4.
        QCOMPARE(calls[3].tel, QStringLiteral("010-999-9888"));
        QVERIFY(calls[3].custId.isEmpty());
        QVERIFY(pty.send("Number:P\r\nEnd\r\n"));
        QTRY_COMPARE(calls.size(), 5);
        QCOMPARE(calls[4].tel, QStringLiteral("P"));
        QVERIFY(calls[4].custId.isEmpty());
        QVERIFY(pty.send("Time:none\r\nEnd\r\n"));
        // Looks for the end line only after this record's own time line, since the log already
        // holds end lines of earlier records. Once it is there, the missing event is certain and
        // not just late.
        QTRY_VERIFY(memo->toPlainText().section("Time:none", 1).contains("End"));
        QCOMPARE(calls.size(), 5);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    void callerIdLookUpFailure()
    {
        DataFixture f;
        QVERIFY(f.start());
        // No port is needed here, because the record is handed straight to ParseData.
        TSeeid cid(nullptr, nullptr, Dm->Database);
        QVERIFY(!cid.State()); // seeded row: no device
        QList<CidCall> calls;
        cid.OnReadDataEvent = [&](QObject *, const QDateTime &when, const QString &tel, const QString &id) {
            calls << CidCall{when, tel, id};
        };
        // Moving the table away makes the member search fail inside the engine. It is moved back
        // before the checks, as a failed check would leave the method early.
        Dm->Database.exec("ALTER TABLE Gomast RENAME TO GomastAway");
        cid.ParseData("Number:01012345678\r\nEnd\r\n");
        Dm->Database.exec("ALTER TABLE GomastAway RENAME TO Gomast");
        QCOMPARE(f.dialogs.lastCaption(), QStringLiteral("전화번호[010-1234-5678] 고객 찾기 에러"));
        // Korean only: the statement and the engine's words go to the log.
        QVERIFY2(!f.dialogs.lastText().contains(QRegularExpression("[A-Za-z]")), qPrintable(f.dialogs.lastText()));
        QCOMPARE(calls.size(), 1); // still reported, without a member
        QVERIFY(calls[0].custId.isEmpty());
    }

    void callerIdSwitches()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            // The device is chosen but has no port: it stays off and no error is shown.
            setSetup({{"Printer", "SEEID"}, {"Port2", "NONE"}});
            TSeeid cid(nullptr, nullptr, Dm->Database);
            QVERIFY(!cid.State());
            QVERIFY(!cid.Comport->Connected());
        }
        {
            // A port is set but the device is not the caller-ID one, so the port is left alone and
            // no dialog appears.
            setSetup({{"Printer", "PRINTER"}, {"Port2", "COM1"}});
            TSeeid cid(nullptr, nullptr, Dm->Database);
            QVERIFY(!cid.State());
        }
        QVERIFY(f.dialogs.shown.isEmpty());
        setSetup({{"Printer", "SEEID"}, {"Port2", "COM7"}});
        // With both device and port set, opening is tried, and the missing path must be reported
        // with the COM name and the device path.
        mapPort("COM7", f.home.file("gone"));
        TSeeid cid(nullptr, nullptr, Dm->Database);
        QVERIFY(!cid.State());
        QCOMPARE(f.dialogs.lastCaption(), QStringLiteral("CID 포트 열기 오류 "));
        QCOMPARE(f.dialogs.shown.last().req.type, Dlg::Type::Error);
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("COM7 (%1): 포트를 찾을 수 없습니다.").arg(f.home.file("gone")));
    }
};

// Supplies main() with an application object, which the widgets and the serial ports' event loop
// need.
QTEST_MAIN(TestDevices)
#include "tst_devices.moc"
