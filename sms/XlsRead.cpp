/*
 * Reads the cells of a binary .xls workbook into SheetRows. CompoundFile unpacks the container:
 * open() loads the sector table and the directory, and stream() then joins the sectors of the
 * Workbook stream. WorkbookReader walks that stream as records, first the globals, which give the
 * shared strings and the sheet offsets, then the worksheets, whose cells go to SheetRows as text.
 * Lengths and offsets come from the file itself, so any change here has to keep comparing them
 * with the data at hand before using them.
 */
#include "sms/XlsRead.h"
#include <QByteArrayView>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace XlsRead {

namespace {

quint16 u16at(const char *p) { return qFromLittleEndian<quint16>(p); }
quint32 u32at(const char *p) { return qFromLittleEndian<quint32>(p); }

// ------------------------------------------------------------------ compound file

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr qint64 kMaxStream = 256LL * 1024 * 1024;

// One 128-byte directory record. For a stream, start depends on size: below the mini cutoff it is
// a mini sector in the root's container, otherwise a sector of the file.
struct DirEntry
{
    QString name;
    quint8 type = 0; // 1 storage, 2 stream, 5 root
    quint32 start = 0;
    qint64 size = 0;
};

// Keeps a reference to the file's bytes, which must outlive the object. stream() relies on the
// tables open() builds, so it is of use after open() has returned true.
class CompoundFile
{
public:
    explicit CompoundFile(const QByteArray &file) : m_file(file) {}

