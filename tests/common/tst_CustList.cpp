/*
 * Pins down the binary member list byte by byte and checks that it survives writing and reading.
 * The expected stream is put together from small helpers that mirror the layout: a constant head
 * of field definitions, then the rows, then a closing zero. Encoded lists are compared with those
 * bytes, decoded again, or damaged on purpose to see which error comes back. Tests that save or
 * load first create a TempHome, because the list goes to its default path there.
 */
#include "common/CustList.h"
#include "common/KorCodec.h"
#include "TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>

using CustList::Row;
using namespace TestSupport;

namespace {

// Hand-built pieces of the stream, written from the file layout, not from the writer.
QByteArray s06(const char *ascii) { return QByteArray("\x06") + char(qstrlen(ascii)) + ascii; }
// Tag 02 is followed by a single signed byte, so this helper suits values up to 127; valueTags
// shows 128 moving on to tag 03. The largest value passed here is 20.
QByteArray i02(int v) { return QByteArray("\x02") + char(v); }
// An empty string is tag 12 with a four-byte count of zero. The length 5 must be given, since the
// literal would otherwise end at its first zero byte.
const QByteArray kEmpty("\x12\0\0\0\0", 5);

// The name appears twice, and tags 09 and 08 stand for true and false. One definition takes 28
// bytes plus twice the name and once the type: Num with AutoInc gives 28 + 6 + 7 = 41.
QByteArray fieldDef(const char *name, const char *type, int size, int width, bool required)
{
    return s06(name) + s06(type) + i02(size) + s06(name) + kEmpty + i02(width) + (required ? "\x09" : "\x08")
         + "\x08" + s06("Data") + kEmpty;
}

// These bytes come before the rows and are the same for every list. They total 386: 8 up to the
// field list, 335 for the seven definitions, 1 to close them, 23 for the index, 18 for the block
// after it and 1 to open the rows. Other tests use 386 as the offset where row data starts.
QByteArray constantHead()
{
    // The explicit length keeps the trailing zero, which is the high byte of a two-byte integer
    // under tag 03. A plain literal would lose it and shift everything after it.
    QByteArray b = QByteArray("TPF0") + QByteArray("\x03\xFB\x00", 3);
    b += '\x01';
    b += fieldDef("Num", "AutoInc", 0, 10, false);
    b += fieldDef("CUSTNAME", "String", 20, 20, true);
    b += fieldDef("HP", "String", 15, 15, false);
    b += fieldDef("YEYAKDATETIME", "DateTime", 0, 18, false);
    b += fieldDef("YBIRTHDAY", "Date", 0, 10, false);
    b += fieldDef("YMARRYDAY", "Date", 0, 10, false);
    b += fieldDef("ENDDAY", "Date", 0, 10, false);
    b += '\0';
    b += '\x01' + s06("indx") + s06("Num") + s06("indx") + QByteArray("\x08\x08\x08\x08") + '\0';
    b += QByteArray("\x01\x02\x07\x02\x0E\x02\x01\x02\x01\x02\x0B\x02\x09\x02\x09\x02\x09", 17) + '\0';
    // Opens the row list. A zero byte closes it, so an empty list is this head plus one zero.
    b += '\x01';
    return b;
}

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Gives the permission bits alone, without the file type. A file that cannot be examined gives -1,
// which no real mode can equal.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// An invalid date leaves its field null, while name and phone are set even when empty. Passing {}
// for a text therefore stores an empty string and not a null; a null text needs a plain Row.
Row member(const QString &name, const QString &hp, const QDate &birthday, const QDate &end)
{
    Row r;
    r.custName = name;
    r.hp = hp;
    if (birthday.isValid())
        r.yBirthday = birthday;
    if (end.isValid())
        r.endDay = end;
    return r;
}

} // namespace

class TestCustList : public QObject
{
    Q_OBJECT
private slots:
    void goldenFile()
    {
        const QByteArray head = constantHead();
        QCOMPARE(head.size(), 386);
        // In a row, 08 means a value follows and 09 means null. The name is tag 12, a count of 3
        // characters and six bytes of UTF-16LE. The phone number is tag 06 with its length 13 in
        // one byte. Dates are day counts from 1899-12-30 in ten-byte floating point, tag 05. The
        // last two zeros close the row and the list.
        const QByteArray expected = head
            + hex("010200"                    // row, status unchanged
                  "080200"                    // Num 0
                  "0812030000004DD638AED9B3"  // 홍길동 as UTF-16LE
                  "08060D3031302D313233342D35363738" // 010-1234-5678
                  "09"                        // YEYAKDATETIME null
                  "0805" "000000000000AE8E0E40" // 2000-01-01
                  "09"                        // YMARRYDAY null
                  "0805" "00000000000033B50E40" // 2026-12-31 = 46387
                  "00"
                  "00");
        const QByteArray written = CustList::encode(
            {member(QStringLiteral("홍길동"), QStringLiteral("010-1234-5678"), QDate(2000, 1, 1), QDate(2026, 12, 31))});
        QCOMPARE(written.toHex(' '), expected.toHex(' '));
        QCOMPARE(CustList::encode({}), head + '\0');
    }

