/*
 * Turns a table into a BIFF8 workbook stream and, as a separate step, wraps such a stream into a
 * compound file. The workbook is built in two passes over the table: the first collects the
 * distinct texts, the second writes the cells, which refer to those texts by index. Both passes
 * must therefore choose the same cells as text. The globals come first with empty sheet offsets,
 * and each offset is filled in once its sheet's start is known. Bytes does the little-endian
 * packing for both the records and the container.
 */
#include "common/XlsWriter.h"
#include "common/TableData.h"
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace {

// Record numbers of the workbook stream.
enum : quint16 {
    rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rFONT = 0x0031, rXF = 0x00E0,
    rSTYLE = 0x0293, rBOUNDSHEET = 0x0085, rSST = 0x00FC, rCONTINUE = 0x003C, rEXTSST = 0x00FF,
    rDIMENSIONS = 0x0200, rCOLINFO = 0x007D, rLABELSST = 0x00FD, rNUMBER = 0x0203, rWINDOW2 = 0x023E,
};
constexpr int kMaxRecord = 8224;   // largest record body
constexpr int kSheetRows = 65536;
constexpr int kMaxCellChars = 4000; // a longer text is cut so that it fits one record
constexpr quint16 kXfText = 15, kXfNumber = 16;

// Growing little-endian buffer. Nothing here checks lengths, so callers keep each record body
// within kMaxRecord and write the character count themselves before calling utf16, which adds
// neither a count nor a terminator.
class Bytes
{
public:
    QByteArray data;
    void u8(quint8 v) { data.append(char(v)); }
    void u16(quint16 v) { char b[2]; qToLittleEndian(v, b); data.append(b, 2); }
    void u32(quint32 v) { char b[4]; qToLittleEndian(v, b); data.append(b, 4); }
    void f64(double v) { quint64 u; std::memcpy(&u, &v, 8); char b[8]; qToLittleEndian(u, b); data.append(b, 8); }
    void utf16(const QString &s) { for (QChar c : s) u16(c.unicode()); }
    // Puts a four-byte header (type, body length) before the body. The "+ 4" in writeStrings and
    // workbook counts on exactly this header size.
    void record(quint16 type, const QByteArray &body)
    {
        u16(type);
        u16(quint16(body.size()));
        data.append(body);
    }
    int size() const { return int(data.size()); }
};

QByteArray bofBody(quint16 kind)
{
    Bytes b;
    b.u16(0x0600); // BIFF8
    b.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0x00000041);
    b.u32(0x00000006);
    return b.data;
}

QByteArray fontBody()
{
    Bytes b;
    b.u16(200);    // 10 points in twips
    b.u16(0);
    b.u16(0x7FFF); // window text colour
    b.u16(400);    // normal weight
    b.u16(0);
    b.u8(0);
    b.u8(0);
    b.u8(0x81);    // Hangul character set
    b.u8(0);
    const QString name = QStringLiteral("굴림");
    b.u8(quint8(name.size()));
    b.u8(1); // UTF-16
    b.utf16(name);
    return b.data;
}

// Gives a 20-byte format record. Cells find it by its position among the XF records, not by an id
// stored in it.
QByteArray xfBody(bool style, quint16 format)
{
    Bytes b;
    b.u16(0);           // font 0
    b.u16(format);      // 0 general, 3 "#,##0"
    b.u16(style ? 0xFFF5 : 0x0001); // style XF with no parent, or a locked cell XF on style 0
    b.u16(0x0020);      // general alignment, bottom
    b.u16(style ? 0xF400 : (format ? 0x0400 : 0x0000)); // attributes the XF sets (number format)
    b.u32(0);           // no borders
    b.u32(0);
    b.u16(0x20C0);      // default pattern colours
    return b.data;
}

