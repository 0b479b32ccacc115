// Rows kept as SQLite handed them over read as the field's kind, the same whether a value is
// made anew or written into the string a cursor's current row already holds.
#include "data/RowBuffer.h"
#include "data/SqliteDb.h"
#include <QTest>
#include <sqlite3.h>

class TestRowBuffer : public QObject
{
    Q_OBJECT
private slots:
    void valuesReadAsTheirField_data()
    {
        QTest::addColumn<QString>("stored"); // an SQL expression
        QTest::addColumn<char>("type");
        QTest::addColumn<QVariant>("expected");
        QTest::addRow("text") << "'홍길동'" << 'A' << QVariant(QStringLiteral("홍길동"));
        QTest::addRow("memo") << "'긴 글'" << 'M' << QVariant(QStringLiteral("긴 글"));
        QTest::addRow("null text") << "NULL" << 'A' << QVariant();
        QTest::addRow("empty text") << "''" << 'A' << QVariant(QString(""));
        QTest::addRow("whole number in text") << "12" << 'A' << QVariant(QStringLiteral("12"));
        QTest::addRow("fraction in text") << "1.5" << 'A' << QVariant(QStringLiteral("1.5"));
        QTest::addRow("large number in text") << "1e20" << 'A' << QVariant(QStringLiteral("1e+20"));
        QTest::addRow("blob in text") << "X'4142'" << 'A' << QVariant(QStringLiteral("AB"));
        // Text bytes decode as QString::fromUtf8 does: a leading mark dropped, bad bytes replaced.
        QTest::addRow("byte-order mark") << "CAST(X'EFBBBF41' AS TEXT)" << 'A' << QVariant(QString::fromUtf8("\xEF\xBB\xBF" "A"));
        QTest::addRow("bad bytes") << "CAST(X'41FF42E697' AS TEXT)" << 'A' << QVariant(QString::fromUtf8("A\xFF" "B\xE6\x97"));
        QTest::addRow("number") << "2.5" << 'N' << QVariant(2.5);
        QTest::addRow("whole number as number") << "3" << 'N' << QVariant(3.0);
        QTest::addRow("digits as number") << "'2.5'" << 'N' << QVariant(2.5);
        QTest::addRow("null number") << "NULL" << 'N' << QVariant();
        QTest::addRow("integer") << "7" << 'I' << QVariant(qint64(7));
        QTest::addRow("fraction in integer") << "7.5" << 'I' << QVariant(7.5);
        QTest::addRow("key") << "5" << '+' << QVariant(qint64(5));
        QTest::addRow("true") << "1" << 'L' << QVariant(true);
        QTest::addRow("false") << "0" << 'L' << QVariant(false);
        QTest::addRow("one as text") << "'1'" << 'L' << QVariant(true);
    }

    void valuesReadAsTheirField()
    {
        QFETCH(QString, stored);
        QFETCH(char, type);
        QFETCH(QVariant, expected);
        SqliteDb db;
        db.open(QStringLiteral(":memory:"), SqliteDb::OpenMode::ReadWriteCreate);
        RowBuffer rows;
        rows.setTypes({type});
        db.select(QStringLiteral("SELECT 9, ") + stored, {}, [&](sqlite3_stmt *st) {
            rows.append(st);
            return true;
        });
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.rowid(0), qint64(9));

        const QVariant made = rows.value(0, 0);
        QCOMPARE(made.typeId(), expected.typeId());
        QCOMPARE(made, expected);

        // Written over a current value: one whose text a caller still holds, and one no one
        // shares, long enough to take the new text in place.
        for (bool held : {true, false}) {
            QVariant current(QStringLiteral("이전 값이 들어 있던 긴 글자열"));
            const QVariant kept = held ? current : QVariant();
            rows.assign(current, 0, 0);
            QCOMPARE(current.typeId(), expected.typeId());
            QCOMPARE(current, expected);
            if (held)
                QCOMPARE(kept.toString(), QStringLiteral("이전 값이 들어 있던 긴 글자열"));
        }
    }
};

QTEST_GUILESS_MAIN(TestRowBuffer)
#include "tst_rowbuffer.moc"