    // The ten bytes are an 80-bit extended number, lowest byte first: a 64-bit mantissa whose
    // leading 1 is stored, then the exponent plus 16383 with the sign on top. For 36526, hex 8EAE,
    // the mantissa starts with 8EAE and the exponent is 16383 + 15 = hex 400E. For -1.25 the sign
    // bit turns 3FFF into BFFF.
    void extendedDays_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addRow("0") << 0.0 << hex("00000000000000000000");
        QTest::addRow("1") << 1.0 << hex("0000000000000080FF3F");
        QTest::addRow("2000-01-01") << 36526.0 << hex("000000000000AE8E0E40");
        QTest::addRow("-1.25") << -1.25 << hex("00000000000000A0FFBF");
        QTest::addRow("0.5") << 0.5 << hex("0000000000000080FE3F");
    }
    void extendedDays()
    {
        QFETCH(double, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(CustList::toExtended(value).toHex(), bytes.toHex());
        QCOMPARE(CustList::fromExtended(bytes.constData()), std::optional<double>(value));
    }

    // Tags: the shortest integer, and strings by their UTF-8 and UTF-16 sizes.
    void valueTags_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("lastNum");
        QTest::addColumn<QByteArray>("nameBytes");
        // Rows are numbered from 0, so 128 rows end with Num 127, the largest that fits tag 02.
        // One more row needs two bytes, and Num 32768 no longer fits a signed two-byte integer and
        // takes four.
        QTest::addRow("Num 127") << 128 << QStringLiteral("a") << hex("027F") << hex("060161");
        QTest::addRow("Num 128") << 129 << QStringLiteral("a") << hex("038000") << hex("060161");
        QTest::addRow("Num 32768") << 32769 << QStringLiteral("a") << hex("0400800000") << hex("060161");
        QTest::addRow("empty name") << 1 << QString() << hex("0200") << hex("1200000000");
        QTest::addRow("Korean") << 1 << QStringLiteral("가") << hex("0200") << hex("120100000000AC");
        // The UTF-8 form is 4 bytes against 6 in UTF-16, so tag 14 is used and its count is in
        // bytes. For tag 12 the count is in characters.
        QTest::addRow("Greek uses UTF-8") << 1 << QStringLiteral("ab\u03B1") << hex("0200")
                                          << hex("140400000061" "62CEB1");
        // Both forms take 4 bytes here (1 + 3 against 2 + 2), and the tie goes to UTF-16.
        QTest::addRow("mixed Korean and ASCII") << 1 << QStringLiteral("a가") << hex("0200")
                                                << hex("12020000006100" "00AC");
    }
    void valueTags()
    {
        QFETCH(int, rows);
        QFETCH(QString, name);
        QFETCH(QByteArray, lastNum);
        QFETCH(QByteArray, nameBytes);
        QList<Row> list(rows);
        for (Row &r : list)
            r.custName = name;
        const QByteArray bytes = CustList::encode(list);
        // Only the tail of the stream is compared: the last row with its number and name, five
        // nulls for the remaining fields, then the ends of row and list. That keeps the check
        // independent of how many rows come before.
        const QByteArray lastRow = QByteArray("\x01\x02\x00\x08", 4) + lastNum + '\x08' + nameBytes
                                 + hex("0909090909") + '\0' + '\0';
        QCOMPARE(bytes.right(lastRow.size()).toHex(' '), lastRow.toHex(' '));
        QList<Row> back;
        QVERIFY(CustList::decode(bytes, back).ok());
        QCOMPARE(back.size(), rows);
        QCOMPARE(back.last().num, std::optional<qint32>(rows - 1));
        QCOMPARE(back.last().custName, std::optional<QString>(name));
    }

    void longAsciiString()
    {
        // An ASCII text over 255 characters needs the 4-byte length; the reader takes it too.
        QByteArray file = CustList::encode({member(QStringLiteral("x"), {}, {}, {})});
        // The writer cuts names to 20 bytes and so cannot produce a long text itself. The encoded
        // name "x" is swapped for tag 0C with the count 2C010000, which is 300, and 300 letters.
        // The search runs from the end so that it finds the row and not the head.
        const QByteArray shortName = hex("08060178");
        const int at = file.lastIndexOf(shortName);
        QVERIFY(at > 0);
        file.replace(at, shortName.size(), QByteArray(hex("080C2C010000") + QByteArray(300, 'y')));
        QList<Row> rows;
        QVERIFY(CustList::decode(file, rows).ok());
        QCOMPARE(*rows.at(0).custName, QString(20, u'y')); // the field holds 20 bytes
    }

    void textsCutInCodePage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addRow("ten syllables fit") << QStringLiteral("가나다라마바사아자차") << QStringLiteral("가나다라마바사아자차");
        QTest::addRow("eleven are cut") << QStringLiteral("가나다라마바사아자차카") << QStringLiteral("가나다라마바사아자차");
        // The text is 1 + 10 * 2 = 21 bytes. A cut at 20 would leave half of the last syllable, so
        // that syllable goes entirely and 19 bytes remain.
        QTest::addRow("cut inside a syllable drops it") << QStringLiteral("a가나다라마바사아자차")
                                                        << QStringLiteral("a가나다라마바사아자");
        QTest::addRow("ASCII cut") << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << QStringLiteral("abcdefghijklmnopqrst");
        QTest::addRow("zero character ends the text") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                                      << QStringLiteral("ab");
        QTest::addRow("no mapping: '?'") << QStringLiteral("가\u00E9") << QStringLiteral("가?");
        QTest::addRow("hanja fits") << QStringLiteral("金") << QStringLiteral("金");
    }
    void textsCutInCodePage()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QList<Row> rows;
        // The same text is stored as name and as phone number to try both limits, 20 and 15 bytes.
        // Ten syllables stay whole in the name, while the phone field keeps seven of them, 14
        // bytes.
        QVERIFY(CustList::decode(CustList::encode({member(name, name, {}, {})}), rows).ok());
        QCOMPARE(*rows.at(0).custName, stored);
        QCOMPARE(*rows.at(0).hp, CustList::storedText(name, 15));
        QVERIFY(KorCodec::byteLength(*rows.at(0).hp) <= 15);
    }

    // Texts of ASCII and Hangul syllables are kept without the code page when they fit: every
    // syllable must indeed come back from it unchanged, in two bytes.
    void hangulSyllablesNeedNoConversion()
    {
        QString all;
        // The range covers all 11172 precomposed syllables, so the encoded text must be 22344
        // bytes long.
        for (char16_t u = 0xAC00; u <= 0xD7A3; ++u)
            all += QChar(u);
        const QByteArray bytes = KorCodec::encode(all);
        QCOMPARE(bytes.size(), 2 * all.size());
        QCOMPARE(KorCodec::decode(bytes), all);
        QCOMPARE(CustList::storedText(all.mid(100, 10), 20), all.mid(100, 10));
        QCOMPARE(CustList::storedText(all.mid(100, 11), 20), all.mid(100, 10));
    }

    void roundTrip()
    {
        QList<Row> rows;
        rows << member(QStringLiteral("홍길동"), QStringLiteral("010-1234-5678"), QDate(2026, 3, 1), QDate(2027, 1, 31));
        Row nulls;
        rows << nulls;
        // Exercises the edges: empty but not null texts, a day before 1899-12-30 and therefore a
        // negative count, and the last day of year 9999. The time of 250 milliseconds past the
        // second and a date in year 1 are added below.
        Row all = member(QString(), QString(), QDate(1899, 12, 29), QDate(9999, 12, 31));
        all.yeyakDateTime = QDateTime(QDate(2026, 12, 17), QTime(14, 30, 15, 250));
        all.yMarryDay = QDate(1, 1, 1);
        rows << all;
        Row early;
        // A negative day count with a time of day, where sign and fraction must be combined the
        // same way in both directions.
        early.yeyakDateTime = QDateTime(QDate(1899, 12, 29), QTime(6, 0));
        rows << early;

        TempHome home;
        QVERIFY(CustList::save(rows).ok());
        const QString path = home.file(QStringLiteral("custlist.db"));
        QCOMPARE(CustList::defaultPath(), path);
        QCOMPARE(modeOf(path), 0600);
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".tmp")));

        QList<Row> back;
        QVERIFY(CustList::load(back).ok());
        // Saving numbers the rows by position whatever num held before, so the expected rows get
        // the same numbers ahead of the comparison.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].num = i;
        QCOMPARE(back, rows);
        QVERIFY(!back.at(1).custName.has_value()); // null stays null
        QCOMPARE(back.at(2).custName, std::optional<QString>(QString()));

        // A new list overwrites the old one, and the file stays private.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QVERIFY(CustList::save({nulls}).ok());
        QVERIFY(CustList::load(back).ok());
        QCOMPARE(back.size(), 1);
        QCOMPARE(modeOf(path), 0600);
    }

    void refusesBrokenFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        const QByteArray good = CustList::encode(
            {member(QStringLiteral("홍길동"), QStringLiteral("010-1234-5678"), QDate(2000, 1, 1), QDate(2026, 12, 31))});
        // Truncated means the data ended while more was expected; Malformed means the bytes are
        // there but wrong. A damaged file must give the right one of the two.
        const int T = int(CustList::Error::Truncated), M = int(CustList::Error::Malformed);
        QTest::addRow("empty file") << QByteArray() << T;
        QTest::addRow("signature only") << QByteArray("TPF0") << T;
        QTest::addRow("wrong signature") << QByteArray("TPF1").append(good.mid(4)) << M;
        // Offset 4 holds the integer tag, so the two bytes of the version value start at 5.
        QTest::addRow("wrong version") << QByteArray(good).replace(5, 2, QByteArray("\xFA\x00", 2)) << M;
        QTest::addRow("garbage") << QByteArray("TPF0 this is not a list at all") << M;
        QTest::addRow("trailing byte") << good + '\0' << M;
        QTest::addRow("other field name") << QByteArray(good).replace("CUSTNAME", "CUSTNAMX") << M;
        // Skips the not-null flag and the string tag to reach the four-byte count. FFFFFF7F is
        // 2147483647, far more than the data that follows, hence Truncated; FFFFFFFF is -1 and can
        // be no length, hence Malformed.
        const qsizetype name = good.indexOf(hex("0812"), 386) + 2; // the name's count
        QTest::addRow("string count past the end") << good.left(name) + hex("FFFFFF7F") + good.mid(name + 4) << T;
        QTest::addRow("negative string count") << good.left(name) + hex("FFFFFFFF") + good.mid(name + 4) << M;
        const QByteArray y2000 = hex("000000000000AE8E0E40");
        QTest::addRow("not a number as date") << QByteArray(good).replace(y2000, hex("00000000000000C0FF7F")) << M;
        // Turning 8E into 0E clears the stored leading 1 of the mantissa while the exponent stays,
        // a pattern that is not a valid extended number.
        QTest::addRow("unnormal as date") << QByteArray(good).replace(y2000, hex("000000000000AE0E0E40")) << M;
        // Exponent hex 4027 is 16383 + 40, so the value is 2 to the power 40 days, a valid number
        // but no date the list may hold.
        QTest::addRow("date beyond year 9999") << QByteArray(good).replace(y2000, hex("00000000000000802740")) << M;
        QTest::addRow("null flag missing") << QByteArray(good).replace(good.indexOf(hex("08060D"), 386), 1, "\x02") << M;
        QTest::addRow("unknown value tag") << QByteArray(good).replace(good.indexOf(hex("08060D"), 386) + 1, 1, "\x07") << M;
        // The cuts fall in the signature, in the field definitions, one byte before the head ends,
        // right after it, between the flag and value of Num, and just before the final zero.
        for (int cut : {1, 100, 385, 386, 390, int(good.size()) - 1})
            QTest::addRow("cut at %d", cut) << good.left(cut) << T;
    }
    void refusesBrokenFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        // Starts with one row in the list, so the emptiness check at the end proves that a failed
        // decode clears what the caller had.
        QList<Row> rows {Row()};
        CustList::Result r = CustList::decode(bytes, rows);
        QCOMPARE(int(r.error), error);
        QVERIFY(!r.message.isEmpty());
        QVERIFY(rows.isEmpty());
    }

    void loadErrors()
    {
        TempHome home;
        QList<Row> rows;
        QCOMPARE(CustList::load(rows).error, CustList::Error::OpenFailed);
        QFile f(home.file(QStringLiteral("custlist.db")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Drops the two closing zeros, so the single row is complete but neither it nor the list
        // is ended.
        f.write(CustList::encode({Row()}).chopped(2));
        f.close();
        CustList::Result r = CustList::load(rows);
        QCOMPARE(r.error, CustList::Error::Truncated);
        QVERIFY(rows.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCustList)
#include "tst_CustList.moc"