// The shared string table with its CONTINUE records, and the index (EXTSST) spreadsheet programs
// use to find strings quickly. streamOffset is where the SST record will start in the stream.
void writeStrings(Bytes &out, const QStringList &strings, quint32 totalRefs)
{
    // Grows with the list so that at most 128 positions are recorded and the index fits one
    // record: 100 strings give 8, while 2000 give (2000 + 127) / 128 = 16, hence 125 positions.
    const int bucket = std::max(8, int((strings.size() + 127) / 128));
    struct Mark { quint32 pos; quint16 inRecord; };
    std::vector<Mark> marks;

    QByteArray body;
    Bytes head;
    head.u32(totalRefs);
    head.u32(quint32(strings.size()));
    body = head.data;
    quint16 type = rSST;
    // The first call writes the SST record and later ones CONTINUE records, because the type
    // switches after the first write.
    auto flush = [&] {
        out.record(type, body);
        body.clear();
        type = rCONTINUE;
    };
    for (int i = 0; i < strings.size(); ++i) {
        Bytes s;
        const QString text = strings[i].left(kMaxCellChars);
        s.u16(quint16(text.size()));
        s.u8(1); // UTF-16
        s.utf16(text);
        // Strings are kept whole, so a record always begins at a string's start and needs no split
        // handling. The longest takes 3 + 2 * 4000 = 8003 bytes and fits even after the 8 bytes of
        // counts.
        if (body.size() + s.size() > kMaxRecord)
            flush();
        // Must come after the possible flush, which changes both sizes. The pending record's
        // header is in neither buffer yet, hence the 4: the very first string lies at 8 + 4 = 12
        // in its record. The position is absolute only because out holds the stream from its first
        // byte.
        if (i % bucket == 0) // position of this string's record header and offset inside it
            marks.push_back({quint32(out.size() + body.size() + 4), quint16(body.size() + 4)});
        body.append(s.data);
    }
    // Writes what is left. With no strings at all this still gives an SST record holding just the
    // two counts.
    flush();

    Bytes ext;
    ext.u16(quint16(bucket));
    for (const Mark &m : marks) {
        ext.u32(m.pos);
        ext.u16(m.inRecord);
        ext.u16(0);
    }
    out.record(rEXTSST, ext.data);
}

// Writes one sheet: a header row, then the given number of table rows starting at firstRow. sst
// must already hold each text written here, cut to kMaxCellChars.
QByteArray sheetStream(const TableData &table, const QList<TableColumn> &cols, int firstRow, int rows,
                       const QHash<QString, quint32> &sst)
{
    Bytes s;
    s.record(rBOF, bofBody(0x0010));
    Bytes dim;
    dim.u32(0);
    // One past the last used row: 10 table rows and the header fill rows 0 to 10, so 11 is
    // written.
    dim.u32(quint32(rows + 1));
    dim.u16(0);
    dim.u16(quint16(cols.size()));
    dim.u16(0);
    s.record(rDIMENSIONS, dim.data);
    // COLINFO names the last column inclusively, so with no columns the subtraction would wrap
    // round to 65535.
    if (!cols.isEmpty()) {
        Bytes ci;
        ci.u16(0);
        ci.u16(quint16(cols.size() - 1));
        ci.u16(14 * 256); // fourteen characters wide
        ci.u16(kXfText);
        ci.u16(0);
        ci.u16(0);
        s.record(rCOLINFO, ci.data);
    }
    auto label = [&](int r, int c, const QString &text) {
        Bytes b;
        b.u16(quint16(r));
        b.u16(quint16(c));
        b.u16(kXfText);
        // A text absent from the table would silently yield index 0 and show another string, so
        // the cut and the tests below must match those in workbook.
        b.u32(sst.value(text.left(kMaxCellChars)));
        s.record(rLABELSST, b.data);
    };
    for (int c = 0; c < cols.size(); ++c)
        label(0, c, cols[c].title);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = table.value(firstRow + r, c);
            if (v.isNull())
                continue;
            // A value in a numeric column that does not convert falls through and is written as
            // text, so it is not lost.
            if (cols[c].numeric) {
                bool ok = false;
                double d = v.toDouble(&ok);
                if (ok) {
                    Bytes b;
                    b.u16(quint16(r + 1));
                    b.u16(quint16(c));
                    b.u16(kXfNumber);
                    b.f64(d);
                    s.record(rNUMBER, b.data);
                    continue;
                }
            }
            const QString text = table.text(firstRow + r, c);
            if (!text.isEmpty())
                label(r + 1, c, text);
        }
    }
    Bytes w2;
    w2.u16(0x06B6); // gridlines, headers, zeros, first sheet selected
    w2.u16(0);
    w2.u16(0);
    w2.u16(0x0040);
    w2.u16(0);
    w2.u16(0);
    w2.u16(0);
    w2.u32(0);
    s.record(rWINDOW2, w2.data);
    s.record(rEOF, {});
    return s.data;
}

