/*
 * Shows one SQLite table as a scrolling cursor that holds a single current row instead of an open
 * result set. open() loads the columns and the order; from then on a move is a fresh query, built
 * from the order, master, range and filter plus a condition on the current row's key. Walking
 * forward is served from a read-ahead buffer, which is dropped when the position jumps or rows are
 * written. Edits work on a copy of the row until post() writes it or cancel() puts the saved one
 * back. A master that moves just marks the rows stale; they are read on next use or when the
 * program is idle.
 */
#include "data/Table.h"
#include "data/UserAction.h"
#include "data/Catalogue.h"
#include "data/RankIndex.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Rows read ahead by first(), and the most a walk on asks for at once: each read ahead asks
// for twice as many as the one before, so a long walk runs few statements.
const int kAhead = 32;
// The doubling stops here: first() reads 32 rows, and the reads that follow it take 64 at a time.
const int kAheadMost = 64;

// Picks a field type letter for a column the catalogue does not describe. The first match wins,
// and a declaration with none of these words becomes text: "VARCHAR(20)" and "DATE" both give 'A'.
char typeFromDeclared(const QString &decl)
{
    QString d = decl.toUpper();
    if (d.contains(QLatin1String("BOOL")))
        return 'L';
    if (d.contains(QLatin1String("INT")))
        return 'I';
    if (d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("DOUB"))
        || d.contains(QLatin1String("NUM")))
        return 'N';
    return 'A';
}

// Takes the number between the parentheses: "VARCHAR(20)" gives 20. Without a proper pair the
// result is 0, and so it is for "NUMERIC(10,2)", since "10,2" does not convert to an integer.
int sizeFromDeclared(const QString &decl)
{
    int open = decl.indexOf(QLatin1Char('(')), close = decl.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open)
        return 0;
    return decl.mid(open + 1, close - open - 1).trimmed().toInt();
}
} // namespace

// The same expression goes into ORDER BY and into the key conditions. Sorting and comparing must
// use one collation, or a seek from a key would land somewhere other than where the sort put the
// row.
static QString colExpr(const QString &col, bool nocase)
{
    return SqliteDb::quoteIdent(col) + (nocase ? QStringLiteral(" COLLATE NOCASE") : QString());
}

Table::Table(QObject *parent) : DataSet(parent) {}

// Refused while open, because the fields, the order and the statement texts are built from the
// name when the table opens.
void Table::setTableName(const QString &name)
{
    if (active())
        throw DbError(QStringLiteral("Cannot perform this operation on an open dataset"));
    m_tableName = Catalogue::canonicalName(name);
    if (m_tableName.isEmpty()) { // a table outside the catalogue: its name without extension
        m_tableName = name;
        // Whatever its case, the ending is three characters: "Work.DB" becomes "Work".
        if (m_tableName.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            m_tableName.chop(3);
    }
}

QString Table::quotedTable() const { return SqliteDb::quoteIdent(m_tableName); }

void Table::requireActive() const
{
    if (!active())
        throw DbError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(objectName()));
}

// Reads the columns from the file itself and lets the catalogue override name, type and size where
// it knows the field. m_columns keeps the names as the file spells them, for SQL, while m_fields
// holds the names callers use; both share one index, as does m_cur.
void Table::loadFields()
{
    m_fields.clear();
    m_columns.clear();
    m_pkCol = -1;
    const Catalogue::TableDef *def = Catalogue::table(m_tableName);
    auto info = m_db->rows(QStringLiteral("SELECT name, type, pk, dflt_value FROM pragma_table_info(?) ORDER BY cid"), {m_tableName});
    if (info.empty())
        throw DbError(QStringLiteral("Table does not exist.\nTable: %1").arg(m_tableName));
    QVector<QString> declared;
    bool defaults = false;
    for (const auto &r : info) {
        declared << r[1].toString();
        defaults = defaults || !r[3].isNull();
        FieldInfo f;
        f.name = r[0].toString();
        const Catalogue::FieldDef *fd = def ? def->field(f.name) : nullptr;
        if (fd) {
            f.name = fd->name;
            f.type = fd->type;
            f.size = fd->size;
        } else {
            f.type = typeFromDeclared(r[1].toString());
            f.size = sizeFromDeclared(r[1].toString());
            if (r[2].toInt() == 1 && f.type == 'I')
                f.type = '+';
        }
        // Taken before the push, so the size is this column's own index.
        if (f.type == '+')
            m_pkCol = int(m_fields.size());
        m_columns << r[0].toString();
        m_fields.push_back(f);
    }
    const bool triggers = m_db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
                                       {m_tableName}).toInt() > 0;
    // Any of these can make the stored row differ from the one handed over, so post() then reads
    // it again; otherwise it saves that query.
    m_readBack = triggers || defaults || !storesAsWritten(declared);
    buildStatementText();
    m_ahead.setTypes(fieldTypes());
    m_one.setTypes(fieldTypes());
}

std::vector<char> Table::fieldTypes() const
{
    std::vector<char> types;
    for (const auto &f : m_fields)
        types.push_back(f.type);
    return types;
}

// Whether every column keeps a value of its field's kind as the desk hands it over (text as
// text, numbers as numbers), by SQLite's rules for the declared type.
bool Table::storesAsWritten(const QVector<QString> &declared) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // The tests run in SQLite's own order of precedence, so a declaration with both INT and
        // CHAR counts as integer. "DATE" matches none and is numeric: a text such as "2024" put
        // there comes back as a number, which is why a text field in such a column is not kept as
        // written.
        const QString d = declared[i].toUpper();
        enum { Integer, Text, Blob, Real, Numeric } affinity;
        if (d.contains(QLatin1String("INT")))
            affinity = Integer;
        else if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("CLOB")) || d.contains(QLatin1String("TEXT")))
            affinity = Text;
        else if (d.isEmpty() || d.contains(QLatin1String("BLOB")))
            affinity = Blob;
        else if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) || d.contains(QLatin1String("DOUB")))
            affinity = Real;
        else
            affinity = Numeric;
        bool kept = true;
        switch (m_fields[i].type) {
        case 'A':
        case 'M': kept = affinity == Text || affinity == Blob; break;
        case 'N': kept = affinity != Text; break;
        case 'I':
        // A REAL column would turn whole numbers into floating point ones, and a text column would
        // turn them into text.
        case '+': kept = affinity == Integer || affinity == Numeric || affinity == Blob; break;
        default: break; // a boolean reads back as true or false whatever the column holds
        }
        if (!kept)
            return false;
    }
    return true;
}

