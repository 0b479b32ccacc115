// The group window's sending decisions: the send table, the counters, the LMS flags, result
// codes, the send time after a log-in and the log-in's buffers.
#include "common/KorCodec.h"
#include "sms/GatewayLogin.h"
#include "sms/SendRun.h"
#include <QRegularExpression>
#include <QTest>

using namespace SendRun;

namespace {
// Builds a row in the member list's layout of eleven cells. Position is what counts: the name is
// cell 2, the three parts of the number are cells 3 to 5, the four dates that placeholders draw on
// are cells 6 to 9, and the status is last. Pass such rows together with kListColumns, since
// shifting one cell would put a date where a number part is read.
GridRow listRow(int row, const QString &name, const QString &a, const QString &b, const QString &c,
                bool checked = true)
{
    return {row, checked,
            {QString::number(row), QString(), name, a, b, c, QStringLiteral("05월01일"), QStringLiteral("06월02일"),
             QStringLiteral("07.03. 10:30"), QStringLiteral("08월04일"), QStringLiteral("준비")}};
}
// Builds a row in the imported file's layout of five cells, to go with kFileColumns. The whole
// telephone number sits in one cell, so FillSendTable has to split it itself. The row is always
// checked.
GridRow fileRow(int row, const QString &name, const QString &tel)
{
    return {row, true, {QString::number(row), QString(), name, tel, QStringLiteral("준비")}};
}
} // namespace

