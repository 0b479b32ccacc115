// Reading recipients (the desk's list, text files, spreadsheets), the byte counter and the
// saved-message file.
#include "RawZip.h"
#include "TestSupport.h"
#include "XlsFixture.h"
#include "common/KorCodec.h"
#include "common/TableData.h"
#include "common/TableExport.h"
#include "common/XlsWriter.h"
#include "sms/MsgList.h"
#include "sms/Recipients.h"
#include "sms/XlsxRead.h"
#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

using namespace Recipients;
using namespace TestSupport;

namespace {
// A file made up as it is read: a head, a piece repeated for many bytes, a tail. It keeps none
// of it and notes the most bytes the reader asked for at once.
class MadeUpFile : public QIODevice
{
public:
    MadeUpFile(QByteArray head, QByteArray piece, qint64 pieceBytes, QByteArray tail)
        : m_head(std::move(head)), m_piece(std::move(piece)), m_pieceBytes(pieceBytes), m_tail(std::move(tail))
    {
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so readData sees
        // the sizes the caller really asks for and mostAsked means something.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Largest max passed to readData so far, counted even when fewer bytes were left to give.
    qint64 mostAsked = 0;
    qint64 size() const override { return m_head.size() + m_pieceBytes + m_tail.size(); }
    // m_pos is kept apart from QIODevice's own position, so both have to move together; otherwise
    // readData would go on from the old place.
    bool seek(qint64 pos) override
    {
        m_pos = pos;
        return QIODevice::seek(pos);
    }

protected:
    // Each byte is worked out from its position: the head first, then the piece repeated by
    // remainder, then the tail. With a 10-byte head and a 21-byte piece, positions 10 and 31 both
    // give the first byte of the piece. The piece must not be empty while pieceBytes is above
    // zero, since its size is the divisor. At the end the result is 0.
    qint64 readData(char *data, qint64 max) override
    {
        mostAsked = std::max(mostAsked, max);
        qint64 n = 0;
        for (; n < max && m_pos < size(); ++n, ++m_pos) {
            const qint64 p = m_pos;
            data[n] = p < m_head.size()                 ? m_head[p]
                      : p < m_head.size() + m_pieceBytes ? m_piece[(p - m_head.size()) % m_piece.size()]
                                                         : m_tail[p - m_head.size() - m_pieceBytes];
        }
        return n;
    }
    // QIODevice requires this override; the device is opened for reading, so a write reports
    // failure.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_head, m_piece;
    qint64 m_pieceBytes;
    QByteArray m_tail;
    qint64 m_pos = 0;
};
} // namespace

// The slots run recipient data through the readers and compare names, numbers and error texts.
// Inputs are built in memory, written to a temporary folder or taken from the data folder in the
// source tree; put, patched, dataFile and readAll supply them. Later slots check the message byte
// counter, the symbol table and the saved-message format, the last against a stored file.
class TestRecipients : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Gives back the path, or an empty string when the file cannot be opened or fully written. The
    // QFile closes as the function returns, so the bytes are on disk before a reader opens the
    // path. Using a name again replaces the earlier file.
    QString put(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // Overwrites four bytes at the given place with v in little-endian order. The array comes in
    // by value, so one good workbook can serve many damaged rows. The caller must keep at + 4
    // within the array.
    static QByteArray patched(QByteArray b, qsizetype at, quint32 v)
    {
        qToLittleEndian(v, b.data() + at);
        return b;
    }

    // The test data is found through an environment variable. If it is unset, the path points at
    // no data folder and readAll would normally return nothing.
    static QString dataFile(const QString &name)
    {
        return qEnvironmentVariable("VANTOREL_SOURCE_DIR") + QStringLiteral("/tests/sms/data/") + name;
    }
    // A file that cannot be opened looks the same as an empty one, so a caller that needs the
    // content must check for that itself, as msgListGolden does.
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
        // Ten digits split 3-3-4 and eleven split 3-4-4, so 0112345678 becomes 011, 234 and 5678.
        QTest::addRow("ten digits") << "이" << "0112345678" << QStringList{"이", "011", "234", "5678"};
        QTest::addRow("blank name") << "   " << "010 1111 2222" << QStringList{"고객", "010", "1111", "2222"};
        QTest::addRow("trimmed name") << " 김 " << "01011112222" << QStringList{"김", "010", "1111", "2222"};
        QTest::addRow("not mobile") << "a" << "02-345-6789" << QStringList{};
        // The prefix is fine here but 3 + 3 + 3 digits are one short of the ten that the shortest
        // accepted row has.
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
        // An empty expectation means the row must be left out altogether, not returned with blank
        // cells.
        if (cells.isEmpty()) {
            QVERIFY(out.isEmpty());
            return;
        }
        QCOMPARE(out.size(), 1);
        QCOMPARE((QStringList{out[0].name, out[0].tel1, out[0].tel2, out[0].tel3}), cells);
    }