    bool open()
    {
        // The header fields read at fixed offsets here and in the methods below end at 0x4C + 4 *
        // 109 = 512, so this size check covers them.
        if (m_file.size() < 512 || !m_file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return false;
        const char *h = m_file.constData();
        const quint16 major = u16at(h + 0x1A);
        const quint16 shift = u16at(h + 0x1E);
        // Version 3 has sectors of 512 bytes and version 4 of 4096. The mini sector shift of 6
        // means 64 bytes, the size miniStream counts with.
        if (!((major == 3 && shift == 9) || (major == 4 && shift == 12)) || u16at(h + 0x20) != 6)
            return false;
        m_major = major;
        m_sectorSize = qint64(1) << shift;
        if (m_file.size() <= m_sectorSize)
            return false;
        // The header fills the first sector and is not counted; a short last sector is. With
        // 512-byte sectors a file of 1100 bytes gives 1099 / 512 = 2.
        m_sectors = quint32((m_file.size() - m_sectorSize + m_sectorSize - 1) / m_sectorSize);
        m_miniCutoff = u32at(h + 0x38);
        return readFat() && readDirectory();
    }

    // The named stream (any case), or empty.
    QByteArray stream(const QString &name) const
    {
        for (qsizetype i = 1; i < qsizetype(m_dir.size()); ++i) {
            const DirEntry &e = m_dir[size_t(i)];
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return e.size < m_miniCutoff ? miniStream(e) : chainBytes(m_fat, e.start, e.size);
        }
        return {};
    }

private:
    // A sector's bytes; the last sector of a file may be short and reads as zero-padded.
    bool sector(quint32 n, QByteArray &out) const
    {
        if (n >= m_sectors)
            return false;
        const qint64 at = (qint64(n) + 1) * m_sectorSize;
        out = m_file.mid(at, m_sectorSize);
        if (out.size() < m_sectorSize)
            out.append(QByteArray(m_sectorSize - out.size(), '\0'));
        return true;
    }

    // The sectors of a chain, at most 'limit'; false on a sector outside the file or a loop.
    bool chain(const std::vector<quint32> &fat, quint32 start, qint64 limit, std::vector<quint32> &out) const
    {
        out.clear();
        std::vector<bool> seen(fat.size());
        quint32 cur = start;
        // With fat[5] = 9 and fat[9] = kEndOfChain, start 5 gives 5, 9. A chain longer than limit
        // is cut there and still returns true; one that ends early does too, so callers compare
        // the count with what they need.
        while (cur != kEndOfChain && qint64(out.size()) < limit) {
            if (cur >= fat.size() || seen[cur])
                return false;
            seen[cur] = true;
            out.push_back(cur);
            cur = fat[cur];
        }
        return true;
    }

    QByteArray chainBytes(const std::vector<quint32> &fat, quint32 start, qint64 size) const
    {
        // Tested before reserve, because the size is read from the file: a stream cannot be larger
        // than all its sectors together.
        if (size <= 0 || size > kMaxStream || size > qint64(m_sectors) * m_sectorSize)
            return {};
        std::vector<quint32> sectors;
        // Rounds up: 1025 bytes need (1025 + 511) / 512 = 3 sectors of 512 bytes.
        const qint64 need = (size + m_sectorSize - 1) / m_sectorSize;
        if (!chain(fat, start, need, sectors) || qint64(sectors.size()) < need)
            return {};
        QByteArray out;
        out.reserve(size);
        QByteArray s;
        for (quint32 n : sectors) {
            if (!sector(n, s))
                return {};
            out.append(s);
        }
        out.truncate(size);
        return out;
    }

    // Small streams share one container, which is the root entry's own stream. It is divided into
    // 64-byte mini sectors, and a separate table, the mini FAT, links them the way the FAT links
    // sectors.
    QByteArray miniStream(const DirEntry &e) const
    {
        if (e.size <= 0 || m_dir.empty())
            return {};
        const DirEntry &root = m_dir.front();
        const QByteArray container = chainBytes(m_fat, root.start, root.size);
        const char *h = m_file.constData();
        const quint32 miniFatStart = u32at(h + 0x3C);
        const quint32 miniFatSectors = u32at(h + 0x40);
        if (container.isEmpty() || miniFatSectors == 0 || miniFatSectors > m_sectors)
            return {};
        const QByteArray miniFatBytes = chainBytes(m_fat, miniFatStart, qint64(miniFatSectors) * m_sectorSize);
        std::vector<quint32> miniFat(size_t(miniFatBytes.size() / 4));
        for (size_t i = 0; i < miniFat.size(); ++i)
            miniFat[i] = u32at(miniFatBytes.constData() + i * 4);
        // Mini sectors must lie inside the container.
        miniFat.resize(std::min(miniFat.size(), size_t(container.size() / 64)));
        std::vector<quint32> sectors;
        const qint64 need = (e.size + 63) / 64;
        if (!chain(miniFat, e.start, need, sectors) || qint64(sectors.size()) < need)
            return {};
        QByteArray out;
        for (quint32 n : sectors)
            out.append(container.constData() + qint64(n) * 64, 64);
        out.truncate(e.size);
        return out;
    }

    // Loads the FAT in two steps: first the list of sectors that hold it, up to 109 from the
    // header and the rest from linked DIFAT sectors, then the entries of those sectors in list
    // order, so that m_fat[n] names the sector that follows n.
    bool readFat()
    {
        const char *h = m_file.constData();
        const quint32 fatSectors = u32at(h + 0x2C);
        if (fatSectors == 0 || fatSectors > m_sectors)
            return false;
        std::vector<quint32> fatList;
        for (quint32 i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(u32at(h + 0x4C + 4 * i));
        quint32 difat = u32at(h + 0x44);
        // The last entry of a DIFAT sector links to the next one, which leaves 127 of 128 in a
        // 512-byte sector.
        const quint32 perDifat = quint32(m_sectorSize / 4 - 1);
        QByteArray s;
        for (quint32 steps = 0; fatList.size() < fatSectors; ++steps) {
            if (steps >= m_sectors || !sector(difat, s))
                return false;
            for (quint32 i = 0; i < perDifat && fatList.size() < fatSectors; ++i)
                fatList.push_back(u32at(s.constData() + 4 * i));
            difat = u32at(s.constData() + 4 * perDifat);
        }
        const qint64 perSector = m_sectorSize / 4;
        m_fat.reserve(size_t(fatSectors * perSector));
        for (quint32 n : fatList) {
            if (!sector(n, s))
                return false;
            for (qint64 i = 0; i < perSector; ++i)
                m_fat.push_back(u32at(s.constData() + 4 * i));
        }
        // Entries past the file's last sector point nowhere.
        m_fat.resize(std::min(m_fat.size(), size_t(m_sectors)));
        return true;
    }

    bool readDirectory()
    {
        std::vector<quint32> sectors;
        if (!chain(m_fat, u32at(m_file.constData() + 0x30), m_sectors, sectors) || sectors.empty())
            return false;
        QByteArray s;
        for (quint32 n : sectors) {
            if (!sector(n, s))
                return false;
            // Four entries fit a 512-byte sector. Unused ones are kept too, so an entry's place in
            // m_dir is its number and the root stays in front.
            for (qint64 off = 0; off + 128 <= s.size(); off += 128) {
                const char *p = s.constData() + off;
                DirEntry e;
                // The stored length is in bytes: "Workbook" has 18, and the loop takes i = 0 to
                // 14, eight characters. The cap of 64 is the size of the name field; a length of 0
                // gives an empty name.
                const int nameBytes = std::min<int>(u16at(p + 64), 64);
                for (int i = 0; i + 1 < nameBytes - 1; i += 2) // the length counts the closing zero
                    e.name += QChar(u16at(p + i));
                e.type = quint8(p[66]);
                e.start = u32at(p + 116);
                // Version 3 uses the low 32 bits alone. Clearing the top bit for version 4 keeps
                // the size from turning negative.
                e.size = m_major == 3 ? qint64(u32at(p + 120)) : qint64(qFromLittleEndian<quint64>(p + 120) & 0x7FFFFFFFFFFFFFFFULL);
                m_dir.push_back(e);
            }
        }
        return !m_dir.empty() && m_dir.front().type == 5;
    }

    const QByteArray &m_file;
    quint16 m_major = 3;
    qint64 m_sectorSize = 512;
    quint32 m_sectors = 0;
    qint64 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<DirEntry> m_dir;
};

// ------------------------------------------------------------------ records

enum : quint16 {
    rBOF = 0x0809, rEOF = 0x000A, rFILEPASS = 0x002F, rBOUNDSHEET = 0x0085, rSST = 0x00FC, rCONTINUE = 0x003C,
    rLABELSST = 0x00FD, rLABEL = 0x0204, rRSTRING = 0x00D6, rNUMBER = 0x0203, rRK = 0x027E, rMULRK = 0x00BD,
    rFORMULA = 0x0006, rSTRING = 0x0207,
};

// body points into the stream without copying, so it outlasts the reading of further records but
// not the stream itself.
struct Record
{
    quint16 type = 0;
    QByteArrayView body;
    qint64 at = 0;
};

class Records
{
public:
    Records(const QByteArray &stream, qint64 at) : m_s(stream), m_pos(at) {}
    // False at the end of the stream or on a record that runs past it.
    bool next(Record &r)
    {
        if (m_pos < 0 || m_pos + 4 > m_s.size())
            return false;
        const char *p = m_s.constData() + m_pos;
        const quint16 len = u16at(p + 2);
        if (m_pos + 4 + len > m_s.size())
            return false;
        r.type = u16at(p);
        r.body = QByteArrayView(p + 4, len);
        r.at = m_pos;
        m_pos += 4 + len;
        return true;
    }
    // Lets the string table take in its CONTINUE records without consuming the record behind them.
    // The 0 given at the end matches none of the types handled here.
    quint16 peekType() const { return m_pos + 4 <= m_s.size() ? u16at(m_s.constData() + m_pos) : 0; }
    qint64 pos() const { return m_pos; }

private:
    const QByteArray &m_s;
    qint64 m_pos;
};

// Bytes spread over a record and its CONTINUE records. A string's characters may go on in the
// next record, which then opens with one byte telling whether they are one or two bytes wide.
class Continued
{
public:
    void add(QByteArrayView seg) { m_segs.push_back(seg); }

    bool byte(quint8 &b)
    {
        if (!advance())
            return false;
        b = quint8(m_segs[m_seg][m_pos++]);
        return true;
    }
    bool u16(quint16 &v)
    {
        quint8 a, b;
        if (!byte(a) || !byte(b))
            return false;
        v = quint16(a | (b << 8));
        return true;
    }
    bool u32(quint32 &v)
    {
        quint16 a, b;
        if (!u16(a) || !u16(b))
            return false;
        v = quint32(a) | (quint32(b) << 16);
        return true;
    }
    bool skip(qint64 n)
    {
        while (n > 0) {
            if (!advance())
                return false;
            const qint64 take = std::min<qint64>(n, m_segs[m_seg].size() - m_pos);
            m_pos += take;
            n -= take;
        }
        return true;
    }
    bool chars(int n, bool wide, QString &out)
    {
        out.clear();
        out.reserve(n);
        while (n > 0) {
            if (m_seg >= m_segs.size())
                return false;
            // advance() would not do here, because the next record's first byte must be consumed
            // as the new width. With 10 characters wanted and 4 left, 4 are taken, then the flag,
            // then 6 of the new width. A string that ends exactly at the border reads no flag,
            // since n is 0 by then.
            if (m_pos >= m_segs[m_seg].size()) {
                ++m_seg;
                m_pos = 0;
                if (m_seg >= m_segs.size() || m_segs[m_seg].isEmpty())
                    return false;
                wide = m_segs[m_seg][m_pos++] & 1;
                continue;
            }
            const qsizetype avail = (m_segs[m_seg].size() - m_pos) / (wide ? 2 : 1);
            if (avail == 0)
                return false; // half a character
            const int take = int(std::min<qsizetype>(n, avail));
            const char *p = m_segs[m_seg].data() + m_pos;
            if (wide) {
                for (int i = 0; i < take; ++i)
                    out += QChar(u16at(p + 2 * i));
            } else {
                out += QString::fromLatin1(p, take);
            }
            m_pos += take * (wide ? 2 : 1);
            n -= take;
        }
        return true;
    }
    bool atEnd() { return !advance(); }

private:
    bool advance()
    {
        while (m_seg < m_segs.size() && m_pos >= m_segs[m_seg].size()) {
            ++m_seg;
            m_pos = 0;
        }
        return m_seg < m_segs.size();
    }

    std::vector<QByteArrayView> m_segs;
    size_t m_seg = 0;
    qsizetype m_pos = 0;
};

// The shared string table: false when it is damaged.
bool readStrings(Continued &c, QStringList &out)
{
    quint32 total, unique;
    if (!c.u32(total) || !c.u32(unique))
        return false;
    if (unique > quint32(kMaxSharedStrings))
        return false;
    out.reserve(int(std::min<quint32>(unique, 65536)));
    // Data that ends between two strings is accepted with fewer strings than announced; data that
    // ends inside one is damage. readSheet checks each index against the list it gets.
    for (quint32 i = 0; i < unique && !c.atEnd(); ++i) {
        quint16 cch;
        quint8 flags;
        quint16 runs = 0;
        quint32 ext = 0;
        if (!c.u16(cch) || !c.byte(flags))
            return false;
        // The optional counts stand before the characters and their data after them: formatting
        // runs of 4 bytes each, then the extension block. Neither is used, but both must be
        // stepped over to reach the next string.
        if ((flags & 0x08) && !c.u16(runs))
            return false;
        if ((flags & 0x04) && !c.u32(ext))
            return false;
        QString s;
        if (!c.chars(cch, flags & 1, s) || !c.skip(qint64(runs) * 4) || !c.skip(ext))
            return false;
        out.append(s);
    }
    return true;
}

// A string with a 16-bit character count and a flags byte inside one record.
QString unicodeString(QByteArrayView b, qsizetype at)
{
    if (at + 3 > b.size())
        return {};
    const quint16 cch = u16at(b.data() + at);
    const bool wide = b[at + 2] & 1;
    const qsizetype avail = (b.size() - at - 3) / (wide ? 2 : 1);
    const int n = int(std::min<qsizetype>(cch, avail));
    const char *p = b.data() + at + 3;
    if (!wide)
        return QString::fromLatin1(p, n);
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u16at(p + 2 * i));
    return s;
}

// Unpacks a number stored in 32 bits. Bit 1 tells a signed 30-bit integer from the upper 30 bits
// of a double, and bit 0 asks for a division by 100. So 49383 = 12345 * 4 + 3 shifts to 12345 and
// gives 123.45, while 0x3FF00000 is the double 1.0.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100.0 : v;
}

double f64at(const char *p)
{
    const quint64 bits = qFromLittleEndian<quint64>(p);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

struct Sheet
{
    qint64 offset;
};

// Made for one run(): m_sst, m_sheets and m_read only grow, so a second run would add to the
// first. The stream, the rows and the progress function are held by reference and must outlive the
// reader.
class WorkbookReader
{
public:
    WorkbookReader(const QByteArray &stream, SheetRows &rows, const ReadProgress &progress)
        : m_s(stream), m_rows(rows), m_progress(progress)
    {
    }

    Result run()
    {
        if (!readGlobals())
            return Result::Unreadable;
        for (const Sheet &sh : m_sheets) {
            // Sheets do not overlap, so all of them together read no more than the stream once;
            // offsets that point into one place again make a crafted file give up here.
            if (m_read > m_s.size())
                return Result::Unreadable;
            const Result r = readSheet(sh.offset);
            if (r != Result::Ok)
                return r;
        }
        return Result::Ok;
    }

private:
    bool readGlobals()
    {
        Records recs(m_s, 0);
        Record r;
        if (!recs.next(r) || r.type != rBOF || r.body.size() < 4 || u16at(r.body.data()) != 0x0600
            || u16at(r.body.data() + 2) != 0x0005)
            return false; // not BIFF8 workbook globals
        while (recs.next(r)) {
            switch (r.type) {
            case rEOF:
                return true;
            case rFILEPASS:
                return false; // encrypted
            case rBOUNDSHEET:
                if (r.body.size() < 8)
                    return false;
                if (quint8(r.body[5]) == 0) // a worksheet (not a chart or macro sheet)
                    m_sheets.push_back({qint64(u32at(r.body.data()))});
                break;
            case rSST: {
                Continued c;
                c.add(r.body);
                // next(r) overwrites r, but the views already added point into the stream and not
                // into r.
                while (recs.peekType() == rCONTINUE && recs.next(r))
                    c.add(r.body);
                if (!readStrings(c, m_sst))
                    return false;
                break;
            }
            default:
                break;
            }
        }
        return false; // no end record
    }

    void cell(int row, int col, const QString &text) { m_rows.setCell(row, col, text); }

    Result readSheet(qint64 offset)
    {
        Records recs(m_s, offset);
        Record r;
        if (!recs.next(r) || r.type != rBOF || r.body.size() < 4)
            return Result::Unreadable;
        if (u16at(r.body.data() + 2) != 0x0010)
            return Result::Ok; // a dialog or other sheet kind in worksheet clothes: nothing to read
        m_rows.beginSheet();
        // Starts at 1 for the BOF already read, so the sheet's own EOF brings it to 0 and ends the
        // loop.
        int depth = 1; // embedded charts come as nested BOF..EOF
        int pendingRow = -1, pendingCol = -1; // a formula whose text result follows
        quint32 count = 0;
        while (depth > 0) {
            if (!recs.next(r))
                return Result::Unreadable;
            // Asked once per 4096 records, with the position in the whole stream and not in the
            // sheet. Stopping here skips endSheet, so the rows of the sheet being read do not join
            // the list.
            if (++count % 4096 == 0 && m_progress && !m_progress(int(recs.pos() * 1000 / std::max<qint64>(1, m_s.size()))))
                return Result::Stopped;
            const char *b = r.body.data();
            const qsizetype n = r.body.size();
            if (r.type == rBOF) {
                ++depth;
                continue;
            }
            if (r.type == rEOF) {
                --depth;
                continue;
            }
            if (depth != 1)
                continue;
            if (r.type != rSTRING)
                pendingRow = -1;
            switch (r.type) {
            case rLABELSST:
                if (n >= 10) {
                    const quint32 i = u32at(b + 6);
                    if (i < quint32(m_sst.size()))
                        cell(u16at(b), u16at(b + 2), m_sst.at(i));
                }
                break;
            case rLABEL:
            case rRSTRING:
                if (n >= 9)
                    cell(u16at(b), u16at(b + 2), unicodeString(r.body, 6));
                break;
            case rNUMBER:
                if (n >= 14)
                    cell(u16at(b), u16at(b + 2), SheetRows::numberText(f64at(b + 6)));
                break;
            case rRK:
                if (n >= 10)
                    cell(u16at(b), u16at(b + 2), SheetRows::numberText(rkValue(u32at(b + 6))));
                break;
            case rMULRK:
                if (n >= 12) {
                    const int row = u16at(b);
                    const int first = u16at(b + 2);
                    // Behind the row and the first column come 6-byte pairs of format and packed
                    // number; the final 2 bytes are no pair, hence n - 2. With n = 18 the test
                    // reads 10 <= 16, 16 <= 16, 22 <= 16, which gives two cells.
                    for (qsizetype k = 0; 4 + k * 6 + 6 <= n - 2; ++k)
                        cell(row, first + int(k), SheetRows::numberText(rkValue(u32at(b + 4 + k * 6 + 2))));
                }
                break;
            case rFORMULA:
                if (n >= 14) {
                    const int row = u16at(b), col = u16at(b + 2);
                    // The 8-byte result is a double unless its top two bytes are 0xFFFF, a pattern
                    // that as a double would be no number. Byte 6 then tells the kind: 0 is a
                    // text, which comes in a STRING record; the other kinds set no cell.
                    if (u16at(b + 12) != 0xFFFF)
                        cell(row, col, SheetRows::numberText(f64at(b + 6)));
                    else if (quint8(b[6]) == 0) {
                        pendingRow = row;
                        pendingCol = col;
                    }
                }
                break;
            case rSTRING:
                if (pendingRow >= 0)
                    cell(pendingRow, pendingCol, unicodeString(r.body, 0));
                pendingRow = -1;
                break;
            default:
                break;
            }
        }
        m_read += recs.pos() - offset;
        m_rows.endSheet();
        return Result::Ok;
    }

    const QByteArray &m_s;
    SheetRows &m_rows;
    const ReadProgress &m_progress;
    QStringList m_sst;
    std::vector<Sheet> m_sheets;
    qint64 m_read = 0; // bytes of sheets read so far
};

} // namespace

// Empty both when the file is no such container and when it holds no Workbook stream; the caller
// cannot tell the two apart.
QByteArray workbookStream(const QByteArray &file)
{
    CompoundFile cf(file);
    if (!cf.open())
        return {};
    return cf.stream(QStringLiteral("Workbook"));
}

// Sheets finished before a failure or a stop have already added their rows, so the result has to
// be looked at before the rows are used.
Result read(const QByteArray &file, SheetRows &rows, const ReadProgress &progress)
{
    const QByteArray stream = workbookStream(file);
    if (stream.isEmpty())
        return Result::Unreadable;
    return WorkbookReader(stream, rows, progress).run();
}

} // namespace XlsRead
