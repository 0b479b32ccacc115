/*
 * Builds test workbooks in memory as raw bytes. Small encoders turn numbers and strings into
 * little-endian pieces, which are wrapped into typed records and joined into a workbook stream. A
 * stream can then be packed into a compound file whose tables are computed from its length. The
 * sample stream and the expected rows are two hand-kept halves of one fixture, so a change to a
 * cell in one needs the same change in the other.
 */
#include "XlsFixture.h"
#include <QStringList>
#include <QtEndian>
#include <cstring>

namespace TestSupport {

namespace Biff {

QByteArray u16(quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    return QByteArray(b, 2);
}

QByteArray u32(quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

QByteArray f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToLittleEndian(bits, b);
    return QByteArray(b, 8);
}

// The count is in UTF-16 units, not bytes: a three-character name gives count 3, flags 1 and six
// bytes of text.
QByteArray wideString(const QString &s)
{
    QByteArray out = u16(quint16(s.size())) + char(1);
    for (QChar c : s)
        out += u16(c.unicode());
    return out;
}

QByteArray narrowString(const QByteArray &latin1) { return u16(quint16(latin1.size())) + char(0) + latin1; }

// The length field has 16 bits and nothing is split here, so a caller with a long body must cut it
// into CONTINUE records itself.
QByteArray record(quint16 type, const QByteArray &body) { return u16(type) + u16(quint16(body.size())) + body; }

QByteArray bof(quint16 kind)
{
    return record(0x0809, u16(0x0600) + u16(kind) + u16(0x0DBB) + u16(0x07CC) + u32(0x41) + u32(6));
}

QByteArray workbook(const QByteArray &sstRecords, const QList<QByteArray> &sheets)
{
    // Run twice: first with zero offsets to measure the globals, then with the real ones. This
    // works because an offset takes four bytes whatever its value.
    auto globals = [&](const QList<quint32> &offsets) {
        QByteArray g = bof(0x0005);
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            const QByteArray name = "Sheet" + QByteArray::number(i + 1);
            g += record(0x0085, u32(offsets.value(i)) + char(0) + char(0) + char(name.size()) + char(0) + name);
        }
        return g + sstRecords + record(0x000A, {});
    };
    QList<quint32> offsets;
    quint32 at = quint32(globals(QList<quint32>(sheets.size(), 0)).size());
    for (const QByteArray &s : sheets) {
        offsets << at;
        at += quint32(s.size());
    }
    QByteArray out = globals(offsets);
    for (const QByteArray &s : sheets)
        out += s;
    return out;
}

} // namespace Biff

QByteArray miniCompoundFile(const QByteArray &stream)
{
    using namespace Biff;
    const quint32 end = 0xFFFFFFFE, free = 0xFFFFFFFF;
    // Both sizes round up: 1000 bytes take 16 mini sectors (1024 bytes), which fill 2 sectors of
    // 512.
    const int miniSectors = int((stream.size() + 63) / 64);
    const int containerBytes = miniSectors * 64;
    const int containerSectors = (containerBytes + 511) / 512;
    // Sectors: 0 FAT, 1 directory, 2 mini FAT, 3.. the mini stream's container.
    QByteArray h("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h += QByteArray(16, '\0') + u16(0x3E) + u16(3) + u16(0xFFFE) + u16(9) + u16(6) + QByteArray(6, '\0');
    h += u32(0) + u32(1) + u32(1) + u32(0) + u32(4096) + u32(2) + u32(1) + u32(end) + u32(0);
    // The first of 109 FAT locations points to sector 0; the other 108 stay free and bring the
    // header to exactly 512 bytes.
    h += u32(0);
    for (int i = 1; i < 109; ++i)
        h += u32(free);

    QByteArray fat = u32(0xFFFFFFFD) + u32(end) + u32(end);
    // Container sector i is sector 3 + i, so its successor is 4 + i: with two sectors, entry 3
    // holds 4 and entry 4 ends the chain.
    for (int i = 0; i < containerSectors; ++i)
        fat += u32(i + 1 < containerSectors ? quint32(4 + i) : end);
    while (fat.size() < 512)
        fat += u32(free);

    // Each entry is 128 bytes, so four fill the directory sector. The name length is in bytes with
    // the terminator: 18 for "Workbook".
    auto entry = [&](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : name)
            e += u16(c.unicode());
        e += QByteArray(64 - e.size(), '\0');
        e += u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e += char(type);
        e += char(1);
        e += u32(free) + u32(free) + u32(child);
        e += QByteArray(36, '\0');
        e += u32(start) + u32(size) + u32(0);
        return e;
    };
    QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, 3, quint32(containerBytes));
    // Start 0 counts mini sectors inside the root's container, not file sectors; the size is the
    // unpadded one.
    dir += entry(QStringLiteral("Workbook"), 2, free, 0, quint32(stream.size()));
    dir += entry(QString(), 0, free, 0, 0) + entry(QString(), 0, free, 0, 0);

    QByteArray miniFat;
    for (int i = 0; i < miniSectors; ++i)
        miniFat += u32(i + 1 < miniSectors ? quint32(i + 1) : end);
    while (miniFat.size() < 512)
        miniFat += u32(free);

    QByteArray container = stream + QByteArray(containerSectors * 512 - stream.size(), '\0');
    return h + fat + dir + miniFat + container;
}

