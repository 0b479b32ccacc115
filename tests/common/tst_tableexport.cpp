/*
 * Exports small tables in each format and prints them to PDF, then checks what came out. Text
 * formats are compared as strings, the workbook is read back through the independent freexl
 * library, and printing is checked through the printer's page list, the PDF bytes or a recording
 * paint engine. Most slots start from the same three-row table, whose cells hold the characters
 * that are hard to export. Files go into one temporary home shared by the whole class, so each
 * slot uses its own file names.
 */
#include "common/TableData.h"
#include "common/TableExport.h"
#include "common/TablePrinter.h"
#include "common/KorFont.h"
#include <QPaintEngine>
#include "common/XlsWriter.h"
#include "TestSupport.h"
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <freexl.h>

using TableExport::Format;

namespace {

// Each row covers a hard case: a comma and quotes in a name, a tab beside a null amount, and an
// empty name beside a negative number. The flag in each column marks the amount, which the HTML
// test expects right-aligned.
SimpleTable members()
{
    SimpleTable t({{QStringLiteral("회원번호"), false}, {QStringLiteral("성명"), false},
                   {QStringLiteral("미수금액"), true}});
    t.addRow({QStringLiteral("0001"), QStringLiteral("김, \"철수\""), 1235567.0});
    t.addRow({QStringLiteral("0002"), QStringLiteral("똠방\t이"), QVariant()});
    t.addRow({QStringLiteral("0003"), QString(), -5.0});
    return t;
}

// Drops a leading UTF-8 byte order mark if there is one, so comparisons made with this text say
// nothing about whether the mark was written.
QString readText(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.mid(3);
    return QString::fromUtf8(b);
}

// Owns one freexl handle from construction to destruction. The result of opening is not kept, so
// test handle before reading, and select a worksheet before calling cell().
struct XlsBook
{
    const void *handle = nullptr;
    explicit XlsBook(const QString &path) { freexl_open(QFile::encodeName(path).constData(), &handle); }
    ~XlsBook() { if (handle) freexl_close(handle); }
    QVariant cell(unsigned row, unsigned short col) const
    {
        FreeXL_CellValue v;
        // A failed read gives a marker text, so it cannot pass for an empty cell, which comes back
        // as a null QVariant.
        if (freexl_get_cell_value(handle, row, col, &v) != FREEXL_OK)
            return QStringLiteral("<error>");
        switch (v.type) {
        // Whole numbers may be stored as integers or as doubles; turning both into double lets
        // tests ignore which one was used.
        case FREEXL_CELL_INT: return double(v.value.int_value);
        case FREEXL_CELL_DOUBLE: return v.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT: return QString::fromUtf8(v.value.text_value);
        default: return QVariant();
        }
    }
};

// A PDF writer whose painting is recorded instead: each text piece drawn and where its baseline is.
class TextRecordingPdf : public QPdfWriter
{
    // Accepts painting but keeps only the text. begin() and end() must return true or QPainter
    // would not start, and AllFeatures makes QPainter hand its calls on instead of emulating
    // features.
    struct Engine : QPaintEngine
    {
        QList<QPair<QPointF, QString>> pieces;
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawRects(const QRectF *, int) override {}
        void drawLines(const QLineF *, int) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF &at, const QTextItem &item) override { pieces.append({at, item.text()}); }
        Type type() const override { return User; }
    };
    // Mutable because paintEngine() is const but must hand out a pointer through which the painter
    // changes the engine.
    mutable Engine m_engine;

public:
    using QPdfWriter::QPdfWriter;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // The texts drawn on each line, the pieces of one line joined in the order they were drawn.
    QStringList lines() const
    {
        // The key is the y value alone and pages are not told apart, so text at the same height on
        // two pages shares an entry. Search the result for a text instead of comparing whole
        // lines.
        QMap<double, QString> byBaseline;
        for (const auto &[at, text] : m_engine.pieces)
            byBaseline[at.y()] += text;
        return byBaseline.values();
    }
};

} // namespace

class TstTableExport : public QObject
{
    Q_OBJECT
    TestSupport::TempHome home;

private slots:
    void extensionRule_data()
    {
        QTest::addColumn<QString>("typed");
        // Format travels as an int, which Qt can store in a column without a metatype declaration,
        // and is cast back in the test.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("saved");
        QTest::addRow("bare name gets csv") << "out" << int(Format::Csv) << "out.csv";
        QTest::addRow("upper case kept") << "OUT.CSV" << int(Format::Csv) << "OUT.CSV";
        // The dot is not required: a name that merely ends in the letters of the extension is left
        // as typed.
        QTest::addRow("only last three letters count") << "reportcsv" << int(Format::Csv) << "reportcsv";
        QTest::addRow("other extension appended") << "a.txt" << int(Format::Xls) << "a.txt.xls";
        QTest::addRow("html") << "page" << int(Format::Html) << "page.htm";
        QTest::addRow("rtf") << "doc.Rtf" << int(Format::Rtf) << "doc.Rtf";
        QTest::addRow("text") << "t" << int(Format::Text) << "t.txt";
    }
    void extensionRule()
    {
        QFETCH(QString, typed);
        QFETCH(int, format);
        QFETCH(QString, saved);
        QCOMPARE(TableExport::withExtension(typed, Format(format)), saved);
    }

