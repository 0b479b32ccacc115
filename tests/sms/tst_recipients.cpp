// Reading recipients (the desk's list, text files, spreadsheets), the byte counter and the
// saved-message file.
#include "TestSupport.h"
#include "common/KorCodec.h"
#include "sms/MsgList.h"
#include "sms/Recipients.h"
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <xlsxwriter.h>

using namespace Recipients;

class TestRecipients : public QObject
{
    Q_OBJECT

    static QString dataFile(const QString &name)
    {
        return qEnvironmentVariable("VANTOREL_SOURCE_DIR") + QStringLiteral("/tests/sms/data/") + name;
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void custListRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("hp");
        QTest::addColumn<QStringList>("cells"); // name, tel1, tel2, tel3; empty when skipped
        QTest::addRow("dashed") << "홍길동" << "010-2345-6789" << QStringList{"홍길동", "010", "2345", "6789"};
        QTest::addRow("ten digits") << "이" << "0112345678" << QStringList{"이", "011", "234", "5678"};
        QTest::addRow("blank name") << "   " << "010 1111 2222" << QStringList{"고객", "010", "1111", "2222"};
        QTest::addRow("trimmed name") << " 김 " << "01011112222" << QStringList{"김", "010", "1111", "2222"};
        QTest::addRow("not mobile") << "a" << "02-345-6789" << QStringList{};
        QTest::addRow("nine digits") << "a" << "010-234-567" << QStringList{};
        QTest::addRow("empty") << "a" << "" << QStringList{};
    }
    void custListRows()
    {
        QFETCH(QString, name);
        QFETCH(QString, hp);
        QFETCH(QStringList, cells);
        CustList::Row r;
        r.custName = name;
        r.hp = hp;
        const auto out = FromCustList({r});
        if (cells.isEmpty()) {
            QVERIFY(out.isEmpty());
            return;
        }
        QCOMPARE(out.size(), 1);
        QCOMPARE((QStringList{out[0].name, out[0].tel1, out[0].tel2, out[0].tel3}), cells);
    }

    void custListDatesAndOrder()
    {
        CustList::Row a, skipped, b;
        a.custName = QStringLiteral("가");
        a.hp = QStringLiteral("010-1234-5678");
        a.yBirthday = QDate(2026, 3, 9);
        a.endDay = QDate(2026, 12, 31);
        a.yeyakDateTime = QDateTime(QDate(2026, 1, 2), QTime(9, 5));
        skipped.custName = QStringLiteral("x");
        skipped.hp = QStringLiteral("02-345-6789");
        b.custName = QStringLiteral("나");
        b.hp = QStringLiteral("01098765432");
        const auto out = FromCustList({a, skipped, b});
        QCOMPARE(out.size(), 2);
        QCOMPARE(out[0].birthday, QStringLiteral("03월09일"));
        QCOMPARE(out[0].expiry, QStringLiteral("12월31일"));
        QCOMPARE(out[0].reservation, QStringLiteral("01.02. 09:05"));
        QCOMPARE(out[0].anniversary, QString());
        QCOMPARE(out[1].name, QStringLiteral("나"));
        QCOMPARE(out[1].birthday, QString());
    }