QByteArray sampleListWorkbookStream()
{
    using namespace Biff;
    auto labelSst = [](int r, int c, quint32 i) { return record(0x00FD, u16(r) + u16(c) + u16(15) + u32(i)); };
    auto rk = [](int r, int c, quint32 v) { return record(0x027E, u16(r) + u16(c) + u16(15) + u32(v)); };

    // Shared strings 0..8; string 6 starts with two-byte characters in the SST record and goes
    // on with one-byte characters in the CONTINUE record.
    QByteArray sst = u32(12) + u32(9);
    for (const char *s : {"순번", "선택", "성명", "전화번호", "홍길동"})
        sst += wideString(QString::fromUtf8(s));
    sst += narrowString("010-2345-6789");
    // 13 characters are announced but only ten follow here; the other three open the CONTINUE
    // record, after a new flags byte.
    sst += u16(13) + char(1);
    for (int i = 0; i < 10; ++i)
        sst += u16(u'박');
    QByteArray cont = QByteArray(1, '\0') + "abc";
    // Flags 0x0C announce formatting runs and extended data: one run of four bytes and four extra
    // bytes, both stored after the text and to be skipped before the next string.
    cont += u16(11) + char(0x0C) + u16(1) + u32(4) + "01055556666" + u32(0x00010000) + u32(0);
    cont += wideString(QStringLiteral("other"));
    const QByteArray sstRecords = record(0x00FC, sst) + record(0x003C, cont);

    QByteArray header;
    for (int c = 0; c < 4; ++c)
        header += labelSst(0, c, quint32(c));

    QByteArray one = bof(0x0010) + header;
    // In an RK value bit 1 marks an integer and bit 0 a division by 100, with the number above
    // them: 6 is the integer 1.
    one += rk(1, 0, (1u << 2) | 2u) + labelSst(1, 2, 4) + labelSst(1, 3, 5);
    one += record(0x00BD, u16(2) + u16(0) + u16(15) + u32((2u << 2) | 2u) + u16(15) + u32(2u) + u16(1));
    one += record(0x0204, u16(2) + u16(2) + u16(15) + narrowString("Kim"));
    one += record(0x0203, u16(2) + u16(3) + u16(15) + f64(1011112222.0));
    one += rk(3, 0, (300u << 2) | 3u); // 300 / 100
    // The closing FF FF says the result is no number; the text comes in the STRING record, which
    // must follow at once.
    one += record(0x0006, u16(3) + u16(2) + u16(15) + QByteArray("\0\0\0\0\0\0\xFF\xFF", 8) + u16(0) + u32(0) + u16(0));
    one += record(0x0207, wideString(QStringLiteral("이영희")));
    one += record(0x0006, u16(3) + u16(3) + u16(15) + f64(1033334444.0) + u16(0) + u32(0) + u16(0));
    one += record(0x000A, {});

    QByteArray two = bof(0x0010) + header + labelSst(1, 2, 6) + labelSst(1, 3, 7);
    // An embedded chart: its records are not cells of the sheet.
    two += bof(0x0020) + record(0x0204, u16(5) + u16(2) + u16(15) + narrowString("chart")) + record(0x000A, {});
    // The chart's own end record came first; this one closes the sheet.
    two += record(0x000A, {});

    QByteArray three = bof(0x0010) + labelSst(0, 0, 8) + record(0x0204, u16(1) + u16(2) + u16(15) + narrowString("x"))
                       + record(0x000A, {});
    return workbook(sstRecords, {one, two, three});
}

QList<QStringList> sampleListRows()
{
    return {
        {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"), QStringLiteral("전화번호")},
        {QStringLiteral("1"), QString(), QStringLiteral("홍길동"), QStringLiteral("010-2345-6789")},
        {QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Kim"), QStringLiteral("1011112222")},
        {QStringLiteral("3"), QString(), QStringLiteral("이영희"), QStringLiteral("1033334444")},
        {QString(), QString(), QString(10, QChar(u'박')) + QStringLiteral("abc"), QStringLiteral("01055556666")},
    };
}

} // namespace TestSupport