// Prepares the texts that depend on the table alone. The select puts rowid before the columns,
// which follow in m_fields order.
void Table::buildStatementText()
{
    m_quoted.clear();
    for (const auto &c : m_columns)
        m_quoted << SqliteDb::quoteIdent(c);
    m_selectHead = QStringLiteral("SELECT rowid, ") + m_quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + quotedTable();
    // Two inserts: entry 0 leaves the '+' column out so that the engine assigns the number, entry
    // 1 writes a key the caller supplied. post() must bind its values in the same column order and
    // skip the same column.
    for (bool withKey : {false, true}) {
        QStringList cols, marks;
        for (int i = 0; i < int(m_quoted.size()); ++i) {
            if (i == m_pkCol && !withKey)
                continue;
            cols << m_quoted[i];
            marks << QStringLiteral("?");
        }
        // A table whose one column is the '+' key has nothing left to list, and SQL does not
        // accept an empty column list.
        m_insertSql[withKey] = cols.isEmpty()
                                   ? QStringLiteral("INSERT INTO ") + quotedTable() + QStringLiteral(" DEFAULT VALUES")
                                   : QStringLiteral("INSERT INTO ") + quotedTable() + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                                         + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
}

void Table::open()
{
    if (active())
        return;
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("%1: database is not open").arg(objectName()));
    // The order refers to fields by index, so the fields must be loaded first. The state changes
    // before first(), which refuses to run on a closed table.
    loadFields();
    rebuildOrder();
    clearCurrent();
    m_state = dsBrowse;
    m_masterSeen = false;
    emit stateChanged();
    first();
    emit afterOpen();
}

// Pending work for the master and the read-ahead rows are dropped first, so that nothing from this
// opening reaches into the next.
void Table::close()
{
    m_stale = false;
    m_followOnCancel = false;
    invalidateAhead();
    DataSet::close();
}

QStringList Table::orderFields() const
{
    QStringList out;
    for (const auto &o : m_order)
        out << m_fields[o.col].name;
    return out;
}