// Compound file constants.
constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSect = 0xFFFFFFFD, kDifSect = 0xFFFFFFFC;
constexpr int kSector = 512;

// Builds one 128-byte directory entry. The name field is 64 bytes, so 31 characters leave room for
// the terminator, which the stored length includes: "Workbook" gives (8 + 1) * 2 = 18. An empty
// name marks an unused entry with length 0.
QByteArray dirEntry(const QString &name, quint8 type, quint32 child, quint32 start, quint32 size)
{
    Bytes e;
    QString n = name.left(31);
    e.utf16(n);
    e.data.append(QByteArray(64 - e.size(), '\0'));
    e.u16(name.isEmpty() ? 0 : quint16((n.size() + 1) * 2));
    e.u8(type);
    e.u8(1);      // black
    e.u32(kFree); // left sibling
    e.u32(kFree); // right sibling
    e.u32(child);
    e.data.append(QByteArray(16 + 4 + 16, '\0')); // class id, state bits, times
    e.u32(start);
    e.u32(size);
    e.u32(0);
    return e.data;
}

} // namespace

namespace Xls {

// Lays the file out as header, FAT, DIFAT, one directory sector, then the stream. Sector numbers
// start after the header, so sector 0 is the first FAT sector.
QByteArray compoundFile(const QByteArray &workbookStream)
{
    QByteArray stream = workbookStream;
    // Streams below 4096 bytes would belong in the mini stream; a padded stream stays a normal one
    // (readers stop at the last sheet's end record).
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    // FAT and DIFAT sectors cover themselves: grow until they fit.
    quint32 fat = 1, difat = 0;
    // A FAT sector describes 128 sectors. With 126 stream sectors the total is 1 + 0 + 1 + 126 =
    // 128 and one is enough; with 127 it is 129, so a second is added and the next round confirms
    // it. The header lists the first 109 FAT sectors and each DIFAT sector 127 more.
    for (;;) {
        quint32 total = fat + difat + 1 + streamSectors;
        quint32 needFat = (total + 127) / 128;
        quint32 needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const quint32 dirSector = fat + difat;
    const quint32 firstStream = dirSector + 1;
    const quint32 total = firstStream + streamSectors;

    std::vector<quint32> table(size_t(fat) * 128, kFree);
    for (quint32 i = 0; i < fat; ++i)
        table[i] = kFatSect;
    for (quint32 i = 0; i < difat; ++i)
        table[fat + i] = kDifSect;
    table[dirSector] = kEnd;
    // Each stream sector points to the next and the last ends the chain. A 4096-byte stream has
    // sectors 2 to 9: entry 2 holds 3, and entry 9 holds kEnd.
    for (quint32 i = firstStream; i < total; ++i)
        table[i] = i + 1 < total ? i + 1 : kEnd;

    Bytes h;
    h.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.data.append(QByteArray(16, '\0'));
    h.u16(0x003E);
    h.u16(0x0003);
    h.u16(0xFFFE);
    h.u16(9); // 512-byte sectors
    h.u16(6); // 64-byte mini sectors
    h.data.append(QByteArray(6, '\0'));
    h.u32(0);
    h.u32(fat);
    h.u32(dirSector);
    h.u32(0);
    h.u32(4096);
    h.u32(kEnd); // no mini FAT
    h.u32(0);
    h.u32(difat ? fat : kEnd);
    h.u32(difat);
    // These 109 slots bring the header to exactly 512 bytes. A FAT sector's number equals its
    // index because the FAT comes first.
    for (quint32 i = 0; i < 109; ++i)
        h.u32(i < fat ? i : kFree);

    Bytes body;
    for (quint32 v : table)
        body.u32(v);
    for (quint32 d = 0; d < difat; ++d) {
        for (quint32 k = 0; k < 127; ++k) {
            quint32 idx = 109 + d * 127 + k;
            body.u32(idx < fat ? idx : kFree);
        }
        // The last slot links to the next DIFAT sector, leaving 127 of the 128 for FAT sectors.
        body.u32(d + 1 < difat ? fat + d + 1 : kEnd);
    }
    // The root's child is entry 1, the workbook stream, so the order of these entries matters. The
    // two unused ones fill the directory sector: 4 * 128 = 512.
    body.data.append(dirEntry(QStringLiteral("Root Entry"), 5, 1, kEnd, 0));
    body.data.append(dirEntry(QStringLiteral("Workbook"), 2, kFree, firstStream, quint32(stream.size())));
    body.data.append(dirEntry(QString(), 0, kFree, 0, 0));
    body.data.append(dirEntry(QString(), 0, kFree, 0, 0));
    body.data.append(stream);
    body.data.append(QByteArray(int(total) * kSector - body.size(), '\0'));
    return h.data + body.data;
}

// Returns the bare stream, not yet a compound file. Columns after the 256th are dropped.
QByteArray workbook(const TableData &table, const QString &sheetName)
{
    const QList<TableColumn> cols = table.columns().mid(0, 256);
    const int rows = table.rowCount();
    const int perSheet = kSheetRows - 1;
    // One row per sheet goes to the header, leaving 65535: that many table rows fit one sheet, and
    // 65536 need two. An empty table still gets a sheet with its header.
    const int sheets = std::max(1, (rows + perSheet - 1) / perSheet);

    // Shared strings: every distinct text once, in order of first use.
    QStringList strings;
    QHash<QString, quint32> index;
    quint32 refs = 0;
    // Cuts before looking up, as the sheet writer does, so long texts with the same first 4000
    // characters share an entry. refs counts repeats too.
    auto use = [&](const QString &text) {
        const QString t = text.left(kMaxCellChars);
        ++refs;
        if (!index.contains(t)) {
            index.insert(t, quint32(strings.size()));
            strings << t;
        }
    };
    // Titles are counted once per sheet because each sheet repeats the header row.
    for (int s = 0; s < sheets; ++s)
        for (const TableColumn &c : cols)
            use(c.title);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant v = table.value(r, c);
            if (v.isNull())
                continue;
            if (cols[c].numeric) {
                bool ok = false;
                v.toDouble(&ok);
                if (ok)
                    continue;
            }
            const QString text = table.text(r, c);
            if (!text.isEmpty())
                use(text);
        }

    Bytes g;
    g.record(rBOF, bofBody(0x0005));
    Bytes cp;
    cp.u16(1200); // UTF-16
    g.record(rCODEPAGE, cp.data);
    Bytes w1;
    w1.u16(0);
    w1.u16(0);
    w1.u16(0x3A5C);
    w1.u16(0x23BE);
    w1.u16(0x0038);
    w1.u16(0);
    w1.u16(0);
    w1.u16(1);
    w1.u16(0x0258);
    g.record(rWINDOW1, w1.data);
    for (int i = 0; i < 4; ++i)
        g.record(rFONT, fontBody());
    // Fifteen style formats come first so that the two cell formats land at 15 and 16, the values
    // of kXfText and kXfNumber. Adding or removing one here shifts both.
    for (int i = 0; i < 15; ++i)
        g.record(rXF, xfBody(true, 0));
    g.record(rXF, xfBody(false, 0)); // 15: text cells
    g.record(rXF, xfBody(false, 3)); // 16: numbers "#,##0"
    Bytes st;
    st.u16(0x8000);
    st.u8(0);
    st.u8(0xFF);
    g.record(rSTYLE, st.data);
    std::vector<int> sheetPosFields;
    QStringList names;
    for (int s = 0; s < sheets; ++s) {
        Bytes b;
        // Position of the offset field, just after the header of the record about to be written.
        // It stays valid because g is only appended to from here on.
        sheetPosFields.push_back(g.size() + 4);
        b.u32(0); // patched below
        b.u8(0);
        b.u8(0);
        QString name = sheets == 1 ? sheetName : sheetName + QString::number(s + 1);
        name = name.left(31);
        b.u8(quint8(name.size()));
        b.u8(1);
        b.utf16(name);
        g.record(rBOUNDSHEET, b.data);
    }
    writeStrings(g, strings, refs);
    g.record(rEOF, {});

    QByteArray stream = g.data;
    for (int s = 0; s < sheets; ++s) {
        // Must run before the sheet is appended, while the stream's size is still the sheet's
        // start.
        qToLittleEndian(quint32(stream.size()), stream.data() + sheetPosFields[size_t(s)]);
        // For 70000 rows the second sheet starts at table row 65535 and gets the remaining 4465.
        int first = s * perSheet;
        stream += sheetStream(table, cols, first, std::min(perSheet, rows - first), index);
    }
    return stream;
}

} // namespace Xls
