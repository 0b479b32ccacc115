/*
 * Unpacks a workbook in three steps that share one Archive: the sheet list, then the shared
 * strings, then each sheet, whose cells go straight to the caller's SheetRows. PartXml pulls a
 * part through the XML reader chunk by chunk and charges each chunk to the Archive's budget.
 * Failures travel as a plain false, with the reason left in Archive::status, so read() turns the
 * pair into a Result. The strings must be complete before the first sheet is read, because cells
 * refer to them by position.
 */
#include "sms/XlsxRead.h"
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <zip.h>
#include <algorithm>
#include <memory>
#include <vector>

namespace XlsxRead {

namespace {

// Unpacked bytes handed to the XML reader at a time; the budget can be overrun by at most one such
// chunk before reading stops.
constexpr qint64 kChunk = 64 * 1024;
constexpr int kMaxSheetRows = 1048576; // the format's own limit
constexpr int kMaxSheetCols = 16384;

struct ZipClose
{
    // Discard closes the archive without writing anything back, which is all a read-only handle
    // needs.
    void operator()(zip_t *z) const { zip_discard(z); }
};
struct FileClose
{
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};

// The archive and what may still be unpacked from it.
class Archive
{
public:
    // Why a step returned false. It can still be Ok after a failure, for instance when a part does
    // not exist; callers depend on that difference.
    Result status = Result::Ok;

    bool open(const QString &path, qint64 budget)
    {
        int err = 0;
        m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
        m_budget = budget;
        return m_zip != nullptr;
    }
    zip_t *zip() const { return m_zip.get(); }

    // The part's index and unpacked size, or false when there is no such part.
    bool find(const QString &name, zip_uint64_t &index, qint64 &size) const
    {
        zip_stat_t st;
        const QByteArray n = name.toUtf8();
        // The exact name wins; the search that ignores case is only a fallback for archives whose
        // part names differ in case from their references.
        zip_int64_t i = zip_name_locate(m_zip.get(), n.constData(), 0);
        if (i < 0)
            i = zip_name_locate(m_zip.get(), n.constData(), ZIP_FL_NOCASE);
        if (i < 0 || zip_stat_index(m_zip.get(), zip_uint64_t(i), 0, &st) != 0)
            return false;
        // Without both sizes neither the ratio test nor the budget can be applied, so such an
        // entry counts as not found.
        if (!(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE))
            return false;
        index = zip_uint64_t(i);
        // Clamped to 2^62 so that the unsigned 64-bit size cannot turn negative in qint64 and slip
        // under the limits.
        size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(1) << 62));
        m_packed = qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(1) << 62));
        return true;
    }

    // Takes n unpacked bytes from the budget; false (and TooLarge) when it is spent.
    bool spend(qint64 n)
    {
        m_budget -= n;
        m_done += n;
        if (m_budget < 0)
            status = Result::TooLarge;
        return m_budget >= 0;
    }
    // Judges a part by its declared sizes before a byte is unpacked. With 2097152 bytes from 10000
    // packed the ratio is 209, above 200, so it is refused; the same ratio in a part of 1 MB or
    // less passes. Nothing is taken from the budget here, spend() does that as bytes really
    // arrive.
    bool fits(qint64 size, qint64 packed)
    {
        const bool bomb = size > 1024 * 1024 && size / std::max<qint64>(1, packed) > kMaxRatio;
        if (bomb || size > m_budget) {
            status = Result::TooLarge;
            return false;
        }
        return true;
    }
    qint64 lastPacked() const { return m_packed; }
    qint64 done() const { return m_done; }

private:
    std::unique_ptr<zip_t, ZipClose> m_zip;
    qint64 m_budget = 0;
    qint64 m_done = 0;
    // Packed size of the part find() located last. It is a side result of a const method, so
    // lastPacked() must be read before another find().
    mutable qint64 m_packed = 0;
};

// One part of the archive read as XML, unpacked a piece at a time as the reader needs it.
class PartXml
{
public:
    PartXml(Archive &a) : m_a(a) {}

    bool open(const QString &name)
    {
        zip_uint64_t index;
        if (!m_a.find(name, index, m_size))
            return false;
        // lastPacked() belongs to this part only because find() has just run.
        if (!m_a.fits(m_size, m_a.lastPacked()))
            return false;
        m_file.reset(zip_fopen_index(m_a.zip(), index, 0));
        if (!m_file)
            m_a.status = Result::Unreadable;
        return m_file != nullptr;
    }

    // The next token; Invalid at the end of the part or on an error (status tells which).
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            if (m_x.tokenType() == QXmlStreamReader::EndDocument)
                return QXmlStreamReader::Invalid;
            const QXmlStreamReader::TokenType t = m_x.readNext();
            if (t == QXmlStreamReader::EndDocument)
                return QXmlStreamReader::Invalid;
            if (t != QXmlStreamReader::Invalid)
                return t;
            // Running out of input is the normal case: the reader reports a premature end, gets
            // another chunk and resumes where it stopped. The same error after m_eof means the XML
            // is cut short, and any other error means it is malformed. A status set earlier is
            // kept, so a more exact reason is not overwritten.
            if (m_x.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_eof) {
                if (m_a.status == Result::Ok)
                    m_a.status = Result::Unreadable;
                return t;
            }
            if (!fill())
                return QXmlStreamReader::Invalid;
        }
    }
    // The document was read to its end without an error.
    bool finished() const { return m_x.tokenType() == QXmlStreamReader::EndDocument; }
    QXmlStreamReader &xml() { return m_x; }
    qint64 size() const { return m_size; }

