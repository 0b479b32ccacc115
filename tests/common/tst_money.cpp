/*
 * Pins how typed text becomes a number or a date and how a number goes back into a box.
 * Money::parse and parseWhole only decide whether text is a number, while Money::judge also
 * applies a box's rule and returns a verdict, from which refusalMessage makes the text for the
 * user. Dates::parse and boxText are checked on their own. The tests share no state, and each
 * table row is a separate run.
 */
#include "common/Clock.h"
#include "common/Money.h"
#include <QTest>

// Amounts and dates typed by users: each form is either taken exactly or refused.
class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void amounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimals");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addRow("plain") << "1200" << false << true << 1200.0;
        QTest::addRow("separators") << "1,200" << false << true << 1200.0;
        QTest::addRow("negative") << "-5" << false << true << -5.0;
        QTest::addRow("plus") << "+7" << false << true << 7.0;
        // The sign of a typed minus zero must not survive; amounts() checks that separately.
        QTest::addRow("minus zero") << "-0" << false << true << 0.0;
        QTest::addRow("blanks") << " 300 " << false << true << 300.0;
        QTest::addRow("empty is zero") << "" << false << true << 0.0;
        QTest::addRow("decimal allowed") << "3.5" << true << true << 3.5;
        // The same text is taken or refused by the decimals flag alone.
        QTest::addRow("decimal refused") << "3.5" << false << false << 0.0;
        QTest::addRow("trailing letters") << "12abc" << false << false << 0.0;
        QTest::addRow("letters") << "abc" << false << false << 0.0;
        // Decimals are allowed in this row and the next two, so the refusal is due to the form
        // itself and not to a missing permission for fractions.
        QTest::addRow("exponent") << "1e3" << true << false << 0.0;
        QTest::addRow("inf") << "inf" << true << false << 0.0;
        QTest::addRow("nan") << "nan" << true << false << 0.0;
        QTest::addRow("two signs") << "--5" << false << false << 0.0;
        QTest::addRow("sign only") << "-" << false << false << 0.0;
        QTest::addRow("bare point") << "5." << true << false << 0.0;
        QTest::addRow("two points") << "1.2.3" << true << false << 0.0;
        QTest::addRow("inner blank") << "1 200" << false << false << 0.0;
    }
    void amounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimals);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = Money::parse(text, decimals);
        QCOMPARE(v.has_value(), ok);
        if (ok) {
            QCOMPARE(*v, value);
            // Minus zero compares equal to zero, so the comparison above cannot tell them apart;
            // only the sign bit shows it.
            if (*v == 0)
                QVERIFY(!std::signbit(*v));
        }
    }
    void wholeNumbers()
    {
        // The fallback of -1 makes a refused text fail the comparison instead of reading an empty
        // optional.
        QCOMPARE(Money::parseWhole(QStringLiteral("3")).value_or(-1), 3);
        QCOMPARE(Money::parseWhole(QStringLiteral("1,000")).value_or(-1), 1000);
        QVERIFY(!Money::parseWhole(QStringLiteral("2.5")));
        // Well formed but too big for the result: it must be refused, not wrapped or cut to the
        // largest value.
        QVERIFY(!Money::parseWhole(QStringLiteral("99999999999999999999999")));
    }
    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::addRow("stored form") << "2024-03-01" << QDate(2024, 3, 1);
        QTest::addRow("short parts") << "2024-3-1" << QDate(2024, 3, 1);
        QTest::addRow("eight digits") << "20261201" << QDate(2026, 12, 1);
        QTest::addRow("blanks") << " 2024-02-29 " << QDate(2024, 2, 29);
        // A refused text gives a null QDate. The day is not moved to the next valid one, so 30
        // February does not become 2 March.
        QTest::addRow("no such day") << "2026-02-30" << QDate();
        QTest::addRow("no such day, digits") << "20260230" << QDate();
        QTest::addRow("month 13") << "2026-13-01" << QDate();
        QTest::addRow("letters") << "2026-0a-01" << QDate();
        // The month and day may be a single digit, but a two-digit year is not completed to a
        // century.
        QTest::addRow("short year") << "26-1-1" << QDate();
        QTest::addRow("empty") << "" << QDate();
        QTest::addRow("slashes") << "2026/01/01" << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(Dates::parse(text), date);
    }

    // The bounds of the desk's boxes: sign, size and emptiness by the box's rule.
    void rules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rule"); // 0 signed, 1 not negative, 2 quantity, 3 persons
        QTest::addColumn<int>("verdict");
        QTest::addColumn<double>("value");
        using V = Money::Verdict;
        // The limit counts digits before the decimal point; separators, decimals and a minus sign
        // do not use it up.
        QTest::addRow("ten digits") << "9,999,999,999.99" << 1 << int(V::Taken) << 9999999999.99;
        QTest::addRow("eleven digits") << "10000000000" << 1 << int(V::TooLarge) << 0.0;
        QTest::addRow("eleven digits, negative") << "-10000000000" << 0 << int(V::TooLarge) << 0.0;
        // Twelve characters, but only two digits that count, so the size is judged by the value
        // and not by the length of the text.
        QTest::addRow("leading zeros are no digits") << "000000000012" << 1 << int(V::Taken) << 12.0;
        QTest::addRow("correction keeps its sign") << "-3" << 0 << int(V::Taken) << -3.0;
        QTest::addRow("negative price") << "-3" << 1 << int(V::BelowMinimum) << 0.0;
        QTest::addRow("zero price") << "0" << 1 << int(V::Taken) << 0.0;
        // An empty price is taken as zero, while an empty quantity has its own verdict, as nothing
        // typed is not the same as a number below one.
        QTest::addRow("empty price") << "" << 1 << int(V::Taken) << 0.0;
        QTest::addRow("quantity of a half") << "0.5" << 2 << int(V::BelowMinimum) << 0.0;
        QTest::addRow("quantity 2.5") << "2.5" << 2 << int(V::Taken) << 2.5;
        QTest::addRow("empty quantity") << "" << 2 << int(V::Empty) << 0.0;
        // Persons must be whole, so 2.5 fails as a number before the minimum matters, although the
        // quantity rule takes it.
        QTest::addRow("persons 2.5") << "2.5" << 3 << int(V::NotANumber) << 0.0;
        QTest::addRow("persons 0") << "0" << 3 << int(V::BelowMinimum) << 0.0;
    }
    void rules()
    {
        QFETCH(QString, text);
        QFETCH(int, rule);
        QFETCH(int, verdict);
        QFETCH(double, value);
        // The order must match the numbers in the rule column of rules_data, which are used as the
        // index.
        const Money::Rule rules[] = {Money::Rule{}, Money::notNegative(), Money::atLeastOne(false),
                                     Money::atLeastOne(true)};
        // Starts at a value no row expects, so the rows with a refusal also prove that judge
        // writes 0 to the result.
        double got = -1;
        QCOMPARE(int(Money::judge(text, rules[rule], &got)), verdict);
        QCOMPARE(got, value);
    }

    void refusalMessages()
    {
        using V = Money::Verdict;
        // The particle after the field name follows its last syllable: 수량 ends in a consonant and
        // takes 을, 단가 in a vowel and takes 를. 보증금은 and 인원수는 below differ in the same way.
        QCOMPARE(Money::refusalMessage(V::Empty, "수량", Money::atLeastOne(false)), QString("수량을 입력하세요."));
        QCOMPARE(Money::refusalMessage(V::Empty, "단가", Money::notNegative()), QString("단가를 입력하세요."));
        QCOMPARE(Money::refusalMessage(V::BelowMinimum, "인원수", Money::atLeastOne(true)),
                 QString("인원수는 1 이상이어야 합니다."));
        QCOMPARE(Money::refusalMessage(V::BelowMinimum, "보증금", Money::notNegative()),
                 QString("보증금은 0보다 작을 수 없습니다."));
        QCOMPARE(Money::refusalMessage(V::TooLarge, "금액", Money::Rule{}),
                 QString("금액은 소수점 앞 10자리까지만 입력할 수 있습니다."));
    }

    // A box shows the decimals a value has and no float noise.
    void boxTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("whole") << 36000.0 << "36,000";
        QTest::addRow("half") << 5999.5 << "5,999.5";
        QTest::addRow("negative") << -1234567.25 << "-1,234,567.25";
        QTest::addRow("small") << 0.5 << "0.5";
        QTest::addRow("zero") << 0.0 << "0";
        // The sum is stored as 0.30000000000000004; the box must show what the user would have
        // typed.
        QTest::addRow("float noise") << 0.1 + 0.2 << "0.3";
        QTest::addRow("ten digits and cents") << 9999999999.97 << "9,999,999,999.97";
        // The exact product is 9999999989000000001, more than a double holds. The digits past the
        // fifteenth come out as zeros, and the number is still written in full, not with an
        // exponent.
        QTest::addRow("past fifteen digits") << 9999999999.0 * 999999999.0 << "9,999,999,989,000,000,000";
        QTest::addRow("fifteen digits") << 123456789012345.0 << "123,456,789,012,345";
    }
    void boxTexts()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Money::boxText(value), text);
    }
};

// Needs only a core application without a display, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
