/*
 * Checks the string, number, weekday and telephone helpers with fixed inputs and exact results.
 * The larger groups are table-driven: a slot with the _data suffix fills named rows, and Qt Test
 * then runs the slot of the same stem once per row. That slot fetches the columns by name, so
 * names and types must agree on both sides. Positions start at 1, and 0 stands for not found. The
 * slots share no state and can run in any order.
 */
#include "common/StringUtils.h"
#include <QTest>

class TestStringUtils : public QObject
{
    Q_OBJECT
private slots:
    void leftRightMid()
    {
        // A count beyond the length gives an empty string, not the whole text as QString::left
        // would. A null QString equals an empty one here, so the two are not told apart.
        QCOMPARE(StrLeft("abc", 4), QString());
        QCOMPARE(StrLeft("abc", 0), QString());
        QCOMPARE(StrLeft("abc", 2), QStringLiteral("ab"));
        QCOMPARE(StrRight("abc", 3), QStringLiteral("abc"));
        QCOMPARE(StrRight("abc", 4), QString());
        QCOMPARE(StrRight("abc", -1), QString());
        QCOMPARE(StrMid("abc", 0, 2), QStringLiteral("ab"));
        // Three characters from position 2 would need a fourth one in "abc". The result is then
        // empty, not shortened to "bc".
        QCOMPARE(StrMid("abc", 2, 3), QString());
        // A start past the end falls back to the last character, so 9 acts as 3 here. At the other
        // end the start of 0 above acts as 1.
        QCOMPARE(StrMid("abc", 9, 1), QStringLiteral("c"));
        QCOMPARE(StrMid("abc", 2, -1), QString());
        QCOMPARE(StrMid(QString(), 1, 0), QString());
        // The mobile-number cut of the SMS program.
        const QString mobile = QStringLiteral("01098765432");
        // The middle length is the size less 3 leading and 4 trailing digits: 11 - 7 = 4, so
        // positions 4 to 7 give 9876.
        QCOMPARE(StrLeft(mobile, 3) + '|' + StrMid(mobile, 4, int(mobile.size()) - 7) + '|' + StrRight(mobile, 4),
                 QStringLiteral("010|9876|5432"));
    }