private:
    bool fill()
    {
        QByteArray chunk(kChunk, Qt::Uninitialized);
        const zip_int64_t n = zip_fread(m_file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (n < 0) {
            m_a.status = Result::Unreadable;
            return false;
        }
        if (n == 0) {
            // Returning true sends next() round once more; with m_eof set, a further premature end
            // is then final.
            m_eof = true;
            return true; // the reader then tells whether the document was whole
        }
        m_read += n;
        // Never more than the part said it holds, nor more than the budget.
        if (m_read > m_size) {
            m_a.status = Result::TooLarge;
            return false;
        }
        if (!m_a.spend(n))
            return false;
        chunk.truncate(qsizetype(n));
        m_x.addData(chunk);
        return true;
    }

    // The Archive must outlive this object, since m_file is a handle into its zip. In read() the
    // Archive is declared first and the parts are locals of the helpers, so they close first.
    Archive &m_a;
    std::unique_ptr<zip_file_t, FileClose> m_file;
    QXmlStreamReader m_x;
    qint64 m_size = 0;
    qint64 m_read = 0;
    bool m_eof = false;
};

bool named(const QXmlStreamReader &x, const char *name) { return x.name() == QLatin1String(name); }

// The worksheets' part names in workbook order.
bool sheetParts(Archive &a, QStringList &parts)
{
    QStringList ids;
    {
        PartXml wb(a);
        if (!wb.open(QStringLiteral("xl/workbook.xml")))
            return false;
        while (wb.next() != QXmlStreamReader::Invalid)
            if (wb.xml().isStartElement() && named(wb.xml(), "sheet"))
                for (const QXmlStreamAttribute &at : wb.xml().attributes())
                    if (at.name() == QLatin1String("id")) // r:id, whatever the prefix
                        ids << at.value().toString();
        if (!wb.finished())
            return false;
    }
    QHash<QString, QString> targets;
    {
        PartXml rels(a);
        if (!rels.open(QStringLiteral("xl/_rels/workbook.xml.rels")))
            return false;
        while (rels.next() != QXmlStreamReader::Invalid)
            if (rels.xml().isStartElement() && named(rels.xml(), "Relationship")) {
                const auto at = rels.xml().attributes();
                targets.insert(at.value(QLatin1String("Id")).toString(), at.value(QLatin1String("Target")).toString());
            }
        if (!rels.finished())
            return false;
    }
    for (const QString &id : ids) {
        QString target = targets.value(id);
        // An id without a relationship is skipped, and the remaining sheets are still read.
        if (target.isEmpty())
            continue;
        // A leading slash means a path from the archive's root, otherwise it is relative to xl/:
        // both "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" become
        // "xl/worksheets/sheet1.xml".
        parts << (target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target);
    }
    return true;
}

// Asks progress every few thousand tokens: how much of 'total' bytes is unpacked.
bool goOn(Archive &a, quint32 &count, qint64 total, const ReadProgress &progress)
{
    if (++count % 8192 != 0 || !progress || progress(int(std::min<qint64>(1000, a.done() * 1000 / std::max<qint64>(1, total)))))
        return true;
    a.status = Result::Stopped;
    return false;
}

bool sharedStrings(Archive &a, QStringList &out, qint64 total, const ReadProgress &progress)
{
    PartXml x(a);
    if (!x.open(QStringLiteral("xl/sharedStrings.xml")))
        return a.status == Result::Ok; // a workbook without texts has none
    QString cur;
    int phonetic = 0; // inside <rPh>: reading aids, not the text
    bool inText = false;
    quint32 count = 0;
    for (;;) {
        const auto t = x.next();
        if (t == QXmlStreamReader::Invalid)
            break;
        if (!goOn(a, count, total, progress))
            return false;
        QXmlStreamReader &r = x.xml();
        if (t == QXmlStreamReader::StartElement) {
            if (named(r, "si"))
                cur.clear();
            else if (named(r, "rPh"))
                ++phonetic;
            else if (named(r, "t"))
                inText = phonetic == 0;
        } else if (t == QXmlStreamReader::EndElement) {
            if (named(r, "si")) {
                // Dropping strings past the limit would leave cells pointing at nothing, so the
                // file is refused instead.
                if (out.size() >= kMaxSharedStrings) {
                    a.status = Result::TooLarge;
                    return false;
                }
                // Empty items are added too: the position in this list is the index the cells use.
                out << cur;
            }
            else if (named(r, "rPh"))
                --phonetic;
            else if (named(r, "t"))
                inText = false;
        } else if (t == QXmlStreamReader::Characters && inText && cur.size() < kMaxCellChars) {
            // One text may arrive as several Characters tokens, so it is appended, and cut at
            // kMaxCellChars in total.
            cur += r.text().left(kMaxCellChars - cur.size());
        }
    }
    return x.finished();
}