// Turns the chosen order into m_order, its SQL expressions and the two ORDER BY texts. An index
// name comes first, then a list of field names, then a primary key that is not a '+' field;
// without any of them m_order stays empty and the rows go by row number alone.
void Table::rebuildOrder()
{
    m_order.clear();
    m_orderExprs.clear();
    if (m_fields.empty())
        return;
    const Catalogue::TableDef *def = Catalogue::table(m_tableName);
    auto addField = [&](const QString &name, bool desc, bool nocase) {
        int c = fieldIndex(name);
        if (c < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(name));
        // Case-blind comparing is asked for by the caller but dropped for 'N' and 'I' fields.
        m_order.push_back({c, desc, nocase && m_fields[c].type != 'N' && m_fields[c].type != 'I'});
    };
    if (!m_indexName.isEmpty()) {
        const Catalogue::IndexDef *ix = def ? def->index(m_indexName) : nullptr;
        // The primary index is matched by its own name and orders by the key field, ascending and
        // with case respected. Other indexes list their fields, with some of them possibly
        // descending.
        bool primary = def && !def->primaryIndexName.isEmpty()
                       && def->primaryIndexName.compare(m_indexName, Qt::CaseInsensitive) == 0;
        if (primary) {
            addField(def->primaryKey, false, false);
        } else if (ix) {
            for (const auto &f : ix->fields)
                addField(f, ix->desc.contains(f, Qt::CaseInsensitive), true);
        } else {
            throw DbError(QStringLiteral("Index not found.\nTable: %1\nIndex: %2").arg(m_tableName, m_indexName));
        }
    } else if (!m_indexFieldNames.isEmpty()) {
        for (const auto &f : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            addField(f.trimmed(), false, true);
    } else if (def && !def->primaryKey.isEmpty() && m_pkCol < 0) {
        addField(def->primaryKey, false, false); // a text primary key (Temp)
    }
    for (bool reverse : {false, true}) {
        QStringList parts;
        for (const auto &o : m_order) {
            // Filled in the first pass alone: the expressions are the same in both directions and
            // must line up one to one with m_order.
            if (!reverse)
                m_orderExprs.push_back(colExpr(m_columns[o.col], o.nocase));
            // Reading backwards flips each field by itself: an ascending field gets DESC and a
            // descending one gets ASC.
            parts << colExpr(m_columns[o.col], o.nocase) + ((o.desc != reverse) ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        }
        // The row number breaks ties, so rows with equal keys have a fixed place.
        // besideConditions() relies on this when it continues after a row by "rowid > ?", and that
        // holds for descending fields too, since the row number itself runs upward in the forward
        // text.
        parts << (reverse ? QStringLiteral("rowid DESC") : QStringLiteral("rowid ASC"));
        m_orderBy[reverse] = QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
    }
    // An order by row number, or by one case-blind field, may have its row counts kept.
    const RankIndex::Order *kept = nullptr;
    if (m_order.empty() || (m_order.size() == 1 && !m_order[0].desc && m_order[0].col == m_pkCol))
        kept = RankIndex::find(m_tableName, {});
    else if (m_order.size() == 1 && !m_order[0].desc && m_order[0].nocase)
        kept = RankIndex::find(m_tableName, m_columns[m_order[0].col]);
    // The counts are used when the open file really has them; otherwise m_rank is null and rows
    // are counted by query.
    m_rank = kept && RankIndex::present(*m_db, kept->table) ? kept : nullptr;
}

void Table::setIndexName(const QString &name)
{
    if (active() && name.compare(m_indexName, Qt::CaseInsensitive) == 0 && m_indexFieldNames.isEmpty())
        return; // already in that order: nothing to read again
    // An index name and a field list exclude each other, so setting one clears the other.
    m_indexName = name;
    m_indexFieldNames.clear();
    if (active()) {
        rebuildOrder();
        reposition();
    }
}

void Table::setIndexFieldNames(const QString &names)
{
    m_indexFieldNames = names;
    m_indexName.clear();
    if (active()) {
        rebuildOrder();
        reposition();
    }
}

// Puts the cursor back after the order, master, range or filter changed. The current row is kept
// when it still belongs to the visible rows, otherwise the first one is taken; a row id of 0
// stands for no row here.
void Table::reposition()
{
    if (!active())
        return;
    sync();
    checkBrowseMode();
    invalidateAhead();
    qint64 keep = m_hasRow ? m_rowid : 0;
    if (!(keep && gotoBookmark(keep)))
        first();
    notifyRows();
}

// Links this table to a master: it then shows the rows whose detail field equals the master's
// field. An empty detailField means both have the same name.
void Table::setMaster(DataSet *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField.isEmpty() ? masterField : detailField;
    // The condition text names the detail field, so it has to be written again.
    forgetBaseText();
    m_masterSeen = false;
    if (m_master) {
        connect(m_master, &DataSet::currentChanged, this, &Table::masterMoved);
        // A post can change the linking value while the master stays on the same row, so that is
        // listened to as well.
        connect(m_master, &DataSet::afterPost, this, &Table::masterMoved);
    }
    if (active())
        reposition();
}

// The value to follow, or null when the master is missing, closed or has no row. A master in
// insert state counts even without a row, since its new row may already carry the linking value.
QVariant Table::masterValue() const
{
    if (!m_master || !m_master->active() || (!m_master->hasRow() && m_master->state() != dsInsert))
        return {};
    int i = m_master->fieldIndex(m_masterField);
    return i < 0 ? QVariant() : m_master->currentValue(i);
}

void Table::masterMoved()
{
    if (!active() || m_stale)
        return;
    QVariant v = masterValue();
    // Signals that leave the linking value as it was cost no read. Nullness is compared apart, so
    // going from null to a value that compares equal to it still counts as a change.
    if (m_masterSeen && v == m_lastMasterValue && v.isNull() == m_lastMasterValue.isNull())
        return;
    if (editing()) {
        cancel(); // a detail row left half-typed does not follow another member
        catchUp();
        return;
    }
    // The rows are read when this table is next used, or once the program is idle again: a
    // member found at the desk is decided on before the history tables catch up.
    m_stale = true;
    // Queued with this table as context, so Qt drops the call if the table is destroyed before the
    // event loop gets to it.
    QMetaObject::invokeMethod(this, [this] { catchUpForScreen(); }, Qt::QueuedConnection);
}

// The idle catch-up runs from the event loop: a read that fails there (another program holds the
// file) leaves the rows to be read when next wanted, and once more right after the user was told.
void Table::catchUpForScreen()
{
    try {
        sync();
    } catch (const DbError &e) {
        // catchUp() clears the mark before it reads, so a read that failed has to set it again.
        m_stale = true;
        ReportReadFailure(e, this, [this] {
            try {
                sync();
            } catch (const DbError &) {
                m_stale = true; // still held: read when next wanted
            }
        });
    }
}

void Table::catchUp()
{
    // Cleared before first() is called: first() hands a stale table to catchUp(), and with the
    // mark still set the two would call each other without end.
    m_stale = false;
    if (!active())
        return;
    invalidateAhead();
    first();
    notifyRows();
}

// Limits the rows by the fields of the current order, both ends included; a null, or a value left
// out, keeps that side open. The fields are tested one by one and not as a joint key: with low
// values ("B", 5) the row ("C", 3) is outside, because 3 is below 5.
void Table::setRange(const QVariantList &low, const QVariantList &high)
{
    m_rangeLow = low;
    m_rangeHigh = high;
    m_hasRange = true;
    // Which bounds are null decides which conditions are written, so the kept text no longer fits.
    forgetBaseText();
    if (active())
        reposition();
}

void Table::cancelRange()
{
    m_hasRange = false;
    m_rangeLow.clear();
    m_rangeHigh.clear();
    forgetBaseText();
    if (active())
        reposition();
}

// The condition is SQL text with "?" marks, and params fills them in order. An empty condition
// removes the filter.
void Table::setFilter(const QString &sqlCondition, const QVariantList &params)
{
    m_filter = sqlCondition;
    m_filterParams = params;
    forgetBaseText();
    if (active())
        reposition();
}


void Table::checkTexts() const
{
    // A text made again has new storage while the copy kept here holds the old one.
    const QString *now[3] = {&m_selectHead, &m_orderBy[0], &m_orderBy[1]};
    bool same = true;
    // Comparing addresses is enough, and cheap on this much-used path: the kept copy shares its
    // storage with the text it was taken from and keeps that storage alive, so a rebuilt text
    // cannot turn up at the same address.
    for (int i = 0; i < 3; ++i)
        same = same && m_statementTexts[i].constData() == now[i]->constData();
    if (same)
        return;
    for (int i = 0; i < 3; ++i)
        m_statementTexts[i] = *now[i];
    // The statements are looked up by their WHERE text alone, so a new column list or order would
    // otherwise find a statement made for the old one.
    m_statements[0].clear();
    m_statements[1].clear();
    m_baseText[0].clear(); // a range is written on the order's fields
    m_baseText[1].clear();
}

// Builds the condition shared by the reads: master, then range, then filter. The text is kept, but
// the values are gathered anew at each call and must be appended in exactly the order in which the
// text has its "?" marks. Without conditions the result is "1", which callers compare against to
// recognise the whole table.
QString Table::baseWhere(QVariantList &params) const
{
    checkTexts();
    bool withMaster = false;
    if (m_master) {
        QVariant v = masterValue();
        withMaster = !(v.isNull() || v.toString().isEmpty());
        if (withMaster)
            params << v;
    }
    // Two texts are kept, one for a master with a value and one without, because a master without
    // a value does not simply drop its condition.
    QString &text = m_baseText[withMaster];
    QStringList conds;
    if (m_master && text.isEmpty()) {
        int c = fieldIndex(m_detailField);
        if (c < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(m_detailField));
        // The constant 0 makes a detail table empty while its master has no value, instead of
        // showing rows that belong to no one.
        conds << (withMaster ? colExpr(m_columns[c], true) + QStringLiteral(" = ?") : QStringLiteral("0"));
    }
    if (m_hasRange) {
        for (int i = 0; i < int(m_order.size()); ++i) {
            // Low and high alternate field by field, in the conditions and in the values alike.
            const QString &e = m_orderExprs[size_t(i)];
            if (i < m_rangeLow.size() && !m_rangeLow[i].isNull()) {
                if (text.isEmpty())
                    conds << e + QStringLiteral(" >= ?");
                params << m_rangeLow[i];
            }
            if (i < m_rangeHigh.size() && !m_rangeHigh[i].isNull()) {
                if (text.isEmpty())
                    conds << e + QStringLiteral(" <= ?");
                params << m_rangeHigh[i];
            }
        }
    }
    if (!m_filter.isEmpty()) {
        // The parentheses keep an OR inside the filter from reaching the master and range
        // conditions beside it.
        if (text.isEmpty())
            conds << QLatin1Char('(') + m_filter + QLatin1Char(')');
        params << m_filterParams;
    }
    if (text.isEmpty())
        text = conds.isEmpty() ? QStringLiteral("1") : conds.join(QStringLiteral(" AND "));
    return text;
}

// Takes a row's values in the fields of the order. A row too short, such as an empty one, gives
// null values.
QVector<QVariant> Table::keyOf(const QVector<QVariant> &row) const
{
    QVector<QVariant> k;
    for (const auto &o : m_order)
        k << row.value(o.col);
    return k;
}

// exprs is replaced but desc is added to, so callers pass an empty desc.
void Table::orderColumns(std::vector<QString> &exprs, std::vector<bool> &desc) const
{
    exprs = m_orderExprs;
    for (const auto &o : m_order)
        desc.push_back(o.desc);
}

// An empty text counts as no value, and the conditions then use IS NULL or IS NOT NULL in place of
// a comparison.
static bool isEmptyKey(const QVariant &v) { return v.isNull() || v.toString().isEmpty(); }

// "Equal on the first `level` order fields".
static void equalPrefix(const std::vector<QString> &exprs, const QVector<QVariant> &key, int level,
                        QStringList &parts, QVariantList &params)
{
    for (int j = 0; j < level; ++j) {
        // In SQL "= NULL" is not true for any row, so an empty key field needs IS NULL and binds
        // nothing.
        if (isEmptyKey(key[j])) {
            parts << exprs[j] + QStringLiteral(" IS NULL");
        } else {
            parts << exprs[j] + QStringLiteral(" = ?");
            params << key[j];
        }
    }
}

// The rows after (or before) a key in the current order, as pieces in visiting order. Each
// piece is equal on a prefix of the order fields and beyond the key on the next one (or on the
// row number), so every statement is one index seek: the most equal piece comes first.
std::vector<Table::Cond> Table::besideConditions(const QVector<QVariant> &key, qint64 rowid, bool after) const
{
    std::vector<QString> exprs;
    std::vector<bool> desc;
    orderColumns(exprs, desc);
    int detailCol = m_master ? fieldIndex(m_detailField) : -1;
    std::vector<Cond> out;
    // With an order of name and number, the rows after ("Kim", 5) with row number 7 come in three
    // pieces: name = Kim and number = 5 and rowid > 7; name = Kim and number > 5; name > Kim. No
    // row falls into two pieces, so their counts can be added up, as recNo() does.
    for (int level = int(exprs.size()); level >= 0; --level) {
        Cond c;
        QStringList parts;
        equalPrefix(exprs, key, level, parts, c.params);
        if (level == int(exprs.size())) {
            parts << (after ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?"));
            c.params << rowid;
            c.sql = parts.join(QStringLiteral(" AND "));
            out.push_back(c);
            continue;
        }
        if (m_order[level].col == detailCol)
            continue; // the master pins this field: nothing lies beyond it
        // Going forward in an ascending field and going back in a descending one both mean larger
        // values.
        bool greater = after != desc[level];
        const QVariant &v = key[level];
        bool null = isEmptyKey(v);
        // SQLite sorts NULL below other values. Upwards from an empty key therefore lies whatever
        // is not null, and downwards from it lies nothing, so that case adds no piece.
        if (greater) {
            parts << (null ? exprs[level] + QStringLiteral(" IS NOT NULL") : exprs[level] + QStringLiteral(" > ?"));
            if (!null)
                c.params << v;
            c.sql = parts.join(QStringLiteral(" AND "));
            out.push_back(c);
        } else if (!null) {
            // Smaller values come first, then the empty ones (they sort below everything).
            Cond smaller = c, empty = c;
            smaller.sql = (QStringList(parts) << exprs[level] + QStringLiteral(" < ?")).join(QStringLiteral(" AND "));
            smaller.params << v;
            empty.sql = (QStringList(parts) << exprs[level] + QStringLiteral(" IS NULL")).join(QStringLiteral(" AND "));
            out.push_back(smaller);
            out.push_back(empty);
        }
    }
    return out;
}

// Adds up to limit rows next to a key to out, going through the pieces until enough have come. The
// key need not belong to a row that still exists, which is how refresh() and deleteRecord() find
// the neighbours of a row that is gone.
void Table::readBeside(const QVector<QVariant> &key, qint64 rowid, bool after, int limit, RowBuffer &out, bool *complete)
{
    const int start = out.size();
    std::vector<Cond> conds = besideConditions(key, rowid, after);
    const int detailCol = m_master ? fieldIndex(m_detailField) : -1;
    // The merged form needs a first field that is ascending and has a value, since just then "at
    // or beyond the key" is a single >= test that covers all the pieces. The statement's own ORDER
    // BY returns the rows in the same order as the pieces would.
    if (after && conds.size() > 1 && !m_order.empty() && !m_order[0].desc && m_order[0].col != detailCol
        && !isEmptyKey(key.value(0))) {
        // Every piece lies at or beyond the key on the first order field: one statement seeks
        // there and takes the pieces as its filter (each statement costs a lock of the file).
        Cond one;
        QStringList pieces;
        one.sql = m_orderExprs[0] + QStringLiteral(" >= ? AND ((");
        one.params << key[0];
        for (const auto &c : conds) {
            pieces << c.sql;
            one.params << c.params;
        }
        one.sql += pieces.join(QStringLiteral(") OR (")) + QStringLiteral("))");
        conds = {one};
    }
    for (const auto &c : conds) {
        if (out.size() - start >= limit)
            break;
        // Rows before the key are read in reverse order, so that the limit keeps the nearest ones.
        read(c.sql, c.params, !after, limit - (out.size() - start), 0, out);
    }
    // Getting exactly limit rows leaves this false even when they were the last ones; the next
    // read then comes back empty and settles it.
    if (complete)
        *complete = out.size() - start < limit;
}

// With after false the nearest row comes first, that is, in the opposite of the display order.
std::vector<DataSet::Row> Table::fetchBeside(const QVector<QVariant> &key, qint64 rowid, bool after, int limit, bool *complete)
{
    RowBuffer rows = emptyBuffer();
    readBeside(key, rowid, after, limit, rows, complete);
    return rowsOf(rows);
}

// The statement must stand on a row, and its columns must be those of m_selectHead.
DataSet::Row Table::readRow(sqlite3_stmt *st)
{
    RowBuffer rows = emptyBuffer();
    rows.append(st);
    return rowsOf(rows).front();
}

RowBuffer Table::emptyBuffer() const
{
    RowBuffer rows;
    rows.setTypes(fieldTypes());
    return rows;
}

std::vector<DataSet::Row> Table::rowsOf(const RowBuffer &rows)
{
    std::vector<Row> out;
    out.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        out.push_back({rows.rowid(i), rows.values(i)});
    return out;
}

// Finds the prepared statement by its condition text, which saves putting the whole SQL together
// at each read. The statements belong to the connection; the tables kept here hold plain pointers
// to them.
sqlite3_stmt *Table::selectStatement(const QString &where, bool reverse)
{
    checkTexts();
    const auto sql = [&] {
        return m_selectHead + QStringLiteral(" WHERE ") + where + m_orderBy[reverse] + QStringLiteral(" LIMIT ? OFFSET ?");
    };
    if (!m_db->isOpen())
        return m_db->prepare(sql()); // says so
    // Closing a connection finalizes its statements, so pointers from an earlier opening must not
    // be used again.
    if (m_statementSerial != m_db->openSerial()) {
        m_statements[0].clear();
        m_statements[1].clear();
        m_statementSerial = m_db->openSerial();
    }
    auto &cache = m_statements[reverse];
    sqlite3_stmt *st = cache.value(where);
    if (!st) {
        if (cache.size() >= 64) // a bound: callers' filters and locates bring conditions of their own
            cache.clear();
        st = m_db->prepare(sql());
        cache.insert(where, st);
    }
    // In use further up the stack (a nested read of the same rows): the connection makes another.
    return sqlite3_stmt_busy(st) ? m_db->prepare(sql()) : st;
}

// Runs the shared condition together with an extra one and calls onRow for the rows found. The
// extra text is joined with a bare AND, so a caller whose text contains OR has to put it in
// parentheses, as readBeside() does.
void Table::eachRow(const QString &extraWhere, const QVariantList &extraParams, bool reverse, int limit, int offset,
                    const std::function<void(sqlite3_stmt *)> &onRow)
{
    QVariantList params;
    QString where = baseWhere(params);
    if (!extraWhere.isEmpty()) {
        where += QStringLiteral(" AND ") + extraWhere;
        params << extraParams;
    }
    // The last two marks in the statement are LIMIT and OFFSET, so these values go last.
    params << limit << offset;
    m_db->select(selectStatement(where, reverse), params, [&](sqlite3_stmt *st) {
        onRow(st);
        return true;
    });
}

void Table::read(const QString &extraWhere, const QVariantList &extraParams, bool reverse, int limit, int offset,
                 RowBuffer &out)
{
    eachRow(extraWhere, extraParams, reverse, limit, offset, [&](sqlite3_stmt *st) { out.append(st); });
}

std::vector<DataSet::Row> Table::fetch(const QString &extraWhere, const QVariantList &extraParams, bool reverse,
                                       int limit, int offset)
{
    // Row by row through a buffer of one: a long read (a grid's page) keeps no raw copy of
    // itself, whose growing and freeing would cost more than the rows.
    std::vector<Row> rows;
    RowBuffer one = emptyBuffer();
    eachRow(extraWhere, extraParams, reverse, limit, offset, [&](sqlite3_stmt *st) {
        one.clear();
        one.append(st);
        rows.push_back({one.rowid(0), one.values(0)});
    });
    return rows;
}

// Reads the first matching row, or the last one with reverse, into m_one. That buffer is shared,
// so its row is good until the next call; callers move to it or copy it at once.
bool Table::readOne(const QString &where, const QVariantList &params, bool reverse)
{
    m_one.clear();
    read(where, params, reverse, 1, 0, m_one);
    return !m_one.empty();
}

bool Table::fetchOne(const QString &where, const QVariantList &params, bool reverse, Row &out)
{
    if (!readOne(where, params, reverse))
        return false;
    out = {m_one.rowid(0), m_one.values(0)};
    return true;
}

// Both end flags are cleared here. first() and last() therefore pass scroll as false, set their
// flag afterwards and then announce the move themselves, so that handlers see the flag.
void Table::positionAt(const Row &r, bool scroll)
{
    setCurrent(r);
    m_eof = m_bof = false;
    if (scroll)
        doAfterScroll();
}

void Table::positionAt(const RowBuffer &rows, int i, bool scroll)
{
    const int n = rows.columns();
    // The row's array is used again while its column count fits, and the values are written over
    // in place.
    if (m_cur.size() != n)
        m_cur = QVector<QVariant>(n);
    QVariant *out = m_cur.data();
    for (int c = 0; c < n; ++c)
        rows.assign(out[c], i, c);
    m_rowid = rows.rowid(i);
    m_hasRow = true;
    m_eof = m_bof = false;
    if (scroll)
        doAfterScroll();
}

// Can be called at any point of a walk: next() finds an empty buffer and reads on from the current
// row's key. The price is one more query, and the batch size starts at 32 again.
void Table::invalidateAhead()
{
    m_ahead.clear();
    m_aheadNext = 0;
    m_aheadBatch = kAhead;
    m_aheadComplete = false;
}

void Table::becomeEmpty()
{
    clearCurrent();
    doAfterScroll();
}

void Table::first()
{
    requireActive();
    if (m_stale) {
        catchUp(); // following the master is going to its first row
        return;
    }
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    invalidateAhead();
    // Remembers which master value these rows belong to, so that masterMoved() can ignore signals
    // that do not change it.
    m_masterSeen = true;
    m_lastMasterValue = masterValue();
    read({}, {}, false, kAhead, 0, m_ahead);
    if (m_ahead.empty()) {
        becomeEmpty();
        return;
    }
    // The engine's count of rows changed through this connection. next() compares it to notice
    // writes made since this read.
    m_aheadStamp = sqlite3_total_changes(m_db->handle());
    // Fewer rows than asked for means there is nothing beyond them, so next() needs no further
    // query to find the end.
    m_aheadComplete = m_ahead.size() < kAhead;
    // Row 0 becomes the current row just below, so the walk goes on with row 1.
    m_aheadNext = 1;
    m_aheadBatch = std::min(2 * kAhead, kAheadMost);
    positionAt(m_ahead, 0, false);
    m_bof = true;
    doAfterScroll();
}

void Table::last()
{
    sync();
    requireActive();
    checkBrowseMode();
    if (beforeScroll)
        beforeScroll(*this);
    invalidateAhead();
    // The last row is simply the first one in the reversed order.
    if (!readOne({}, {}, true)) {
        becomeEmpty();
        return;
    }
    positionAt(m_one, 0, false);
    m_eof = true;
    doAfterScroll();
}

// Moves forward out of the buffer and refills it by key when it runs dry. In a table of 40 rows,
// first() brings 32; the 32nd next() asks for 64, gets the remaining 8 and marks the buffer
// complete. After row 40 it sets m_eof without a query and stays on that row.
void Table::next()
{
    sync();
    requireActive();
    checkBrowseMode();
    if (!m_hasRow) {
        m_eof = true;
        return;
    }
    int stamp = sqlite3_total_changes(m_db->handle());
    if (m_aheadStamp != stamp)
        invalidateAhead(); // rows changed through another cursor since they were read
    if (m_aheadNext >= m_ahead.size() && !m_aheadComplete) {
        m_aheadStamp = stamp;
        const int batch = m_aheadBatch;
        m_ahead.clear();
        m_aheadNext = 0;
        bool complete = false;
        // Reads on from the current row's key and not from an offset, so rows added or removed
        // earlier in the order do not shift the walk.
        readBeside(keyOf(m_cur), m_rowid, true, batch, m_ahead, &complete);
        m_aheadComplete = complete;
        m_aheadBatch = std::min(2 * batch, kAheadMost);
    }
    if (m_aheadNext >= m_ahead.size()) {
        m_eof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    if (m_aheadNext >= m_ahead.size()) { // the handler moved this table itself
        m_eof = true;
        return;
    }
    positionAt(m_ahead, m_aheadNext++);
}

// Steps back with one query for one row; there is no buffer in this direction. At the first row
// m_bof is set and the row stays.
void Table::prior()
{
    sync();
    requireActive();
    checkBrowseMode();
    if (!m_hasRow) {
        m_bof = true;
        return;
    }
    auto rows = fetchBeside(keyOf(m_cur), m_rowid, false, 1);
    if (rows.empty()) {
        m_bof = true;
        return;
    }
    if (beforeScroll)
        beforeScroll(*this);
    // The buffer goes on from the row being left, so a later next() would skip that row if the
    // buffer were kept.
    invalidateAhead();
    positionAt(rows.front());
}

int Table::recordCount()
{
    requireActive();
    QVariantList params;
    QString where = baseWhere(params);
    // The kept counts cover the whole table, so they serve when no master, range or filter
    // applies.
    const bool whole = where == QLatin1String("1");
    if (whole && m_rank)
        return int(RankIndex::total(*m_db, *m_rank));
    // Without a condition SQLite counts from the table's own structure, much faster.
    QString sql = QStringLiteral("SELECT count(*) FROM ") + quotedTable();
    if (!whole)
        sql += QStringLiteral(" WHERE ") + where;
    return m_db->scalar(sql, params).toInt();
}

// Gives the place of the current row counted from 0, which is the number of rows before it, or -1
// without a row and during an insert.
int Table::recNo()
{
    sync();
    if (!active() || !m_hasRow || m_state == dsInsert)
        return -1;
    // Rows before the current one, counted piece by piece (each piece is an index range).
    QVector<QVariant> key = keyOf(m_state == dsBrowse || m_saved.isEmpty() ? m_cur : m_saved);
    if (m_rank) {
        QVariantList none;
        if (baseWhere(none) == QLatin1String("1"))
            return int(RankIndex::rowsBefore(*m_db, *m_rank, key.isEmpty() ? QVariant() : key.front(), m_rowid));
    }
    int n = 0;
    for (const auto &c : besideConditions(key, m_rowid, false)) {
        QVariantList params;
        QString where = baseWhere(params);
        params << c.params;
        n += m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + quotedTable() + QStringLiteral(" WHERE ") + where
                              + QStringLiteral(" AND ") + c.sql, params).toInt();
    }
    return n;
}

// Returns up to count rows from a place counted from 0, in display order, without moving the
// cursor. Past the end the result is empty.
std::vector<DataSet::Row> Table::fetchRows(int offset, int count)
{
    requireActive();
    int total = recordCount();
    if (offset >= total || count <= 0)
        return {};
    QVariantList none;
    if (m_rank && baseWhere(none) == QLatin1String("1"))
        return fetchFromRun(RankIndex::runAt(*m_db, *m_rank, offset), offset, count);
    if (offset <= total / 2)
        return fetch({}, {}, false, count, offset);
    // Nearer the end: skip from there instead.
    int n = std::min(count, total - offset);
    // Of 1000 rows, 50 from place 900 on are read backwards after skipping 1000 - 900 - 50 = 50
    // rows instead of 900, and are then turned round.
    auto rows = fetch({}, {}, true, n, total - offset - n);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

// Rows from a place inside a run of the kept counts: read by key from the run's start, so only
// the rows between the start and the place are skipped.
std::vector<DataSet::Row> Table::fetchFromRun(const RankIndex::Run &run, int offset, int count)
{
    // What is still to be passed over, counted from the run's first row.
    qint64 skip = offset - run.before;
    if (run.first)
        return fetch({}, {}, false, count, int(skip));
    QVector<QVariant> key; // the order's one field, or none (by row number)
    if (!m_order.empty())
        key << (m_order[0].col == m_pkCol ? QVariant(run.rowid) : run.key);
    // The row number less one, because the piece asks for "rowid > ?" and the run's first row has
    // to be included.
    const std::vector<Cond> pieces = besideConditions(key, run.rowid - 1, true); // at or after the start
    std::vector<Row> out;
    for (size_t i = 0; i < pieces.size() && int(out.size()) < count; ++i) {
        const Cond &c = pieces[i];
        // A piece is counted only while there are rows to skip and a later piece to go on to. With
        // 10 to skip and 4 rows in the piece, the piece is passed whole and 6 are left for the
        // next one.
        if (skip > 0 && i + 1 < pieces.size()) {
            const qint64 n = m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + quotedTable() + QStringLiteral(" WHERE ") + c.sql,
                                          c.params).toLongLong();
            if (n <= skip) {
                skip -= n;
                continue;
            }
        }
        for (auto &r : fetch(c.sql, c.params, false, count - int(out.size()), int(skip)))
            out.push_back(std::move(r));
        // The fetch above used up the rest as its offset, so the pieces that follow are read from
        // their start.
        skip = 0;
    }
    return out;
}

std::vector<DataSet::Row> Table::fetchRowsBeside(const Row &anchor, bool after, int count)
{
    requireActive();
    return fetchBeside(keyOf(anchor.values), anchor.rowid, after, count);
}

// recNo counts from 0, as the method recNo() does. Beyond the last row the result is false and the
// current row stays.
bool Table::moveToRecNo(int recNo)
{
    sync();
    requireActive();
    checkBrowseMode();
    m_one.clear();
    read({}, {}, false, 1, recNo, m_one);
    if (m_one.empty())
        return false;
    invalidateAhead();
    positionAt(m_one, 0);
    return true;
}

// Goes to a row by its row number, provided it passes the master, range and filter; a row outside
// them counts as not found.
bool Table::gotoBookmark(qint64 bm)
{
    if (m_stale && active()) {
        // Following a master that moved: that row alone when it is one of the master's new
        // rows, the others read when wanted.
        m_stale = false;
        m_masterSeen = true;
        m_lastMasterValue = masterValue();
        invalidateAhead();
        Row r;
        if (!fetchOne(QStringLiteral("rowid = ?"), {bm}, false, r)) {
            // The row does not belong to the new master value, so the table goes to the first of
            // the rows that do. False still tells the caller that the bookmark was not reached.
            catchUp();
            return false;
        }
        positionAt(r);
        notifyRows();
        return true;
    }
    sync();
    requireActive();
    Row r;
    if (!fetchOne(QStringLiteral("rowid = ?"), {bm}, false, r))
        return false;
    // Called after the row was found, so a bookmark that is not there leaves an edit in progress
    // alone.
    checkBrowseMode();
    invalidateAhead();
    positionAt(r);
    return true;
}

// Reads the current row again and keeps the place. When it is gone the next row takes over, then
// the last one, and with no rows left the cursor is empty.
void Table::refresh()
{
    if (m_stale && active())
        return; // nothing read yet: the rows are read when wanted, as they are then
    requireActive();
    checkBrowseMode();
    invalidateAhead();
    Row r;
    if (m_hasRow && fetchOne(QStringLiteral("rowid = ?"), {m_rowid}, false, r)) {
        setCurrent(r);
    } else if (m_hasRow) {
        // The current row is gone: take the one that followed it.
        auto rows = fetchBeside(keyOf(m_cur), m_rowid, true, 1);
        if (!rows.empty())
            setCurrent(rows.front());
        else if (fetchOne({}, {}, true, r))
            setCurrent(r);
        else
            clearCurrent();
    } else if (fetchOne({}, {}, false, r)) {
        setCurrent(r);
        m_eof = m_bof = false;
    }
    notifyRows();
}

void Table::append()
{
    requireActive();
    // A handler may look at the current row, so the shortcut is taken when neither is set.
    if (m_stale && !beforeInsert && !onNewRecord) {
        // A new row needs none of the rows it joins: a post shows them all again, a cancel
        // reads them then.
        m_stale = false;
        m_masterSeen = true;
        m_lastMasterValue = masterValue();
        clearCurrent();
        m_followOnCancel = true;
    }
    sync();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    invalidateAhead();
    // Keeps the row that was current, for cancel() to return to; an empty array says that there
    // was none. m_rowid is left alone and still names that row.
    m_saved = m_hasRow ? m_cur : QVector<QVariant>();
    m_cur = QVector<QVariant>(int(m_fields.size()));
    if (m_master) {
        int c = fieldIndex(m_detailField);
        QVariant v = masterValue();
        // A new detail row starts out linked to its master.
        if (c >= 0 && !v.isNull())
            m_cur[c] = convertForField(m_fields[c], v);
    }
    m_modified = false;
    setState(dsInsert);
    if (onNewRecord)
        onNewRecord(*this);
    emit afterInsert();
    notifyCurrent();
}

// Starts editing the current row, or a new one when there is none.
void Table::edit()
{
    sync();
    requireActive();
    if (editing())
        return;
    if (!m_hasRow) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    // Work on the row as stored now, not as read earlier.
    Row r;
    // The first query fails as well when the row exists but no longer passes the master, range or
    // filter. The count asks by row number alone: if the row is still there, the edit goes on with
    // the values read earlier, and r.rowid stays 0 to tell the two cases apart.
    if (fetchOne(QStringLiteral("rowid = ?"), {m_rowid}, false, r) || m_db->scalar(
            QStringLiteral("SELECT count(*) FROM ") + quotedTable() + QStringLiteral(" WHERE rowid = ?"), {m_rowid}).toInt() > 0) {
        if (r.rowid)
            setCurrent(r);
    } else {
        throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(m_tableName));
    }
    // The base for two things: post() writes the columns that differ from it, and cancel()
    // restores it.
    m_saved = m_cur;
    m_modified = false;
    setState(dsEdit);
    emit afterEdit();
}

// Writes the edited row and returns to browsing. If the engine refuses, the exception leaves
// before the state changes, so the typed values are still there to be corrected or cancelled.
void Table::post()
{
    sync();
    if (!editing())
        return;
    runEditChecks();
    if (beforePost)
        beforePost(*this);
    invalidateAhead();
    if (m_state == dsInsert) {
        // Chooses the insert text to match: a key left null is not bound, and the engine assigns
        // one.
        const bool withKey = m_pkCol >= 0 && !m_cur[m_pkCol].isNull();
        QVariantList params;
        for (int i = 0; i < int(m_fields.size()); ++i)
            if (i != m_pkCol || withKey)
                params << m_cur[i];
        m_db->exec(m_insertSql[withKey], params);
        m_rowid = m_db->lastInsertRowId();
    } else {
        QStringList sets;
        QVariantList params;
        for (int i = 0; i < int(m_fields.size()); ++i) {
            // Writing changed columns alone leaves intact what others have stored in the rest of
            // the row. Nullness is compared apart, so a change between null and an equal-looking
            // empty value is written too.
            bool same = m_cur[i] == m_saved.value(i) && m_cur[i].isNull() == m_saved.value(i).isNull();
            if (same || i == m_pkCol)
                continue;
            sets << m_quoted[i] + QStringLiteral(" = ?");
            params << m_cur[i];
        }
        if (!sets.isEmpty()) {
            params << m_rowid;
            int n = m_db->exec(QStringLiteral("UPDATE ") + quotedTable() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                                   + QStringLiteral(" WHERE rowid = ?"), params);
            // No row changed means that the row was deleted after the edit began.
            if (n == 0)
                throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(m_tableName));
        }
    }
    if (m_readBack) {
        // Read back what the engine stored (the new key, converted values).
        Row r;
        // Asks by row number without the shared condition: the posted row may now lie outside the
        // range or filter, and it stays current all the same.
        m_db->select(m_selectHead + QStringLiteral(" WHERE rowid = ?"), {m_rowid}, [&](sqlite3_stmt *st) {
            r = readRow(st);
            setCurrent(r);
            return false;
        });
    } else {
        // The row holds what was written: only the new key is the engine's.
        if (m_pkCol >= 0 && m_cur[m_pkCol].isNull())
            m_cur[m_pkCol] = qint64(m_rowid);
        for (QVariant &v : m_cur)
            if (v.typeId() == QMetaType::Double && std::isnan(v.toDouble()))
                v = QVariant(); // the engine keeps no NaN
    }
    m_hasRow = true;
    m_eof = m_bof = false;
    m_followOnCancel = false;
    m_saved.clear();
    m_modified = false;
    setState(dsBrowse);
    emit afterPost();
    notifyRows();
}

void Table::cancel()
{
    sync();
    if (!editing())
        return;
    bool wasInsert = m_state == dsInsert;
    if (wasInsert) {
        if (!m_saved.isEmpty()) {
            // m_rowid still belongs to this row, since append() did not touch it.
            m_cur = m_saved;
        } else {
            clearCurrent();
        }
    } else {
        m_cur = m_saved;
    }
    m_saved.clear();
    m_modified = false;
    setState(dsBrowse);
    emit afterCancel();
    // The flag is cleared as it is read. append() had skipped reading the rows for the new master
    // value, so they are read now.
    if (std::exchange(m_followOnCancel, false)) {
        first();
        notifyRows();
        return;
    }
    notifyCurrent();
}

void Table::deleteRecord()
{
    sync();
    requireActive();
    // A new row is not in the file yet, so dropping it is a cancel.
    if (m_state == dsInsert) {
        cancel();
        return;
    }
    if (!m_hasRow)
        throw DbError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    if (m_state == dsEdit)
        cancel();
    if (beforeDelete)
        beforeDelete(*this);
    invalidateAhead();
    // Taken before the delete, because the neighbours are found from the key and row number of the
    // deleted row.
    QVector<QVariant> key = keyOf(m_cur);
    qint64 rowid = m_rowid;
    m_db->exec(QStringLiteral("DELETE FROM ") + quotedTable() + QStringLiteral(" WHERE rowid = ?"), {rowid});
    // The row that followed takes its place; at the end, the one before.
    auto after = fetchBeside(key, rowid, true, 1);
    if (!after.empty()) {
        positionAt(after.front(), false);
    } else {
        auto before = fetchBeside(key, rowid, false, 1);
        if (!before.empty()) {
            positionAt(before.front(), false);
            // Set after positionAt(), which clears it, so a loop that deletes until the end stops
            // here.
            m_eof = true;
        } else {
            clearCurrent();
        }
    }
    emit afterDelete();
    emit afterScroll();
    notifyRows();
}

// Deletes the whole table, including rows hidden by the master, range or filter. It also works
// while this table is closed, as long as the database is open.
void Table::emptyTable()
{
    sync();
    if (active())
        checkBrowseMode();
    m_db->exec(QStringLiteral("DELETE FROM ") + quotedTable());
    if (active()) {
        invalidateAhead();
        clearCurrent();
        doAfterScroll();
        notifyRows();
    }
}

// Looks for a row equal to the given values on the leading fields of the order, with the order's
// own collation; surplus values are ignored. Without a match the current row stays.
bool Table::findKey(const QVariantList &values)
{
    sync();
    requireActive();
    checkBrowseMode();
    QStringList parts;
    QVariantList params;
    for (int i = 0; i < values.size() && i < int(m_order.size()); ++i) {
        const QString &e = m_orderExprs[size_t(i)];
        QVariant v = convertForField(m_fields[m_order[i].col], values[i]);
        if (v.isNull()) {
            parts << e + QStringLiteral(" IS NULL");
        } else {
            parts << e + QStringLiteral(" = ?");
            params << v;
        }
    }
    // No values were given, or the order is by row number alone, so there is nothing to compare.
    if (parts.isEmpty())
        return false;
    if (!readOne(parts.join(QStringLiteral(" AND ")), params, false))
        return false;
    invalidateAhead();
    positionAt(m_one, 0);
    return true;
}

// Goes to the first row at or after the key and returns true. When there is none it stands on the
// last row with m_eof set and returns false; with no values at all it also ends up there.
bool Table::findNearest(const QVariantList &values)
{
    sync();
    requireActive();
    checkBrowseMode();
    int k = std::min(int(values.size()), int(m_order.size()));
    std::vector<QString> exprs;
    std::vector<bool> desc;
    orderColumns(exprs, desc);
    QVector<QVariant> key;
    for (int i = 0; i < k; ++i)
        key << convertForField(m_fields[m_order[i].col], values[i]);
    invalidateAhead();
    // The first row not before the key: equal on the given fields or beyond the last of them
    // (one seek when that value is given), then beyond an earlier field, and so on.
    std::vector<Cond> conds;
    // For an order of name and number and the values ("Kim", 5), the first try is name = Kim and
    // number >= 5, the second name > Kim. The tries run in the order of the rows, so the first hit
    // is the nearest row.
    for (int level = k - 1; level >= 0; --level) {
        Cond c;
        QStringList parts;
        equalPrefix(exprs, key, level, parts, c.params);
        const QVariant &v = key[level];
        bool null = isEmptyKey(v);
        if (level == k - 1) {
            if (null && !desc[level]) { // an empty value is not after anything
                c.sql = parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
                conds.push_back(c);
                continue;
            }
            // Copied before the value is added, so it holds the parameters of the equal fields and
            // no more.
            Cond e = c;
            if (null) {
                // In a descending order the empty values stand at the end, so other empty ones are
                // all that can match here.
                parts << exprs[level] + QStringLiteral(" IS NULL");
            } else {
                parts << exprs[level] + (desc[level] ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?"));
                c.params << v;
            }
            c.sql = parts.join(QStringLiteral(" AND "));
            conds.push_back(c);
            if (!null && desc[level]) { // in a descending order the empty values come last
                QStringList ep;
                QVariantList none;
                equalPrefix(exprs, key, level, ep, none);
                e.sql = (ep << exprs[level] + QStringLiteral(" IS NULL")).join(QStringLiteral(" AND "));
                conds.push_back(e);
            }
            continue;
        }
        if (desc[level]) {
            // Descending from an empty value there is nothing further on.
            if (null)
                continue;
            Cond smaller = c, empty = c;
            smaller.sql = (QStringList(parts) << exprs[level] + QStringLiteral(" < ?")).join(QStringLiteral(" AND "));
            smaller.params << v;
            empty.sql = (QStringList(parts) << exprs[level] + QStringLiteral(" IS NULL")).join(QStringLiteral(" AND "));
            conds.push_back(smaller);
            conds.push_back(empty);
        } else {
            parts << (null ? exprs[level] + QStringLiteral(" IS NOT NULL") : exprs[level] + QStringLiteral(" > ?"));
            if (!null)
                c.params << v;
            c.sql = parts.join(QStringLiteral(" AND "));
            conds.push_back(c);
        }
    }
    for (const auto &c : conds) {
        if (readOne(c.sql, c.params, false)) {
            positionAt(m_one, 0);
            return true;
        }
    }
    if (readOne({}, {}, true)) {
        positionAt(m_one, 0, false);
        m_eof = true;
        doAfterScroll();
    } else {
        becomeEmpty();
    }
    return false;
}

// Finds the first row, in the current order, whose named fields match; the fields need not belong
// to the order. A name without a value is looked up as NULL, and without a match the current row
// stays.
bool Table::locate(const QString &fieldNames, const QVariantList &values, int options)
{
    sync();
    requireActive();
    checkBrowseMode();
    QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList parts;
    QVariantList params;
    bool nocase = options & loCaseInsensitive;
    for (int i = 0; i < names.size(); ++i) {
        int c = fieldIndex(names[i].trimmed());
        if (c < 0)
            throw DbError(QStringLiteral("Field '%1' not found").arg(names[i]));
        bool text = m_fields[c].type == 'A' || m_fields[c].type == 'M';
        const QString &col = m_quoted[c];
        QVariant v = i < values.size() ? values[i] : QVariant();
        QVariant cv = convertForField(m_fields[c], v);
        if (cv.isNull()) {
            parts << col + QStringLiteral(" IS NULL");
        } else if (!text) {
            parts << col + QStringLiteral(" = ?");
            params << cv;
        } else if (options & loPartialKey) {
            // A range on the case-blind index finds the candidates, the prefix test decides.
            QString s = cv.toString();
            QString low = s.toLower();
            QString high = low;
            // Raising the last character gives the upper bound: "Ab" looks from "ab" up to but not
            // including "ac", and substr(column, 1, 2) is then compared with "Ab". An empty text
            // or a last character of 0xFFFF has no such bound, and the prefix test works alone.
            if (!high.isEmpty() && high.back().unicode() < 0xFFFF) {
                high.back() = QChar(char16_t(high.back().unicode() + 1));
                parts << col + QStringLiteral(" COLLATE NOCASE >= ?") << col + QStringLiteral(" COLLATE NOCASE < ?");
                params << low << high;
            }
            parts << QStringLiteral("substr(") + col + QStringLiteral(", 1, ?)")
                         + (nocase ? QStringLiteral(" COLLATE NOCASE") : QStringLiteral(" COLLATE BINARY")) + QStringLiteral(" = ?");
            params << s.size() << s;
        } else {
            // The case-blind test can use a case-blind index; when case matters, the binary test
            // then picks the exact matches from those rows.
            parts << col + QStringLiteral(" COLLATE NOCASE = ?");
            params << cv;
            if (!nocase) {
                parts << col + QStringLiteral(" COLLATE BINARY = ?");
                params << cv;
            }
        }
    }
    if (!readOne(parts.join(QStringLiteral(" AND ")), params, false))
        return false;
    invalidateAhead();
    positionAt(m_one, 0);
    return true;
}