    void textAndCsvReadBack()
    {
        SimpleTable t = members();
        const QString csv = home.file(QStringLiteral("out.csv"));
        const QString txt = home.file(QStringLiteral("out.txt"));
        QVERIFY(TableExport::write(t, Format::Csv, csv));
        QVERIFY(TableExport::write(t, Format::Text, txt));
        // A field with a comma or a quote is quoted and its quotes are doubled. The amount 1235567
        // gets thousands separators first, so it needs quotes too, while a null cell becomes an
        // empty field.
        QCOMPARE(readText(csv), QStringLiteral("회원번호,성명,미수금액\r\n"
                                               "0001,\"김, \"\"철수\"\"\",\"1,235,567\"\r\n"
                                               "0002,똠방\t이,\r\n"
                                               "0003,,-5\r\n"));
        // Plain text has no quoting, so the tab inside the name turns into a space; left in, it
        // would start a new column.
        QCOMPARE(readText(txt), QStringLiteral("회원번호\t성명\t미수금액\r\n"
                                               "0001\t김, \"철수\"\t1,235,567\r\n"
                                               "0002\t똠방 이\t\r\n"
                                               "0003\t\t-5\r\n"));
        // The export holds member data, so neither the group nor others may read the file.
        QCOMPARE(QFile(csv).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    }

    void htmlAndRtfCarryTheText()
    {
        SimpleTable t = members();
        const QString html = QString::fromUtf8(TableExport::encode(t, Format::Html, QStringLiteral("미수 <회원>")));
        QVERIFY(html.contains(QStringLiteral("<title>미수 &lt;회원&gt;</title>")));
        QVERIFY(html.contains(QStringLiteral("<th>회원번호</th><th>성명</th><th>미수금액</th>")));
        QVERIFY(html.contains(QStringLiteral("<td>김, &quot;철수&quot;</td><td align=\"right\">1,235,567</td>")));
        const QByteArray rtf = TableExport::encode(t, Format::Rtf);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        QVERIFY(rtf.endsWith("}\n"));
        // "김" is U+AE40: a negative 16-bit escape, so old readers take it too.
        QVERIFY(rtf.contains("\\u-20928?"));
        // One row end for the heading and one for each of the three records.
        QCOMPARE(rtf.count("\\row"), 4);
    }

    void workbookReadsBackThroughFreexl()
    {
        SimpleTable t = members();
        const QString path = home.file(QStringLiteral("out.xls"));
        QVERIFY(TableExport::write(t, Format::Xls, path));
        XlsBook book(path);
        QVERIFY(book.handle);
        unsigned sheets = 0;
        QCOMPARE(freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets), FREEXL_OK);
        QCOMPARE(sheets, 1u);
        unsigned biff = 0;
        freexl_get_info(book.handle, FREEXL_BIFF_VERSION, &biff);
        QCOMPARE(biff, unsigned(FREEXL_BIFF_VER_8));
        // Dimensions and cell values are read from the selected sheet, so this has to come before
        // them.
        QCOMPARE(freexl_select_active_worksheet(book.handle, 0), FREEXL_OK);
        unsigned rows = 0;
        unsigned short cols = 0;
        QCOMPARE(freexl_worksheet_dimensions(book.handle, &rows, &cols), FREEXL_OK);
        QCOMPARE(rows, 4u);
        QCOMPARE(cols, 3);
        QCOMPARE(book.cell(0, 1).toString(), QStringLiteral("성명"));
        QCOMPARE(book.cell(1, 1).toString(), QStringLiteral("김, \"철수\""));
        // The amount must arrive as a number, not as the grouped text "1,235,567" seen in CSV.
        QCOMPARE(book.cell(1, 2).toDouble(), 1235567.0);
        QCOMPARE(book.cell(2, 1).toString(), QStringLiteral("똠방\t이"));
        QVERIFY(book.cell(2, 2).isNull());
        QCOMPARE(book.cell(3, 2).toDouble(), -5.0);
    }

