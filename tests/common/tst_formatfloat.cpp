/*
 * Checks FormatFloat with a table of patterns, values and expected texts. A pattern may hold up to
 * three sections split by semicolons, for positive, negative and zero values, and the rows show
 * which section is chosen, how digits are rounded and grouped, and where literal text goes. NaN
 * and infinity are checked apart, as they bypass the pattern.
 */
#include "common/FormatFloat.h"
#include <QTest>
#include <limits>

class TestFormatFloat : public QObject
{
    Q_OBJECT
private slots:
    void format_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // The amount formats of the grids and reports.
        QTest::addRow("amount") << ",0.;-,0." << 1234567.0 << "1,234,567";
        QTest::addRow("amount negative") << ",0.;-,0." << -1500.0 << "-1,500";
        QTest::addRow("amount zero") << ",0.;-,0." << 0.0 << "0";
        QTest::addRow("amount small") << ",0.;-,0." << 999.0 << "999";
        // Rounding comes before grouping: 999.5 becomes 1000, which then needs a comma.
        QTest::addRow("amount rounds") << ",0.;-,0." << 999.5 << "1,000";
        QTest::addRow("half up") << ",0;-,0" << 1234.5 << "1,235";
        QTest::addRow("half away negative") << ",0;-,0" << -1234.5 << "-1,235";
        QTest::addRow("below half") << ",0;-,0" << 1234.49 << "1,234";
        // The sign is decided after rounding, so -0.4 becomes a plain 0 and does not use the
        // negative section.
        QTest::addRow("rounds to zero, negative") << ",0;-,0" << -0.4 << "0";
        QTest::addRow("hashes") << "###,##0" << 12345.0 << "12,345";
        QTest::addRow("hashes zero") << "###,##0" << 0.0 << "0";
        QTest::addRow("hashes more digits") << "###,##0" << 1234567890.0 << "1,234,567,890";
        QTest::addRow("decimals") << "#,##0.00" << 1234.5 << "1,234.50";
        QTest::addRow("decimals zero") << "#,##0.00" << 0.0 << "0.00";
        QTest::addRow("decimals small") << "#,##0.00" << 0.126 << "0.13";
        // The nearest double to 2.675 lies slightly below it, so rounding the binary value would
        // give 2.67. The tie has to be judged on the decimal digits.
        QTest::addRow("decimal tie as typed") << "0.00" << 2.675 << "2.68";
        QTest::addRow("decimal tie 1.005") << "0.00" << 1.005 << "1.01";
        QTest::addRow("carry into new digit") << "#,##0.0" << 999.96 << "1,000.0";
        // A # after the point prints a digit only if it is needed; with none left, the point goes
        // too.
        QTest::addRow("optional decimals") << "0.##" << 5.0 << "5";
        QTest::addRow("optional decimals used") << "0.##" << 5.1 << "5.1";
        QTest::addRow("single section negative") << "#,##0" << -1234.0 << "-1,234";
        QTest::addRow("single section tiny negative") << "0.00" << -0.001 << "0.00";
        QTest::addRow("no separators") << "0" << 1234567.0 << "1234567";
        QTest::addRow("min digits") << "0000" << 12.0 << "0012";
        QTest::addRow("quoted literal") << "#,##0\"원\"" << 15000.0 << "15,000원";
        QTest::addRow("single quotes") << "'합계 '0" << 7.0 << "합계 7";
        // A semicolon inside quotes does not split sections, so -3 takes the section after the
        // second semicolon, whose minus is literal.
        QTest::addRow("quoted semicolon") << "0\";\";-0" << -3.0 << "-3";
        QTest::addRow("plain literal") << "0%" << 15.0 << "15%";
        QTest::addRow("zero section") << "0;-0;\"없음\"" << 0.0 << "없음";
        // -0.2 rounds to zero first and therefore takes the third section, not the second.
        QTest::addRow("zero section by rounding") << "0;-0;\"없음\"" << -0.2 << "없음";
        // A negative section gets the value without its sign; the parentheses alone mark it as
        // negative.
        QTest::addRow("negative parentheses") << "#,##0;(#,##0)" << -2500.0 << "(2,500)";
        // An empty negative section falls back to the first one, with a minus put in front.
        QTest::addRow("empty negative section") << "0;;zero" << -4.0 << "-4";
        // With no 0 in the pattern no digit is compulsory, so zero prints as nothing.
        QTest::addRow("hash only zero") << "#,###" << 0.0 << "";
        QTest::addRow("large") << "#,##0" << 1e15 << "1,000,000,000,000,000";
        // Whole numbers up to fifteen digits print exactly; longer ones keep fifteen significant digits.
        QTest::addRow("fifteen digits") << ",0;-,0" << -999999999999999.0 << "-999,999,999,999,999";
        // The sixteenth digit is rounded away: ...123456 becomes ...123460.
        QTest::addRow("sixteen digits") << ",0;-,0" << 1234567890123456.0 << "1,234,567,890,123,460";
        QTest::addRow("whole with decimals") << "#,##0.00" << -1234.0 << "-1,234.00";
        QTest::addRow("whole, optional decimals") << "0.##" << 120.0 << "120";
        QTest::addRow("padded with separators") << "0,000" << 5.0 << "0,005";
        // The automatic minus goes before everything in the section, its literal plus included.
        QTest::addRow("prefix, single section negative") << "+#,##0" << -1234.0 << "-+1,234";
        QTest::addRow("empty format") << "" << 1.5 << "1.5";
    }
    void format()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(FormatFloat(format, value), expected);
    }

    void notANumber()
    {
        // The pattern plays no part for these values, and infinity keeps its sign.
        QCOMPARE(FormatFloat("0", std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
        QCOMPARE(FormatFloat("0", -std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
    }
};

QTEST_APPLESS_MAIN(TestFormatFloat)
#include "tst_formatfloat.moc"