    void custListDatesAndOrder()
    {
        // The refused row stands between two good ones, so the result shows both that it leaves no
        // gap and that the order is kept.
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
        // A date that was never set comes out as empty text, not as a formatted invalid date.
        QCOMPARE(out[0].anniversary, QString());
        QCOMPARE(out[1].name, QStringLiteral("나"));
        QCOMPARE(out[1].birthday, QString());
    }

    void textFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected"); // name|tel per accepted line
        // The middle line has no colon and is dropped, so three lines give two recipients. The
        // last line has no line end, which checks that the end of the data closes a line too.
        const QString text = QStringLiteral("고객:010-2345-6789;\n김철수 010-1111-2222\n이영희:01033334444;");
        QTest::addRow("utf8 LF") << text.toUtf8() << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("cp949 CRLF") << readAll(dataFile(QStringLiteral("list_cp949.txt")))
                                    << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("utf8 BOM CR") << QByteArray("\xEF\xBB\xBF") + QString(text).replace('\n', '\r').toUtf8()
                                     << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        // "유니코드" as Windows editors save it, and its big-endian kin.
        const QString crlf = QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        QByteArray le("\xFF\xFE"), be("\xFE\xFF");
        // Both byte orders are written out by hand from the same UTF-16 units: low byte first for
        // one, high byte first for the other.
        for (QChar c : crlf) {
            le += char(c.unicode() & 0xFF);
            le += char(c.unicode() >> 8);
            be += char(c.unicode() >> 8);
            be += char(c.unicode() & 0xFF);
        }
        QTest::addRow("utf16 LE BOM CRLF") << le << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        QTest::addRow("utf16 BE BOM CRLF") << be << QStringList{"고객|010-2345-6789", "이영희|01033334444"};
        // mid(2) takes off the two-byte mark. Without it the text is not recognized as UTF-16 and
        // no line is accepted.
        QTest::addRow("utf16 LE without BOM") << le.mid(2) << QStringList{};
        // A single closing semicolon is removed, so "1;;" keeps one of its two.
        QTest::addRow("one semicolon removed") << QByteArray("a:1;;\r\nb:2\r\n") << QStringList{"a|1;", "b|2"};
        // The first colon parts the name from the number; later ones stay in the number.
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
        // The same from a file, as the group window reads it.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("list.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        // Closing writes out what is still buffered, and opening again starts the read at the
        // first byte.
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        got.clear();
        // Both ways of reading must give the same rows, so the expectation is checked again
        // unchanged.
        const TextList list = ReadTextList(file, kMaxListRows);
        for (const auto &n : list.rows)
            got << n.name + QLatin1Char('|') + n.tel;
        QCOMPARE(got, expected);
    }

    // A list written on one line (pairs one after another, 64 MB) is read a piece at a time: the
    // line keeps its first bytes as the one recipient it is, cut between two characters, and the
    // lines after it are read as ever.
    void listOnOneLine_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QByteArray>("end"); // of the long line
        QTest::addRow("UTF-8, CR LF") << true << QByteArray("\r\n");
        QTest::addRow("Korean code page, CR LF") << false << QByteArray("\r\n");
        QTest::addRow("UTF-8, CR alone") << true << QByteArray("\r");
    }
    void listOnOneLine()
    {
        QFETCH(bool, utf8);
        QFETCH(QByteArray, end);
        // Encodes text the way the row under test does, so that the limits below are measured in
        // the file's own bytes.
        const auto bytes = [&](const QString &s) { return utf8 ? s.toUtf8() : KorCodec::encode(s); };
        const QString pair = QStringLiteral("고객:010-2345-6789;");
        // The middle is cut at 64 MB wherever that falls: in UTF-8 the pair has 21 bytes, and
        // 67108864 leaves a remainder of 4, so the last copy breaks off inside its second
        // character. That lies far beyond the part of the line that is kept.
        MadeUpFile file(bytes(QStringLiteral("홍길동:")), bytes(pair), 64LL << 20,
                        end + bytes(QStringLiteral("이영희:01033334444;\r\n")));
        const TextList list = ReadTextList(file, kMaxListRows);
        QCOMPARE(list.rows.size(), 2);
        const NamedNumber &first = list.rows.first();
        QCOMPARE(first.name, QStringLiteral("홍길동"));
        QVERIFY(first.tel.startsWith(pair + pair));
        // A cut through the middle of a character would decode to the replacement character.
        QVERIFY(!first.tel.contains(QChar::ReplacementCharacter));
        QVERIFY(bytes(QStringLiteral("홍길동:") + first.tel).size() <= kMaxTextLineBytes);
        // The lower limit on what is kept: one more character must bring the line to within 8
        // bytes of the maximum. In UTF-8 that character takes 3 bytes, so the kept line may fall
        // at most 10 bytes short.
        QVERIFY(bytes(QStringLiteral("홍길동:") + first.tel + pair.left(1)).size() > kMaxTextLineBytes - 8);
        QCOMPARE(list.rows.last(), (NamedNumber{"이영희", "01033334444"}));
        // Read in pieces of the same size throughout, never the line at once.
        QVERIFY2(file.mostAsked <= 1024 * 1024, qPrintable(QString::number(file.mostAsked)));
    }

    void xlsxFirstSheetWithoutHeader()
    {
        QTemporaryDir dir;
        const QByteArray path = (dir.path() + QStringLiteral("/list.xlsx")).toUtf8();
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *first = workbook_add_worksheet(wb, "명단");
        lxw_worksheet *second = workbook_add_worksheet(wb, "other");
        const char *header[] = {"일련번호", "선택", "성명", "전화번호"};
        // The header goes into row 0; SheetBody must take it off again, which is why two rows are
        // expected below and not three.
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(first, 0, lxw_col_t(c), header[c], nullptr);
        worksheet_write_number(first, 1, 0, 1, nullptr);
        worksheet_write_string(first, 1, 2, "홍길동", nullptr);
        worksheet_write_string(first, 1, 3, "010-2345-6789", nullptr);
        worksheet_write_number(first, 3, 0, 3, nullptr); // one empty row above: no part of the list
        worksheet_write_string(first, 3, 2, "김철수", nullptr);
        // Stored as a number, the phone number has no leading zero, and the reader returns the
        // digits as they are without restoring it.
        worksheet_write_number(first, 3, 3, 1011112222, nullptr);
        // This text must not turn up in the result, which comes from the first sheet alone.
        worksheet_write_string(second, 1, 2, "wrong sheet", nullptr);
        // The workbook is written to disk here and its memory is freed, so the sheet pointers are
        // no longer valid afterwards.
        QCOMPARE(workbook_close(wb), LXW_NO_ERROR);

        QString error;
        const auto sheet = ReadSpreadsheet(QString::fromUtf8(path), &error);
        QCOMPARE(error, QString());
        // Rows are filled up to five columns: the unwritten second and fifth cells come back as
        // empty text.
        const auto body = SheetBody(sheet, 5);
        QCOMPARE(body.size(), 2);
        QCOMPARE(body[0], (QStringList{"1", "", "홍길동", "010-2345-6789", ""}));
        QCOMPARE(body[1].mid(2, 2), (QStringList{"김철수", "1011112222"}));
    }

    // Our own reader of .xls, on the record kinds spreadsheet programs write, in both places a
    // compound file keeps a workbook stream.
    void xlsRecordKinds_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The same workbook stream goes into both containers, so a difference in the rows can come
        // only from how the stream is found and gathered.
        QTest::addRow("normal stream") << Xls::compoundFile(sampleListWorkbookStream());
        QTest::addRow("mini stream") << miniCompoundFile(sampleListWorkbookStream());
    }
    void xlsRecordKinds()
    {
        QFETCH(QByteArray, file);
        const SheetList l = ReadSpreadsheetList(put(QStringLiteral("kinds.xls"), file));
        QCOMPARE(l.error, QString());
        QCOMPARE(l.rows, sampleListRows());
        QCOMPARE(l.rowsLeftOut, 0);

        // Past the most rows a list loads, the rest are counted: the first sheet's third row
        // and the second sheet's row.
        const SheetList cut = ReadSpreadsheetList(put(QStringLiteral("kinds.xls"), file), 2);
        // The limit of 2 does not count the header, so three rows remain: the header and two
        // recipients.
        QCOMPARE(cut.rows, sampleListRows().mid(0, 3));
        QCOMPARE(cut.rowsLeftOut, 2);
    }

    // Damaged workbooks of the kinds a fuzzer makes: refused with the message, nothing read
    // outside the file. The workbook stream of the compound file starts at sector 2 (byte 1536);
    // the directory is sector 1 (byte 1024), the FAT sector 0 (byte 512).
    void damagedXls_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray good = Xls::compoundFile(sampleListWorkbookStream());
        // Each FAT entry is four bytes and names the next sector. Entry 3 belongs to the second
        // sector of the stream; set to 3 it points at itself, and a reader that did not watch for
        // this would follow it forever.
        QTest::addRow("FAT chain loops") << patched(good, 512 + 4 * 3, 3);
        QTest::addRow("chain leaves the file") << patched(good, 512 + 4 * 3, 0x00FFFFFF);
        // Directory entries are 128 bytes long, so 1024 + 128 is the second one. Its start sector
        // lies at byte 116 and its size at byte 120, which the next row damages.
        QTest::addRow("stream start past the end") << patched(good, 1024 + 128 + 116, 0xFFFF);
        QTest::addRow("stream larger than the file") << patched(good, 1024 + 128 + 120, 0x7FFFFFFF);
        // Byte 0x2C of the file header holds the number of FAT sectors; trusting this value would
        // mean reserving space for a table far larger than the file.
        QTest::addRow("FAT sector count huge") << patched(good, 0x2C, 0x40000000);
        // The sheet's offset lies at byte 24 of the stream, after the 20-byte BOF record and the
        // 4-byte head of the record that follows.
        QTest::addRow("sheet offset past the stream") << patched(good, 1536 + 24, 0x7FFFFFF0);
        // The stream begins at 1536, so the file ends 188 bytes into its second 512-byte sector.
        QTest::addRow("file cut short") << good.left(1536 + 700);
        QTest::addRow("no compound file") << QByteArray("not a workbook");
        // The BOF record gives version 0x0500 where a BIFF8 workbook has 0x0600.
        QTest::addRow("biff5") << Xls::compoundFile(Biff::record(0x0809, Biff::u16(0x0500) + Biff::u16(5) + QByteArray(12, '\0')));
        // Record 0x002F is FILEPASS, which marks an encrypted workbook.
        QTest::addRow("encrypted") << Xls::compoundFile(Biff::bof(5) + Biff::record(0x002F, QByteArray(6, '\0')));
        // A string longer than its record and no CONTINUE to go on in.
        QTest::addRow("string past its record") << Xls::compoundFile(Biff::workbook(
            Biff::record(0x00FC, Biff::u32(1) + Biff::u32(1) + Biff::u16(60000) + char(1) + "ab"), {}));
        // Flag byte 9 is 1 for two-byte characters plus 8 for rich text. The one character is
        // there, but 0xFFFF formatting runs of four bytes each are announced and none follow.
        QTest::addRow("rich-text runs past the table") << Xls::compoundFile(Biff::workbook(
            Biff::record(0x00FC, Biff::u32(1) + Biff::u32(1) + Biff::u16(1) + char(9) + Biff::u16(0xFFFF) + "ab"), {}));
        // Forty sheets that all point at one: reading it forty times over is refused.
        QByteArray sheet = Biff::bof(0x10);
        // 500 rows read through 40 sheet entries would come to 20000 rows from a few kilobytes of
        // file.
        for (int i = 0; i < 500; ++i)
            sheet += Biff::record(0x0203, Biff::u16(quint16(i)) + Biff::u16(0) + Biff::u16(15) + Biff::f64(i));
        sheet += Biff::record(0x000A, {});
        // Builds the workbook part with 40 entries that hold the same offset. The offset always
        // takes four bytes, so the size does not depend on its value: a first call with 0 measures
        // the part, and that size is where the sheet appended behind it begins. The name bytes are
        // given with a length because the literal contains zeros.
        auto globals = [](quint32 at) {
            QByteArray g = Biff::bof(5);
            for (int i = 0; i < 40; ++i)
                g += Biff::record(0x0085, Biff::u32(at) + QByteArray("\0\0\1\0s", 5));
            return g + Biff::record(0x000A, {});
        };
        QTest::addRow("sheets sharing one place") << Xls::compoundFile(globals(quint32(globals(0).size())) + sheet);
    }
    void damagedXls()
    {
        QFETCH(QByteArray, file);
        const SheetList l = ReadSpreadsheetList(put(QStringLiteral("damaged.xls"), file));
        // Every kind of damage ends in this one message, and no rows read before the fault may be
        // handed back.
        QCOMPARE(l.error, QStringLiteral("엑셀 파일을 읽을 수 없습니다."));
        QVERIFY(l.rows.isEmpty());
    }

    // A list longer than a sheet, as the program's own writer puts it over two sheets with the
    // header on each: read whole, the second header dropped; a sheet of other content is not.
    void programWorkbookOverSheets()
    {
        SimpleTable t({{QStringLiteral("순번"), false}, {QStringLiteral("선택"), false},
                       {QStringLiteral("성명"), false}, {QStringLiteral("전화 번호"), false}});
        // A sheet of this format holds 65536 rows. With a header on each, the first takes 65535
        // recipients and the second the remaining 5.
        const int n = 65540;
        for (int i = 1; i <= n; ++i)
            t.addRow({QString::number(i), QString(), QStringLiteral("이름%1").arg(i), QStringLiteral("010-1000-%1").arg(i, 4, 10, QLatin1Char('0'))});
        const QString path = m_dir.filePath(QStringLiteral("big.xls"));
        QVERIFY(TableExport::write(t, TableExport::Format::Xls, path));
        const SheetList l = ReadSpreadsheetList(path);
        QCOMPARE(l.error, QString());
        // One header and all recipients; a second header left in would make it n + 2.
        QCOMPARE(l.rows.size(), n + 1);
        QCOMPARE(l.rows.at(65535).at(2), QStringLiteral("이름65535"));
        // The join between the sheets: index 65535 is the last row of the first sheet and 65536
        // the first recipient of the second. A header left in would push this name down by one.
        QCOMPARE(l.rows.at(65536).at(2), QStringLiteral("이름65536"));
        // The padding to four digits is a minimum width, so 65540 keeps all five.
        QCOMPARE(l.rows.last().at(3), QStringLiteral("010-1000-65540"));
        QCOMPARE(l.rowsLeftOut, 0);
    }

    // A list saved from the 11-column grid keeps its number in three cells.
    void savedGridNumbersJoined()
    {
        const QStringList header = {"순번", "선택", "성명", "전화 번호", "", "", "생일", "기념일", "예약일", "만료일", "결과"};
        // The second recipient's row stops after column 3 with a whole number in it. Missing cells
        // must add no dashes, so it is returned as it stands.
        const QList<QStringList> sheet = {header, {"1", "", "홍길동", "010", "2345", "6789", "03월09일", "", "", "", "준비"},
                                          {"2", "", "김", "01099998888"}};
        QCOMPARE(SheetRecipients(sheet), (QList<NamedNumber>{{"홍길동", "010-2345-6789"}, {"김", "01099998888"}}));
        // Any other header: the number is column 3 as it stands.
        QList<QStringList> other = sheet;
        // One changed heading is enough for the sheet not to count as a saved grid, although the
        // number cells are still split in three.
        other[0][6] = QStringLiteral("메모");
        QCOMPARE(SheetRecipients(other).first(), (NamedNumber{"홍길동", "010"}));
    }

    // A small archive that claims a huge part, or parts past the budget, is not unpacked.
    void xlsxBombs()
    {
        const QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
        // Sixteen megabytes of spaces shrink to almost nothing when packed, while the markup
        // around them stays well formed, so size is the reason for refusal.
        const QByteArray bomb = "<worksheet><sheetData>" + QByteArray(16 * 1024 * 1024, ' ') + "</sheetData></worksheet>";
        const QString path = rawZip(m_dir.filePath(QStringLiteral("bomb.xlsx")),
                                    {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", bomb}});
        // Makes sure the archive really is small; otherwise a check on the file's own size could
        // explain the refusal.
        QVERIFY(QFileInfo(path).size() < 100 * 1024);
        const SheetList l = ReadSpreadsheetList(path);
        QCOMPARE(l.error, QStringLiteral("엑셀 파일이 너무 커서 읽을 수 없습니다."));

        // An ordinary sheet with its text inline in column C, so the workbook needs no shared
        // string table.
        QByteArray rows = "<worksheet><sheetData>";
        for (int i = 1; i <= 2000; ++i)
            rows += "<row r=\"" + QByteArray::number(i) + "\"><c r=\"C" + QByteArray::number(i) + "\" t=\"inlineStr\"><is><t>n" + QByteArray::number(i) + "</t></is></c></row>";
        rows += "</sheetData></worksheet>";
        const QString plain = rawZip(m_dir.filePath(QStringLiteral("plain.xlsx")),
                                     {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels}, {"xl/worksheets/sheet1.xml", rows}});
        // Each read gets its own collector, so the rows of the first cannot mix with those of the
        // second.
        SheetRows whole(kMaxListRows, 5), small(kMaxListRows, 5);
        QCOMPARE(XlsxRead::read(plain, whole), XlsxRead::Result::Ok);
        QCOMPARE(whole.rows().size(), 2000);
        QCOMPARE(whole.rows().last().value(2), QStringLiteral("n2000"));
        // The same file that has just been read in full is refused when the budget is half the
        // unpacked size of its sheet part, so it is the budget that decides here.
        QCOMPARE(XlsxRead::read(plain, small, {}, rows.size() / 2), XlsxRead::Result::TooLarge);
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
        // Starts with the signature of a real zip entry, so the content looks like an archive at
        // first and fails further in. The space after \x04 ends the escape; without it the b would
        // be taken as another hex digit.
        z.write("PK\x03\x04 broken archive");
        z.close();
        // The third path is never created, which covers a file that cannot be opened.
        for (const QString &p : {bogusXls, bogusXlsx, dir.filePath(QStringLiteral("missing.xls"))}) {
            // Declared inside the loop so that a message from the file before cannot pass for this
            // one's.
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
        // Each Hangul syllable counts two bytes: 45 make 90, which is still a short message, and
        // 46 make 92, which is a long one. So 90 itself belongs to the short side.
        QTest::addRow("45 hangul") << QString(45, QChar(u'가')) << "90/1000" << false;
        QTest::addRow("46 hangul") << QString(46, QChar(u'가')) << "92/1000" << true;
        // This syllable is not in the basic KS X 1001 set, but the extended code page has it in
        // two bytes; an encoder limited to the basic set would count it wrongly.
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
        // The cell shows a shorter label than the text it inserts, so the two lookups cannot stand
        // in for each other.
        QCOMPARE(SymbolCell(0, 3), QStringLiteral("예약"));
        QCOMPARE(SymbolInsert(0, 5), QStringLiteral("☆"));
        QCOMPARE(SymbolInsert(3, 9), QStringLiteral("@_O"));
        // A position with no symbol gives empty text, so inserting it changes nothing.
        QCOMPARE(SymbolInsert(4, 0), QString());
    }

    void msgListGolden()
    {
        // The numbers skip 3 on purpose of the check: they must come back as stored and not be
        // counted anew. The texts cover a percent sign, a line break, quotes and an empty message.
        const QList<MsgList::Message> msgs = {
            {1, QStringLiteral("인사"), QStringLiteral("안녕%")},
            {2, QStringLiteral("두 줄"), QStringLiteral("첫째\r\n둘째 \"따옴\"")},
            {4, QStringLiteral("빈 글"), QString()},
        };
        const QByteArray golden = readAll(dataFile(QStringLiteral("msglist.db")));
        // readAll returns nothing for a missing file, and this check reports that before the
        // comparison does.
        QVERIFY(!golden.isEmpty());
        // Writing and reading are each held against the stored bytes, so a mistake made alike in
        // encode and decode would still show.
        QCOMPARE(MsgList::encode(msgs), golden);
        QList<MsgList::Message> back;
        QVERIFY(MsgList::decode(golden, back));
        QCOMPARE(back, msgs);
    }

    void msgListLongMessagesAndOtherSizes()
    {
        // A message as long as the box allows survives, with a zero character and percent signs.
        QString longText = QString(994, QChar(u'한')) + QStringLiteral("%%c\n\r%");
        // Replaces a character rather than adding one, so the length stays 994 + 6 = 1000, which
        // the next check confirms.
        longText[3] = QChar(0);
        QCOMPARE(longText.size(), 1000);
        QList<MsgList::Message> back;
        QVERIFY(MsgList::decode(MsgList::encode({{1, QStringLiteral("긴 글"), longText}}), back));
        // value(0) gives an empty message if nothing was decoded, so the test fails here instead
        // of stopping on a bad index.
        QCOMPARE(back.value(0).message, longText);

        // A file that declares the message field with 90 characters still reads.
        QByteArray old = readAll(dataFile(QStringLiteral("msglist.db")));
        // The new text is two bytes shorter, so everything behind it moves; decode has to follow
        // the declaration and not fixed positions.
        old.replace("WideString,1000,", "WideString,90,");
        QVERIFY(MsgList::decode(old, back));
        QCOMPARE(back.size(), 3);

        QVERIFY(!MsgList::decode("garbage", back));
        // back still held the three messages from the decode before, so this shows that a failed
        // decode empties the list.
        QVERIFY(back.isEmpty());
    }
};

// Nothing here uses widgets, so a core application is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestRecipients)
#include "tst_recipients.moc"