    void textFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected"); // name|tel per accepted line
        const QString text = QStringLiteral("고객:010-2345-6789;\n김철수 010-1111-2222\n이영희:01033334444;");
        QTest::addRow("utf8 LF") << text.toUtf8() << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("cp949 CRLF") << readAll(dataFile(QStringLiteral("list_cp949.txt")))
                                    << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("utf8 BOM CR") << QByteArray("\xEF\xBB\xBF") + QString(text).replace('\n', '\r').toUtf8()
                                     << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("one semicolon removed") << QByteArray("a:1;;\r\nb:2\r\n") << QStringList{"a|1;", "b|2"};
        QTest::addRow("colon in number") << QByteArray("a:1:2;") << QStringList{"a|1:2"};
        QTest::addRow("nothing accepted") << QByteArray("no colon here\r\n\r\n") << QStringList{};
    }
    void textFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QStringList got;
        for (const auto &n : FromTextFile(bytes))
            got << n.name + QLatin1Char('|') + n.tel;
        QCOMPARE(got, expected);
    }

    void xlsxFirstSheetWithoutHeader()
    {
        QTemporaryDir dir;
        const QByteArray path = (dir.path() + QStringLiteral("/list.xlsx")).toUtf8();
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *first = workbook_add_worksheet(wb, "명단");
        lxw_worksheet *second = workbook_add_worksheet(wb, "other");
        const char *header[] = {"일련번호", "선택", "성명", "전화번호"};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(first, 0, lxw_col_t(c), header[c], nullptr);
        worksheet_write_number(first, 1, 0, 1, nullptr);
        worksheet_write_string(first, 1, 2, "홍길동", nullptr);
        worksheet_write_string(first, 1, 3, "010-2345-6789", nullptr);
        worksheet_write_number(first, 3, 0, 3, nullptr); // row 3 skipped over one empty row
        worksheet_write_string(first, 3, 2, "김철수", nullptr);
        worksheet_write_number(first, 3, 3, 1011112222, nullptr);
        worksheet_write_string(second, 1, 2, "wrong sheet", nullptr);
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        QString error;
        const auto sheet = ReadSpreadsheet(QString::fromUtf8(path), &error);
        QCOMPARE(error, QString());
        const auto body = SheetBody(sheet, 5);
        QCOMPARE(body.size(), 3);
        QCOMPARE(body[0], (QStringList{"1", "", "홍길동", "010-2345-6789", ""}));
        QCOMPARE(body[1], (QStringList{"", "", "", "", ""}));
        QCOMPARE(body[2].mid(2, 2), (QStringList{"김철수", "1011112222"}));
    }

    void unreadableSpreadsheets()
    {
        QTemporaryDir dir;
        const QString bogusXls = dir.filePath(QStringLiteral("bogus.xls"));
        const QString bogusXlsx = dir.filePath(QStringLiteral("bogus.xlsx"));
        QFile f(bogusXls);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
        f.close();
        QFile z(bogusXlsx);
        QVERIFY(z.open(QIODevice::WriteOnly));
        z.write("PK\x03\x04 broken archive");
        z.close();
        for (const QString &p : {bogusXls, bogusXlsx, dir.filePath(QStringLiteral("missing.xls"))}) {
            QString error;
            QVERIFY(ReadSpreadsheet(p, &error).isEmpty());
            QVERIFY2(!error.isEmpty(), qPrintable(p));
        }
    }

    void byteCounter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<bool>("lms");
        QTest::addRow("45 hangul") << QString(45, QChar(u'가')) << "90/1000" << false;
        QTest::addRow("46 hangul") << QString(46, QChar(u'가')) << "92/1000" << true;
        QTest::addRow("ddom counts two") << QStringLiteral("똠") << "2/1000" << false;
        QTest::addRow("90 ascii") << QString(90, QChar(u'a')) << "90/1000" << false;
        QTest::addRow("empty") << QString() << "0/1000" << false;
    }
    void byteCounter()
    {
        QFETCH(QString, text);
        QFETCH(QString, counter);
        QFETCH(bool, lms);
        const int n = MessageBytes(text);
        QCOMPARE(ByteCounterText(n), counter);
        QCOMPARE(IsLms(n), lms);
    }

    void symbols()
    {
        QCOMPARE(SymbolInsert(0, 0), QStringLiteral("{{성명}}"));
        QCOMPARE(SymbolInsert(0, 3), QStringLiteral("{{예약일시}}"));
        QCOMPARE(SymbolCell(0, 3), QStringLiteral("예약"));
        QCOMPARE(SymbolInsert(0, 5), QStringLiteral("☆"));
        QCOMPARE(SymbolInsert(3, 9), QStringLiteral("@_O"));
        QCOMPARE(SymbolInsert(4, 0), QString());
    }

    void msgListGolden()
    {
        const QList<MsgList::Message> msgs = {
            {1, QStringLiteral("인사"), QStringLiteral("안녕%")},
            {2, QStringLiteral("두 줄"), QStringLiteral("첫째\r\n둘째 \"따옴\"")},
            {4, QStringLiteral("빈 글"), QString()},
        };
        const QByteArray golden = readAll(dataFile(QStringLiteral("msglist.db")));
        QVERIFY(!golden.isEmpty());
        QCOMPARE(MsgList::encode(msgs), golden);
        QList<MsgList::Message> back;
        QVERIFY(MsgList::decode(golden, back));
        QCOMPARE(back, msgs);
    }

    void msgListLongMessagesAndOtherSizes()
    {
        // A message as long as the box allows survives, with a zero character and percent signs.
        QString longText = QString(994, QChar(u'한')) + QStringLiteral("%%c\n\r%");
        longText[3] = QChar(0);
        QCOMPARE(longText.size(), 1000);
        QList<MsgList::Message> back;
        QVERIFY(MsgList::decode(MsgList::encode({{1, QStringLiteral("긴 글"), longText}}), back));
        QCOMPARE(back.value(0).message, longText);

        // A file that declares the message field with 90 characters still reads.
        QByteArray old = readAll(dataFile(QStringLiteral("msglist.db")));
        old.replace("WideString,1000,", "WideString,90,");
        QVERIFY(MsgList::decode(old, back));
        QCOMPARE(back.size(), 3);

        QVERIFY(!MsgList::decode("garbage", back));
        QVERIFY(back.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecipients)
#include "tst_recipients.moc"