    // Past 65,536 rows the workbook goes on in a second sheet; the stream is then large enough
    // to need many allocation sectors.
    void longTableSpillsIntoASecondSheet()
    {
        SimpleTable t({{QStringLiteral("번호"), true}, {QStringLiteral("이름"), false}});
        for (int i = 0; i < 70000; ++i)
            t.addRow({double(i), QStringLiteral("회원%1").arg(i)});
        const QString path = home.file(QStringLiteral("long.xls"));
        QVERIFY(TableExport::write(t, Format::Xls, path));
        XlsBook book(path);
        QVERIFY(book.handle);
        unsigned sheets = 0;
        freexl_get_info(book.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
        QCOMPARE(sheets, 2u);
        QCOMPARE(freexl_select_active_worksheet(book.handle, 1), FREEXL_OK);
        unsigned rows = 0;
        unsigned short cols = 0;
        freexl_worksheet_dimensions(book.handle, &rows, &cols);
        // The first sheet holds the heading and records 0 to 65534. The second repeats the heading
        // and takes the other 4465 records, so it has 4466 rows.
        QCOMPARE(rows, unsigned(70000 - 65535 + 1));
        QCOMPARE(book.cell(0, 1).toString(), QStringLiteral("이름"));
        // Row 0 is the heading, so row 1 continues with record 65535 and the last row, 4465, holds
        // record 69999.
        QCOMPARE(book.cell(1, 0).toDouble(), 65535.0);
        QCOMPARE(book.cell(rows - 1, 1).toString(), QStringLiteral("회원69999"));
    }

    void unwritablePathIsReported()
    {
        SimpleTable t = members();
        QString error;
        // The parent directories do not exist, so the file cannot be created; write() must return
        // false and fill in the message.
        QVERIFY(!TableExport::write(t, Format::Csv, home.file(QStringLiteral("no/such/dir/x.csv")), &error));
        QVERIFY(error.startsWith(QStringLiteral("파일을 저장할 수 없습니다.")));
    }

    // A column as wide as its widest text prints that text on one line, wherever the column
    // falls on the page: a line taken away by a break the row has no room for is lost.
    void printedTextStaysOnItsLine()
    {
        QList<TableColumn> cols;
        for (int c = 0; c < 24; ++c)
            cols.append({QStringLiteral("주소%1").arg(c + 1), false});
        SimpleTable t(cols);
        QStringList texts;
        for (int r = 0; r < 3; ++r) {
            QVariantList row;
            for (int c = 0; c < cols.size(); ++c) {
                // The column and row numbers make each text unique, for example 11 and 1 in the
                // first cell, so a lost line can be traced to its cell. The widths also vary, as
                // the first number grows from 11 to 172.
                texts << QStringLiteral("서울특별시 강남구 테헤란로 %1길 %2").arg(c * 7 + 11).arg(r + 1);
                row << texts.last();
            }
            t.addRow(row);
        }
        TablePrintSetup setup;
        setup.font = KorFont::font(QStringLiteral("굴림"), 9);
        setup.titleFont = setup.beforeFont = setup.footerFont = setup.font;
        TextRecordingPdf pdf(home.file(QStringLiteral("lines.pdf")));
        pdf.setResolution(1200);
        TablePrinter printer(t, setup);
        QVERIFY(printer.print(&pdf));
        // Makes sure the table really went past one page; on a single page the test would miss
        // columns that fall near a page edge.
        QVERIFY(printer.pages().size() > 1);
        const QString drawn = pdf.lines().join(QLatin1Char('\n'));
        QStringList broken;
        // Blanks may be missing from the recorded pieces, so a text counts as found with or
        // without them. The lines are joined by newlines, so a text broken over two lines does not
        // match.
        for (const QString &text : texts)
            if (!drawn.contains(QString(text).replace(QLatin1Char(' '), QString())) && !drawn.contains(text))
                broken << text;
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char(','))));
    }

    void printedTableFitsThePageAndBreaksPages()
    {
        SimpleTable t({{QStringLiteral("월일"), false}, {QStringLiteral("합계금액"), true}});
        // 300 rows are more than one A4 page holds. The day runs from 01 to 28 and starts again,
        // so row 28 is 2024-01-01 once more.
        for (int i = 0; i < 300; ++i)
            t.addRow({QStringLiteral("2024-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')), double(i * 1000)});
        TablePrintSetup setup;
        setup.title = QStringLiteral("일별 매출 합계[2024-01-01~2024-01-31]");
        setup.beforeText = QStringLiteral("출력일 : 2026-12-17");
        setup.font = QFont(QStringLiteral("DejaVu Sans"), 9);
        setup.titleFont = setup.beforeFont = setup.footerFont = setup.font;
        const QString path = home.file(QStringLiteral("t.pdf"));
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        TablePrinter printer(t, setup);
        QVERIFY(printer.print(&pdf));
        const auto pages = printer.pages();
        QVERIFY(pages.size() > 1);
        QCOMPARE(pages.first().firstRow, 0);
        QCOMPARE(pages.last().endRow, 300);
        // endRow is one past the last row of a page, so each page must begin exactly there. With
        // the two checks above this shows that no row is skipped or printed twice.
        for (int i = 1; i < pages.size(); ++i)
            QCOMPARE(pages[i].firstRow, pages[i - 1].endRow);
        double sum = 0;
        for (double w : printer.columnWidthsMm())
            sum += w;
        QVERIFY(qAbs(sum - (210.0 - 1.0)) < 0.5); // A4 width less the two 0.5 mm margins
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The character after "Page" is part of each search so that the "/Type /Pages" tree node
        // is not counted as a page.
        QCOMPARE(int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page ")
                     + bytes.count("/Type /Page/")),
                 int(pages.size()));
    }
};

// Fonts and painting need a GUI application object, which this main creates.
QTEST_MAIN(TstTableExport)
#include "tst_tableexport.moc"
