// Mutated list files: the spreadsheet readers take any bytes without reading outside them (the
// sanitizer build checks every read and write) and either give rows or say they cannot read.
// Mutations are drawn from a fixed seed, so a failure comes back on every run.
#include "RawZip.h"
#include "XlsFixture.h"
#include "common/XlsWriter.h"
#include "sms/SheetRows.h"
#include "sms/XlsRead.h"
#include "sms/XlsxRead.h"
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

using namespace TestSupport;

namespace {

// One to four changes of the kinds that find faults in readers: bits, bytes, the boundary
// values of counts and offsets, cuts, and pieces repeated or removed.
QByteArray mutate(QByteArray b, QRandomGenerator &rng)
{
    static const quint32 interesting[] = {0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000,
                                          0x7FFFFFFF, 0x80000000, 0xFFFFFFFD, 0xFFFFFFFE, 0xFFFFFFFF};
    const int changes = 1 + int(rng.bounded(4));
    for (int k = 0; k < changes && !b.isEmpty(); ++k) {
        const qsizetype at = qsizetype(rng.bounded(quint32(b.size())));
        switch (rng.bounded(7)) {
        case 0:
            b[at] = char(b[at] ^ (1 << rng.bounded(8)));
            break;
        case 1:
            b[at] = char(rng.bounded(256));
            break;
        case 2:
            if (at + 2 <= b.size())
                qToLittleEndian<quint16>(quint16(interesting[rng.bounded(16)]), b.data() + at);
            break;
        case 3:
            if (at + 4 <= b.size())
                qToLittleEndian<quint32>(interesting[rng.bounded(16)], b.data() + at);
            break;
        case 4:
            b.truncate(at);
            break;
        case 5: {
            const qsizetype n = qMin<qsizetype>(1 + rng.bounded(64), b.size() - at);
            b.insert(at, b.mid(at, n));
            break;
        }
        default:
            b.remove(at, 1 + rng.bounded(64));
            break;
        }
    }
    return b;
}

} // namespace

class TestListFuzz : public QObject
{
    Q_OBJECT

private slots:
    void mutatedXls_data()
    {
        QTest::addColumn<int>("seedKind");
        QTest::addRow("compound file") << 0;
        QTest::addRow("mini stream") << 1;
        QTest::addRow("workbook stream") << 2;
    }
    void mutatedXls()
    {
        QFETCH(int, seedKind);
        const QByteArray stream = sampleListWorkbookStream();
        const QByteArray seed = seedKind == 0 ? Xls::compoundFile(stream) : seedKind == 1 ? miniCompoundFile(stream) : stream;
        QRandomGenerator rng(0x5EED + quint32(seedKind));
        int read = 0, refused = 0;
        for (int i = 0; i < 3000; ++i) {
            const QByteArray m = mutate(seed, rng);
            SheetRows rows(1000, 11);
            const XlsRead::Result r = XlsRead::read(seedKind == 2 ? Xls::compoundFile(m) : m, rows);
            QVERIFY(r != XlsRead::Result::Stopped);
            (r == XlsRead::Result::Ok ? read : refused)++;
            QVERIFY(rows.rows().size() <= 1001);
        }
        // Both ways out were taken: the mutations reached past the first check.
        QVERIFY(read > 0);
        QVERIFY(refused > 0);
    }

    void mutatedXlsx()
    {
        // Hundreds of small files written and renamed: in memory where the machine has such a
        // folder, so a busy disk does not hold the run up.
        const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        QTemporaryDir dir(base + QStringLiteral("/listfuzz-XXXXXX"));
        QVERIFY(dir.isValid());
        const QByteArray workbook = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                                    "<sheet name=\"b\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>";
        const QByteArray rels = "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                                "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/sheet2.xml\"/></Relationships>";
        const QByteArray strings = "<sst><si><t>성명</t></si><si><r><t>홍</t></r><r><t>길동</t></r><rPh><t>x</t></rPh></si>"
                                   "<si><t>010-2345-6789</t></si></sst>";
        const QByteArray sheet = "<worksheet><sheetData><row r=\"1\"><c r=\"C1\" t=\"s\"><v>0</v></c></row>"
                                 "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"s\"><v>2</v></c></row>"
                                 "<row><c t=\"inlineStr\"><is><t>김</t></is></c><c><v>1011112222</v></c></row>"
                                 "</sheetData></worksheet>";
        const QList<RawEntry> parts = {{"xl/workbook.xml", workbook}, {"xl/_rels/workbook.xml.rels", rels},
                                       {"xl/sharedStrings.xml", strings}, {"xl/worksheets/sheet1.xml", sheet},
                                       {"xl/worksheets/sheet2.xml", sheet}};
        const QString path = dir.filePath(QStringLiteral("m.xlsx"));
        QVERIFY(!rawZip(path, parts).isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray archive = f.readAll();
        f.close();

        QRandomGenerator rng(0xC0FFEE);
        int read = 0, refused = 0;
        for (int i = 0; i < 3000; ++i) {
            if (i % 2 == 0) {
                // The archive's bytes.
                QFile out(path);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                out.write(mutate(archive, rng));
                out.close();
            } else {
                // One part's XML, packed as a spreadsheet program would.
                QList<RawEntry> changed = parts;
                RawEntry &e = changed[rng.bounded(int(changed.size()))];
                e.data = mutate(e.data, rng);
                QVERIFY(!rawZip(path, changed).isEmpty());
            }
            // A mutated row number may ask for many empty rows: a small limit keeps runs short.
            SheetRows rows(1000, 11);
            const XlsxRead::Result r = XlsxRead::read(path, rows);
            QVERIFY(r != XlsxRead::Result::Stopped);
            (r == XlsxRead::Result::Ok ? read : refused)++;
        }
        QVERIFY(read > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(TestListFuzz)
#include "tst_listfuzz.moc"
