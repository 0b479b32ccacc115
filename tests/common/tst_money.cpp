#include "common/Clock.h"
#include "common/Money.h"
#include <QtTest>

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
        QTest::addRow("minus zero") << "-0" << false << true << 0.0;
        QTest::addRow("blanks") << " 300 " << false << true << 300.0;
        QTest::addRow("empty is zero") << "" << false << true << 0.0;
        QTest::addRow("decimal allowed") << "3.5" << true << true << 3.5;
        QTest::addRow("decimal refused") << "3.5" << false << false << 0.0;
        QTest::addRow("trailing letters") << "12abc" << false << false << 0.0;
        QTest::addRow("letters") << "abc" << false << false << 0.0;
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
            if (*v == 0)
                QVERIFY(!std::signbit(*v));
        }
    }
    void wholeNumbers()
    {
        QCOMPARE(Money::parseWhole(QStringLiteral("3")).value_or(-1), 3);
        QCOMPARE(Money::parseWhole(QStringLiteral("1,000")).value_or(-1), 1000);
        QVERIFY(!Money::parseWhole(QStringLiteral("2.5")));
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
        QTest::addRow("no such day") << "2026-02-30" << QDate();
        QTest::addRow("no such day, digits") << "20260230" << QDate();
        QTest::addRow("month 13") << "2026-13-01" << QDate();
        QTest::addRow("letters") << "2026-0a-01" << QDate();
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
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