// "AB12" -> 27 (0-based); -1 when there are no letters or too many.
int columnOf(QStringView ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        // Letters are digits 1 to 26 in base 26: "AB" gives 1, then 1 * 26 + 2 = 28, less one is
        // 27. The last column "XFD" reaches 16384 and returns 16383; "XFE" is over. Testing inside
        // the loop also keeps a long run of letters from overflowing.
        col = col * 26 + (c.unicode() - u'A' + 1);
        if (col > kMaxSheetCols)
            return -1;
    }
    return col - 1;
}

// A small state machine over the tokens: <row> and <c> set the position, <v> or <t> collects the
// text, and the end of <c> converts and delivers it. On failure endSheet() is not called and the
// cells already delivered stay in rows, so the caller must not take them for a whole sheet.
bool readSheet(Archive &a, const QString &part, const QStringList &shared, SheetRows &rows, qint64 total,
               const ReadProgress &progress)
{
    PartXml x(a);
    if (!x.open(part))
        return false;
    rows.beginSheet();
    enum class Kind { Number, Shared, Text };
    int row = -1, col = -1;
    Kind kind = Kind::Number;
    QString value;
    bool inCell = false, inValue = false;
    quint32 count = 0;
    for (;;) {
        const auto t = x.next();
        if (t == QXmlStreamReader::Invalid)
            break;
        if (!goOn(a, count, total, progress))
            return false;
        QXmlStreamReader &r = x.xml();
        if (t == QXmlStreamReader::StartElement) {
            if (named(r, "row")) {
                bool ok = false;
                const int n = r.attributes().value(QLatin1String("r")).toInt(&ok);
                // The number is optional in the file: "5" gives row 4, and a row without one
                // follows the previous row, starting from 0. A stated 0 gives -1 and is rejected
                // below.
                row = ok ? n - 1 : row + 1;
                if (row < 0 || row >= kMaxSheetRows) {
                    a.status = Result::Unreadable;
                    return false;
                }
                col = -1;
            } else if (named(r, "c") && row >= 0) {
                const auto at = r.attributes();
                const QStringView ref = at.value(QLatin1String("r"));
                // A cell without a reference stands right after the one before it, which is why
                // col restarts at -1 for each row.
                col = ref.isEmpty() ? col + 1 : columnOf(ref);
                const QStringView type = at.value(QLatin1String("t"));
                // Formula strings, inline strings, booleans and errors all fall under Text and
                // keep their characters as written.
                kind = type.isEmpty() || type == QLatin1String("n") ? Kind::Number
                       : type == QLatin1String("s")                ? Kind::Shared
                                                                   : Kind::Text;
                value.clear();
                inCell = true;
            } else if (inCell && (named(r, "v") || named(r, "t"))) {
                inValue = true;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            if (named(r, "v") || named(r, "t")) {
                inValue = false;
            } else if (named(r, "c") && inCell) {
                inCell = false;
                if (kind == Kind::Shared) {
                    bool ok = false;
                    const int i = value.toInt(&ok);
                    // An index outside the list gives an empty cell rather than failing the sheet.
                    value = ok && i >= 0 && i < shared.size() ? shared.at(i) : QString();
                } else if (kind == Kind::Number) {
                    bool ok = false;
                    const double d = value.toDouble(&ok);
                    // An empty or unparsable number keeps its raw text.
                    if (ok)
                        value = SheetRows::numberText(d);
                }
                if (col >= 0)
                    rows.setCell(row, col, value);
            }
        } else if (t == QXmlStreamReader::Characters && inValue && value.size() < kMaxCellChars) {
            value += r.text().left(kMaxCellChars - value.size());
        }
    }
    if (!x.finished())
        return false;
    rows.endSheet();
    return true;
}

} // namespace

Result read(const QString &path, SheetRows &rows, const ReadProgress &progress, qint64 maxUnpacked)
{
    Archive a;
    if (!a.open(path, maxUnpacked))
        return Result::Unreadable;
    // Covers helpers that return false without a reason, such as a missing workbook part.
    auto failed = [&a] { return a.status == Result::Ok ? Result::Unreadable : a.status; };
    QStringList parts;
    if (!sheetParts(a, parts) || parts.isEmpty())
        return failed();
    // Progress counts the unpacked bytes of the texts and the sheets.
    qint64 total = a.done();
    const QStringList counted = QStringList(parts) << QStringLiteral("xl/sharedStrings.xml");
    for (const QString &p : counted) {
        zip_uint64_t index;
        qint64 size = 0;
        // A part that is not there adds nothing; readSheet() or sharedStrings() decides later
        // whether that matters.
        if (a.find(p, index, size))
            total += size;
    }
    QStringList shared;
    if (!sharedStrings(a, shared, total, progress))
        return failed();
    for (const QString &p : parts)
        if (!readSheet(a, p, shared, rows, total, progress))
            return failed();
    return Result::Ok;
}

} // namespace XlsxRead
