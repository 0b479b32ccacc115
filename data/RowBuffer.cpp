/*
 * Copies rows out of a SQLite statement as raw cells and turns them into QVariants when they are
 * read. append fills the row ids, cells and bytes; value, values and assign convert by the letters
 * setTypes gave. Cells lie row after row in one vector, so the number of types is also the step
 * from one row to the next.
 */
#include "data/RowBuffer.h"
#include <QStringDecoder>
#include <sqlite3.h>

namespace {
bool isText(char t) { return t == 'A' || t == 'M'; }

// Decodes as QString::fromUtf8 does (a leading byte-order mark dropped, bad bytes replaced),
// into a buffer of the caller's.
QStringDecoder &utf8()
{
    // Stateless, so a character cut off at the end of one value cannot leak into the next.
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    return decoder;
}
} // namespace

void RowBuffer::setTypes(std::vector<char> types)
{
    // Rows stored under the old types would be looked up with the wrong step once the column count
    // changes.
    clear();
    m_types = std::move(types);
}

void RowBuffer::clear()
{
    m_rowids.clear();
    m_cells.clear();
    m_bytes.clear();
}

void RowBuffer::append(sqlite3_stmt *st)
{
    m_rowids.push_back(sqlite3_column_int64(st, 0));
    const int n = columns();
    const size_t first = m_cells.size();
    m_cells.resize(first + size_t(n));
    Cell *cells = m_cells.data() + first;
    for (int i = 0; i < n; ++i) {
        const int c = i + 1;
        Cell &cell = cells[i];
        cell.type = sqlite3_column_type(st, c);
        switch (cell.type) {
        case SQLITE_INTEGER: cell.i = sqlite3_column_int64(st, c); break;
        case SQLITE_FLOAT: cell.d = sqlite3_column_double(st, c); break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            // The pointer comes before the length: sqlite3_column_text may convert the value, and
            // sqlite3_column_bytes then counts the converted form.
            const char *p = cell.type == SQLITE_TEXT ? reinterpret_cast<const char *>(sqlite3_column_text(st, c))
                                                     : static_cast<const char *>(sqlite3_column_blob(st, c));
            cell.len = sqlite3_column_bytes(st, c);
            // An offset rather than a pointer, since m_bytes may move as it grows.
            cell.off = qsizetype(m_bytes.size());
            if (p)
                m_bytes.insert(m_bytes.end(), p, p + cell.len);
            break;
        }
        default: cell.i = 0; break;
        }
    }
}

QVariant RowBuffer::value(int row, int col) const
{
    const Cell &c = cell(row, col);
    const char t = m_types[size_t(col)];
    // Values that already are of their field's kind go straight in; the rest convert.
    switch (c.type) {
    case SQLITE_NULL: return {};
    case SQLITE_TEXT:
        if (isText(t))
            return QString::fromUtf8(bytes(c), c.len);
        break;
    // An integer in an 'N' or 'L' field goes on to the conversion below: 3 becomes 3.0 or true.
    case SQLITE_INTEGER:
        if (!isText(t) && t != 'N' && t != 'L')
            return qint64(c.i);
        break;
    case SQLITE_FLOAT:
        if (t == 'N')
            return c.d;
        break;
    default: break;
    }
    QVariant v;
    switch (c.type) {
    case SQLITE_INTEGER: v = qint64(c.i); break;
    case SQLITE_FLOAT: v = c.d; break;
    case SQLITE_TEXT: v = QString::fromUtf8(bytes(c), c.len); break;
    // SQLite hands over no pointer for an empty blob: it reads as a null byte array.
    case SQLITE_BLOB: v = QByteArray(c.len ? bytes(c) : nullptr, c.len); break;
    default: break;
    }
    // Text that is no number becomes 0 in an 'N' field and false in an 'L' field. In the remaining
    // non-text fields the value keeps the kind SQLite stored.
    if (t == 'N' && v.typeId() != QMetaType::Double)
        v = v.toDouble();
    else if (t == 'L')
        v = v.toLongLong() != 0;
    else if (isText(t) && v.typeId() != QMetaType::QString)
        v = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
    return v;
}

QVector<QVariant> RowBuffer::values(int row) const
{
    QVector<QVariant> out(columns());
    for (int i = 0; i < columns(); ++i)
        out[i] = value(row, i);
    return out;
}

void RowBuffer::assign(QVariant &dst, int row, int col) const
{
    const Cell &c = cell(row, col);
    const char t = m_types[size_t(col)];
    if (c.type == SQLITE_TEXT && isText(t) && c.len > 0 && dst.typeId() == QMetaType::QString) {
        auto *s = static_cast<QString *>(dst.data());
        const qsizetype need = utf8().requiredSpace(c.len);
        if (s->isDetached() && s->capacity() >= need) {
            // Stretched to the decoder's upper bound first, because it writes straight into the
            // string, then cut to what it produced. The capacity check above keeps both steps from
            // allocating.
            s->resize(need);
            const QChar *end = utf8().appendToBuffer(s->data(), QByteArrayView(bytes(c), c.len));
            s->resize(end - s->constData());
            return;
        }
    } else if (c.type == SQLITE_FLOAT && t == 'N' && dst.typeId() == QMetaType::Double) {
        *static_cast<double *>(dst.data()) = c.d;
        return;
    } else if (c.type == SQLITE_NULL && !dst.isValid()) {
        return;
    }
    dst = value(row, col);
}