    void posNth_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("n");
        // The nth match is counted from the start for front and from the end for back. Both hold
        // the 1-based position of the match's first character, or 0 if there is no such match.
        QTest::addColumn<int>("front");
        QTest::addColumn<int>("back");
        QTest::addRow("commas 1") << "a,b,c" << "," << 1 << 2 << 4;
        QTest::addRow("commas 2") << "a,b,c" << "," << 2 << 4 << 2;
        QTest::addRow("commas 3") << "a,b,c" << "," << 3 << 0 << 0;
        // After the match at 1 the search goes on at 3. Counted from the end, the first match is
        // at 3 and the second at 1.
        QTest::addRow("no overlap") << "aaaa" << "aa" << 2 << 3 << 1;
        // One match uses two of the three characters and the one left over cannot hold another,
        // whichever end the count starts from.
        QTest::addRow("odd overlap") << "aaa" << "aa" << 2 << 0 << 0;
        QTest::addRow("missing") << "abc" << "x" << 1 << 0 << 0;
        QTest::addRow("empty text") << "" << "x" << 1 << 0 << 0;
        QTest::addRow("n below 1") << "a,b" << "," << 0 << 0 << 0;
        QTest::addRow("case counts") << "ABC" << "b" << 1 << 0 << 0;
        QTest::addRow("pattern longer") << "ab" << "abc" << 1 << 0 << 0;
        // Positions count QString characters, not UTF-8 bytes: the two Hangul syllables take 1 and
        // 2, so the matches start at 3 and 8.
        QTest::addRow("hangul") << "서울\\DATA\\DATA" << "\\DATA" << 2 << 8 << 3;
        // An empty pattern matches at each gap, positions 1 to 4 in "abc". From the front the nth
        // match is at n, from the back at 5 - n, which gives 4 for n = 1 and 2 for n = 3.
        QTest::addRow("empty pattern 1") << "abc" << "" << 1 << 1 << 4;
        QTest::addRow("empty pattern 3 ends") << "abc" << "" << 3 << 3 << 2;
    }
    void posNth()
    {
        QFETCH(QString, s);
        QFETCH(QString, pattern);
        QFETCH(int, n);
        QFETCH(int, front);
        QFETCH(int, back);
        QCOMPARE(StrPosNth(s, pattern, n), front);
        QCOMPARE(StrPosNthBack(s, pattern, n), back);
    }

    void removeReplace()
    {
        QCOMPARE(StrRemoveAll("1,250,000", ","), QStringLiteral("1250000"));
        QCOMPARE(StrReplaceAll("C:\\APP\\DATA", "\\DATA", "\\sound"), QStringLiteral("C:\\APP\\sound"));
        QCOMPARE(StrReplaceAll("C:\\APP\\data", "\\DATA", "\\sound"), QStringLiteral("C:\\APP\\data"));
        // Leftmost first, no overlap, brought-in text not scanned again.
        QCOMPARE(StrReplaceAll("aaa", "aa", "b"), QStringLiteral("ba"));
        QCOMPARE(StrReplaceAll("ab", "a", "aa"), QStringLiteral("aab"));
        // Unlike in the position search, an empty pattern matches nothing here, so the text comes
        // back unchanged.
        QCOMPARE(StrReplaceAll("abc", "", "x"), QStringLiteral("abc"));
        QCOMPARE(StrRemoveAll("abc", ""), QStringLiteral("abc"));
    }

    void trimBy_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("pattern");
        // Upper limit on the copies of the pattern taken off one end; 0 or a negative value means
        // no limit.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        QTest::addRow("limit 2") << "000123000" << "0" << 2 << "0123000" << "0001230";
        QTest::addRow("no limit") << "000123000" << "0" << 0 << "123000" << "000123";
        QTest::addRow("whole text") << "4567" << "4567" << 1 << "" << "";
        // A pattern longer than the text cannot match at either end, so the text must come back
        // whole.
        QTest::addRow("pattern one longer") << "abc" << "abcd" << 1 << "abc" << "abc";
        QTest::addRow("pattern much longer") << "ab" << "abcdef" << 0 << "ab" << "ab";
        QTest::addRow("two-char pattern") << "ababxab" << "ab" << -1 << "xab" << "ababx";
        QTest::addRow("empty pattern") << "abc" << "" << 0 << "abc" << "abc";
        QTest::addRow("empty text") << "" << "0" << 0 << "" << "";
    }
    void trimBy()
    {
        QFETCH(QString, s);
        QFETCH(QString, pattern);
        QFETCH(int, n);
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(StrTrimLeftBy(s, pattern, n), left);
        QCOMPARE(StrTrimRightBy(s, pattern, n), right);
    }

    void isNumber_data()
    {
        QTest::addColumn<QString>("s");
        QTest::addColumn<bool>("expected");
        // Leading blanks and one sign may come before decimal digits or hex digits marked by $, x
        // or 0x. The names go through "%s" because addRow takes a printf-style format.
        for (const char *yes : {"12", " 12", "-5", "+5", "$1F", "0x1f", "0X1F", "x1f", "X0", "0", "  -$ff",
                                "9223372036854775807", "-9223372036854775808", "$7FFFFFFFFFFFFFFF", "007"})
            QTest::addRow("%s", yes) << QString::fromLatin1(yes) << true;
        // The value must fit a signed 64-bit integer, and 9223372036854775808 is one too many. Hex
        // has the same upper bound: $8000000000000000 is refused, not wrapped to a negative
        // number.
        for (const char *no : {"12 ", "1.5", "1,000", "", "-", "+", " ", "$", "0x", "1e3", "\t12", "--5", "1g",
                               "99999999999999999999", "9223372036854775808", "-9223372036854775809",
                               "$8000000000000000", "$10000000000000000"})
            QTest::addRow("not %s", no) << QString::fromLatin1(no) << false;
        // This digit is outside Latin-1, so it cannot go through the loops above.
        QTest::addRow("full-width digit") << QStringLiteral("１") << false;
    }
    void isNumber()
    {
        QFETCH(QString, s);
        QFETCH(bool, expected);
        QCOMPARE(IsNumber(s), expected);
    }

    void korWeekDay()
    {
        // One second before midnight and midnight itself must both stay on their own date: Sunday
        // the 20th and Saturday the 19th.
        QCOMPARE(KorWeekDay(QDateTime(QDate(2026, 12, 20), QTime(23, 59, 59))), QStringLiteral("일"));
        QCOMPARE(KorWeekDay(QDateTime(QDate(2026, 12, 19), QTime(0, 0))), QStringLiteral("토"));
        QCOMPARE(KorWeekDay(QDate(2026, 12, 21)), QStringLiteral("월"));
    }

    void telephone_data()
    {
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("last");
        // Follows the middle part: the rows with three or four digits there are valid, those with
        // none or six are not.
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("formatted"); // FormatTel with an empty default area
        QTest::addRow("seoul") << "02-345-6789" << "02" << "345" << "6789" << true << "02-345-6789";
        QTest::addRow("mobile") << "010 2345 6789" << "010" << "2345" << "6789" << true << "010-2345-6789";
        QTest::addRow("local") << "345-6789" << "" << "345" << "6789" << true << "345-6789";
        QTest::addRow("six digits") << "345678" << "" << "" << "" << false << "";
        QTest::addRow("brackets") << "(02)2345-6789" << "02" << "2345" << "6789" << true << "02-2345-6789";
        QTest::addRow("empty middle") << "031-5678" << "031" << "" << "5678" << false << "031--5678";
        QTest::addRow("0130") << "0130-345-6789" << "0130" << "345" << "6789" << true << "0130-345-6789";
        // "013" without a fourth "0" is an ordinary three-digit area: no digit shows twice.
        QTest::addRow("013") << "013 345 6789" << "013" << "345" << "6789" << true << "013-345-6789";
        // The last four digits are split off first, so with only four after the area nothing
        // remains for the middle.
        QTest::addRow("four left") << "0311234" << "031" << "" << "1234" << false << "031--1234";
        QTest::addRow("three left") << "0130123" << "0130" << "123" << "" << true << "0130-123-";
        QTest::addRow("long middle") << "0101234567890" << "010" << "123456" << "7890" << false
                                     << "010-123456-7890";
        QTest::addRow("letters dropped") << "tel:02.345.6789 ext" << "02" << "345" << "6789" << true
                                         << "02-345-6789";
    }
    void telephone()
    {
        QFETCH(QString, tel);
        QFETCH(QString, area);
        QFETCH(QString, middle);
        QFETCH(QString, last);
        QFETCH(bool, valid);
        QFETCH(QString, formatted);
        // Filled with "x" so that a part which SplitTel leaves unset shows up in the rows that
        // expect it empty.
        QString a = "x", m = "x", l = "x";
        QCOMPARE(SplitTel(tel, a, m, l), valid);
        QCOMPARE(a, area);
        QCOMPARE(m, middle);
        QCOMPARE(l, last);
        // Formatting does not depend on validity: "031-5678" is not valid, yet its parts are still
        // joined as "031--5678".
        QCOMPARE(FormatTel(QString(), tel), formatted);
    }

    void formatTelDefaultArea()
    {
        // The default area is used only when the number brings none of its own; too few digits
        // give an empty result even with a default.
        QCOMPARE(FormatTel("031", "3456789"), QStringLiteral("031-345-6789"));
        QCOMPARE(FormatTel("031", "02-345-6789"), QStringLiteral("02-345-6789"));
        QCOMPARE(FormatTel("031", "34567"), QString());
        // The re-format command: split, then format the joined parts with the user's area.
        QString a, m, l;
        QVERIFY(SplitTel("3456789", a, m, l));
        QCOMPARE(FormatTel("051", a + m + l), QStringLiteral("051-345-6789"));
    }
};

// No application object is created, as these helpers need no event loop or GUI. The moc include
// below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestStringUtils)
#include "tst_stringutils.moc"