// QTest runs each private slot as a test of its own and repeats it for every row set up by the
// slot of the same name ending in _data. The cases work on values built in memory, so none depends
// on another or on their order.
class TestSendRun : public QObject
{
    Q_OBJECT

private slots:
    void sendMomentAfterLogIn_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        // The expected moment lies 28 minutes after the log-in: 10:00 gives 10:28, and 23:45 gives
        // 00:13 on the next day.
        QTest::addRow("morning") << QDateTime(QDate(2026, 12, 17), QTime(10, 0)) << QDate(2026, 12, 17) << "10:28";
        // The time and the date move together past midnight.
        QTest::addRow("23:45") << QDateTime(QDate(2026, 12, 17), QTime(23, 45)) << QDate(2026, 12, 18) << "00:13";
        // The seconds matter here: 23:59:30 plus 28 minutes is 00:27:30, yet 00:28 is expected, so
        // simply dropping the seconds of that sum would fail. Day, month and year all roll over
        // together.
        QTest::addRow("new year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30)) << QDate(2027, 1, 1) << "00:28";
    }
    void sendMomentAfterLogIn()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        const QDateTime at = DefaultSendMoment(now);
        QCOMPARE(at.date(), date);
        QCOMPARE(TimeBoxText(at), time);
        QCOMPARE(DateArg(at.date()), date.toString(QStringLiteral("yyyyMMdd")));
        // The time argument has no colon and ends in two zeros for the seconds, so 10:28 becomes
        // 102800.
        QCOMPARE(TimeArg(time), QString(time).remove(QLatin1Char(':')) + QStringLiteral("00"));
        // The MMS library takes both as one text of 14 digits.
        QCOMPARE(DateTimeArg(at.date(), time), DateArg(at.date()) + TimeArg(time));
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}$")).match(DateTimeArg(at.date(), time)).hasMatch());
    }

    void possibleCount()
    {
        QCOMPARE(PossibleCount(1900, 19), std::optional<qint64>(100));
        // 1918 / 19 is about 100.9; the rest of the balance does not pay for another message, so
        // rounding up would promise one too many.
        QCOMPARE(PossibleCount(1918, 19), std::optional<qint64>(100)); // truncated
        // 38 messages out of 1900 fits a whole-number price of 49 or 50, so a change of kLmsPrice
        // beyond that shows up here.
        QCOMPARE(PossibleCount(1900, kLmsPrice), std::optional<qint64>(38));
        QCOMPARE(PossibleCount(1900, 0), std::nullopt); // never divided by a price of 0
    }

    void tenRowsWithOneDuplicate()
    {
        QList<GridRow> rows;
        // Row 7 is given the last part 0003, the same as row 3, which makes the two numbers equal
        // although the names differ. Duplicates are thus judged by number, and the earlier row
        // wins.
        for (int r = 1; r <= 10; ++r)
            rows << listRow(r, QStringLiteral("회원%1").arg(r), QStringLiteral("010"), QStringLiteral("2345"),
                            QStringLiteral("%1").arg(r == 7 ? 3 : r, 4, 10, QLatin1Char('0')));
        const Fill fill = FillSendTable(rows, kListColumns, QStringLiteral("{{성명}}님"), true);
        QVERIFY(fill.ok());
        QCOMPARE(fill.count(), 9);
        QCOMPARE(fill.marks, (QList<RowMark>{{7, kDuplicate}}));
        // A recipient keeps the number of its grid row, not its place in the table: with row 7
        // left out, index 6 holds row 8. Marks use the same row numbers, so results can be written
        // back to the right line.
        QCOMPARE(fill.recipients.at(6).num, 8);
        QCOMPARE(fill.recipients.first(),
                 (Recipient{1, QStringLiteral("회원1"), "010", "2345", "0001", "01023450001", QStringLiteral("회원1님")}));
    }

    void placeholdersAndLayouts()
    {
        const QString m = QStringLiteral("{{성명}} {{생일}} {{기념}} {{예약일시}} {{만료}} {{성명}}");
        // The name stands at both ends of the text, which shows that every occurrence of a
        // placeholder is replaced and not just the first.
        const Fill list = FillSendTable({listRow(1, QStringLiteral("홍길동"), "010", "1", "2")}, kListColumns, m, false);
        QCOMPARE(list.recipients.first().message,
                 QStringLiteral("홍길동 05월01일 06월02일 07.03. 10:30 08월04일 홍길동"));
        // A file has only the name to fill; its number is split, and one that is none is refused.
        const Fill file = FillSendTable({fileRow(1, QStringLiteral("고객"), QStringLiteral("010-2345-6789")),
                                         fileRow(2, QStringLiteral("둘"), QStringLiteral("1234")),
                                         fileRow(3, QStringLiteral("셋"), QStringLiteral("010 2345 6789"))},
                                        kFileColumns, m, false);
        // Row 3 writes the number of row 1 with spaces instead of hyphens. It still counts as a
        // duplicate, so numbers are compared after the separators are gone. Row 2 has too few
        // digits to split and is refused.
        QCOMPARE(file.recipients.size(), 1);
        QCOMPARE(file.recipients.first(), (Recipient{1, QStringLiteral("고객"), "010", "2345", "6789", "01023456789",
                                                      QStringLiteral("고객 {{생일}} {{기념}} {{예약일시}} {{만료}} 고객")}));
        QCOMPARE(file.marks, (QList<RowMark>{{2, kRefused}, {3, kDuplicate}}));
    }

    void rowsLeftOut()
    {
        // Each row shows a different fate: the first is checked but has no name, the second is
        // complete but unchecked, and the third is sent.
        const Fill fill = FillSendTable({listRow(1, QString(), "010", "1111", "2222"),
                                         listRow(2, QStringLiteral("둘"), "010", "3333", "4444", false),
                                         listRow(3, QStringLiteral("셋"), "010", "5555", "6666")},
                                        kListColumns, QStringLiteral("안녕"), true);
        QCOMPARE(fill.count(), 1);
        QCOMPARE(fill.recipients.first().num, 3);
        QCOMPARE(fill.marks, (QList<RowMark>{{1, kRefused}})); // no name; an unchecked row is not touched
    }

    // In SMS mode one recipient's text over 90 bytes stops the whole table; LMS takes it.
    void lengthStopsSmsOnly()
    {
        // A Hangul syllable takes 2 bytes. With the 80 bytes of fixed text, the name 김 gives 82
        // bytes, which fits, while the ten syllables of row 7 give 100, which does not.
        QList<GridRow> rows;
        for (int r = 1; r <= 8; ++r)
            rows << listRow(r, r == 7 ? QStringLiteral("가나다라마바사아자차") : QStringLiteral("김"), "010", "2345",
                            QString::number(1000 + r));
        // Its number ends in 1001 like that of row 1. In SMS mode the marks must still be empty,
        // so a stopped fill hands back no partial marks; in LMS mode this row is the one dropped,
        // leaving 8 of 9.
        rows << listRow(9, QStringLiteral("김"), "010", "2345", "1001"); // a duplicate after the long one
        const QString m = QStringLiteral("{{성명}}") + QString(40, QChar(0xAC00)); // 80 bytes + name
        const Fill sms = FillSendTable(rows, kListColumns, m, true);
        // A count of -1 means the whole table was given up, as opposed to 0, which means that it
        // was filled but no recipient remained.
        QCOMPARE(sms.count(), -1);
        QCOMPARE(sms.error, QStringLiteral("[7] 번 고객 메세지 길이 초과 "));
        QVERIFY(sms.marks.isEmpty());
        const Fill lms = FillSendTable(rows, kListColumns, m, false);
        QCOMPARE(lms.count(), 8);
        QCOMPARE(KorCodec::byteLength(lms.recipients.at(6).message), 100);
    }

    // The send table's fields hold a name of 10 characters, number parts of 3, 4 and 4 digits
    // and an LMS text of 1,000 characters. Names and texts are cut; a number part that does not
    // fit refuses its recipient, since cutting it would send to another number.
    void fieldSizes_data()
    {
        QTest::addColumn<QStringList>("tel"); // three cells of the list layout, or one of a file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("sentName"); // empty: refused, marked "불가"
        QTest::addColumn<int>("sentLength");
        const QStringList ok{"010", "2345", "6789"};
        const QString ten = QStringLiteral("가나다라마바사아자차");
        QTest::addRow("name of 10") << ok << ten << "안녕" << ten << 2;
        QTest::addRow("name of 11 cut") << ok << ten + "카" << "안녕" << ten << 2;
        QTest::addRow("file row, name of 12 cut") << QStringList{"010-2345-6789"} << "ABCDEFGHIJKL" << "안녕"
                                                  << "ABCDEFGHIJ" << 2;
        QTest::addRow("area of 4") << QStringList{"0101", "2345", "6789"} << "김" << "안녕" << "" << 0;
        // The digits still add up to a plausible number, 010 23456 7890, so a check of the total
        // length alone would not catch it; each part is held to its own size.
        QTest::addRow("middle of 5") << QStringList{"010", "23456", "7890"} << "김" << "안녕" << "" << 0;
        QTest::addRow("last of 5") << QStringList{"010", "2345", "67890"} << "김" << "안녕" << "" << 0;
        QTest::addRow("file row, area 0130") << QStringList{"0130-123-4567"} << "김" << "안녕" << "" << 0;
        QTest::addRow("short parts fit") << QStringList{"02", "345", "6789"} << "김" << "안녕" << "김" << 2;
        QTest::addRow("text of 1000") << ok << "김" << QString(1000, QChar(0xAC00)) << "김" << 1000;
        // The name is filled in whole before the text is cut.
        QTest::addRow("text of 1001 cut") << ok << ten + "카" << "{{성명}}" + QString(990, QChar(0xAC00)) << ten << 1000;
        // The emoji takes two UTF-16 units, so the text is 1001 units long. A plain cut at 1000
        // would leave the first half of the pair behind; the cut therefore falls back to 999.
        QTest::addRow("never half a pair") << ok << "김" << QString(999, 'a') + QStringLiteral("😀") << "김" << 999;
    }
    void fieldSizes()
    {
        QFETCH(QStringList, tel);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QString, sentName);
        QFETCH(int, sentLength);
        // The number of telephone cells picks the layout, so one set of data covers both row
        // builders.
        const bool file = tel.size() == 1;
        const GridRow row = file ? fileRow(1, name, tel.first()) : listRow(1, name, tel.at(0), tel.at(1), tel.at(2));
        const Fill fill = FillSendTable({row}, file ? kFileColumns : kListColumns, message, false);
        QVERIFY(fill.ok());
        if (sentName.isEmpty()) {
            // A refused recipient does not make the fill fail: ok() holds, the count is 0 and the
            // reason is in the marks.
            QCOMPARE(fill.count(), 0);
            QCOMPARE(fill.marks, (QList<RowMark>{{1, kRefused}}));
            return;
        }
        QCOMPARE(fill.count(), 1);
        QCOMPARE(fill.recipients.first().name, sentName);
        QCOMPARE(fill.recipients.first().message.size(), sentLength);
        QVERIFY(!fill.recipients.first().message.back().isHighSurrogate());
        // The expected text uses the uncut name, even where the recipient's own name field was
        // shortened.
        QCOMPARE(fill.recipients.first().message, QString(message).replace(QStringLiteral("{{성명}}"), name).left(sentLength));
    }

    void otherColumnCountRefused()
    {
        // There are no rows at all, so the refusal can only come from the column count.
        const Fill fill = FillSendTable({}, 4, QStringLiteral("x"), true);
        QCOMPARE(fill.count(), -1);
        QCOMPARE(fill.error, QStringLiteral("데이터 형식이 올바르지 않습니다.\r\r형식을 확인하세요"));
    }

    // Five recipients, the third refused and passed over: the fourth opens a new connection.
    void countersAcrossAReconnect()
    {
        Counters c(5);
        QList<QList<int>> seen;
        QList<int> shown;
        for (int recipient = 1; recipient <= 5; ++recipient) {
            // The values are noted before the step is taken, so each triple is what that recipient
            // meets. Reconnecting at the third turns 5, 3, 3 into 2, 1, 4 for the fourth.
            seen << QList<int>{c.C, c.s, c.i};
            if (recipient == 3) {
                c.reconnected();
                continue;
            }
            // The passed-over recipient never gets here, so 3 is absent from the shown numbers,
            // and they run on to 4 and 5 without restarting after the new connection.
            shown << c.current();
            c.sent();
        }
        QCOMPARE(seen, (QList<QList<int>>{{5, 1, 1}, {5, 2, 2}, {5, 3, 3}, {2, 1, 4}, {2, 2, 5}}));
        QCOMPARE(shown, (QList<int>{1, 2, 4, 5}));
    }

    void lmsFlags()
    {
        // A lone recipient is first and last at once and so carries both flags. With three, the
        // first has only the first flag, the last only the second, and the one between has
        // neither.
        QCOMPARE(FlagsFor(1, 1), (LmsFlags{1, 1}));
        QCOMPARE(FlagsFor(3, 1), (LmsFlags{1, 0}));
        QCOMPARE(FlagsFor(3, 2), (LmsFlags{0, 0}));
        QCOMPARE(FlagsFor(3, 3), (LmsFlags{0, 1}));
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("mms");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("cell");
        // The outcome travels as an int, and outcomes() casts its result the same way before
        // comparing. Mode and code form the row's name, so a failure reads like "sms 79".
        const auto add = [](bool mms, int code, Outcome o, const char *cell) {
            QTest::addRow("%s %d", mms ? "mms" : "sms", code) << mms << code << int(o) << QString::fromUtf8(cell);
        };
        // The cell text is checked for success codes too: FailedCellText looks at the code alone
        // and gives 실패 for everything here but 90, so it is up to the caller to use it only after
        // a failure.
        for (int code : {1, 79})
            add(false, code, Outcome::Sent, "실패");
        for (int code : {0, 11, 78, 80})
            add(false, code, Outcome::RecipientFailed, "실패");
        add(false, 90, Outcome::RecipientFailed, "거부");
        for (int code : {67, -1, 88})
            add(false, code, Outcome::Stop, "실패");
        add(true, 1, Outcome::Sent, "실패");
        add(true, 80, Outcome::RecipientFailed, "실패");
        add(true, 90, Outcome::RecipientFailed, "거부");
        // The two tables must not be merged: 79 is a success for SMS but stops an MMS run, and 0
        // fails one SMS recipient but stops MMS altogether.
        for (int code : {0, 67, 79})
            add(true, code, Outcome::Stop, "실패");
    }
    void outcomes()
    {
        QFETCH(bool, mms);
        QFETCH(int, code);
        QFETCH(int, outcome);
        QFETCH(QString, cell);
        QCOMPARE(int(mms ? MmsOutcome(code) : SmsOutcome(code)), outcome);
        QCOMPARE(FailedCellText(code), cell);
    }

    void closingTexts()
    {
        QCOMPARE(ContinueQuestion(QStringLiteral("수신거부 전화번호")), QStringLiteral("수신거부 전화번호\r\r계속 진행 할까요?"));
        QCOMPARE(EndText(End::Completed), QStringLiteral("전송 요청 완료"));
        QCOMPARE(EndText(End::BrokenOff), QStringLiteral("전송 요청이 중단 되었습니다."));
        QCOMPARE(EndCaption(End::BrokenOff), QStringLiteral("전송 중단"));
        // This ending has no closing text, so a caller can tell by the empty string that there is
        // nothing to show.
        QVERIFY(EndText(End::AtOnce).isEmpty());
    }

    // A buffer the library filled to its last byte still reads as the whole text and no further.
    void logInBufferReadWithABound()
    {
        const QByteArray name = KorCodec::encode(QString(16, QChar(0xAC00))); // 32 bytes
        // Four spare bytes follow the field, and everything is first filled with X. With 32 bytes
        // of name there is no terminating zero, so reading past the bound would add X to the
        // result instead of going unnoticed.
        char buffer[GatewayLogin::kUserNameBytes + 4];
        std::memset(buffer, 'X', sizeof buffer);
        std::memcpy(buffer, name.constData(), 32);
        QCOMPARE(GatewayLogin::BufferText(buffer, GatewayLogin::kUserNameBytes), QString(16, QChar(0xAC00)));
        // Here the zero comes before the bound: reading stops after three characters, and the
        // leftover 99 behind it must not appear.
        const char tel[] = {'0', '1', '0', '\0', '9', '9'};
        QCOMPARE(GatewayLogin::BufferText(tel, sizeof tel), QStringLiteral("010"));
    }
};

// This main sets up only a QCoreApplication, so the cases run without a display but must not
// create widgets.
QTEST_GUILESS_MAIN(TestSendRun)
#include "tst_sendrun.moc"
