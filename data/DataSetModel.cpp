#include "data/DataSetModel.h"
#include "data/Catalogue.h"
#include "data/Query.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include <QTimer>
#include <algorithm>

DataSetModel::DataSetModel(DataSet *ds, QObject *parent) : QAbstractTableModel(parent), m_ds(ds)
{
    m_growing = qobject_cast<Query *>(ds) != nullptr;
    // A list of a query starts with two screenfuls: a search that finds thousands of members
    // reads no more than it shows until the list is scrolled on.
    m_page = m_growing ? Query::kFirstRows : kTablePage;
    buildColumns();
    connect(ds, &DataSet::rowsChanged, this, &DataSetModel::reload);
    connect(ds, &DataSet::afterOpen, this, &DataSetModel::reload);
    connect(ds, &DataSet::afterClose, this, &DataSetModel::reload);
    connect(ds, &DataSet::fieldsChanged, this, &DataSetModel::reload);
}

void DataSetModel::buildColumns()
{
    m_columns.clear();
    if (!m_ds)
        return;
    if (!m_explicitColumns.isEmpty()) {
        for (const auto &n : m_explicitColumns) {
            int i = m_ds->fieldIndex(n);
            if (i >= 0)
                m_columns.push_back(i);
        }
        return;
    }
    // The data module's declared order first; fields it does not list after them.
    std::vector<bool> taken(m_ds->fieldCount(), false);
    for (const auto &d : Catalogue::displayFields(m_ds->objectName())) {
        int i = m_ds->fieldIndex(d.field);
        if (i >= 0 && !taken[i]) {
            taken[i] = true;
            if (m_ds->fieldInfo(i).visible)
                m_columns.push_back(i);
        }
    }
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        if (!taken[i] && m_ds->fieldInfo(i).visible && Catalogue::displayFields(m_ds->objectName()).empty())
            m_columns.push_back(i);
}

int DataSetModel::columnOfField(const QString &name) const
{
    if (!m_ds)
        return -1;
    int f = m_ds->fieldIndex(name);
    for (int c = 0; c < int(m_columns.size()); ++c)
        if (m_columns[c] == f)
            return c;
    return -1;
}

void DataSetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    m_explicitColumns = fieldNames;
    buildColumns();
    endResetModel();
}

void DataSetModel::reload()
{
    beginResetModel();
    m_count = -1;
    m_more = false;
    m_rankedRowId = 0;
    m_rank = -1;
    m_pages.clear();
    m_unread.clear();
    m_countFailed = false;
    buildColumns();
    endResetModel();
}

// A grid asks while it paints or scrolls: a read that fails leaves the cells empty, never ends
// the program. The rows are asked for again in the next turn of the event loop, and all of them
// right after the user was told (the count again when that failed).
void DataSetModel::readFailed(const DbError &e) const
{
    auto *self = const_cast<DataSetModel *>(this);
    if (!m_unreadClearPosted) {
        m_unreadClearPosted = true;
        QTimer::singleShot(0, self, [self] {
            self->m_unreadClearPosted = false;
            self->m_unread.clear();
        });
    }
    ReportReadFailure(e, self, [self] {
        self->m_unread.clear();
        if (self->m_countFailed)
            self->reload();
        else if (self->m_count > 0 && !self->m_columns.empty())
            emit self->dataChanged(self->index(0, 0), self->index(self->m_count - 1, int(self->m_columns.size()) - 1));
    });
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_ds || !m_ds->active())
        return 0;
    if (m_count < 0) {
        try {
            if (!m_growing && m_ds->database())
                m_stamp = m_ds->database()->dataStamp(); // before the count: a commit between them reads again
            m_count = m_growing ? knownRows() : m_ds->recordCount();
        } catch (const DbError &e) {
            m_count = 0;
            m_countFailed = true;
            readFailed(e);
        }
    }
    return m_count;
}

// The rows of the first page; more are known to follow when it is full.
int DataSetModel::knownRows() const
{
    rowAt(0);
    if (m_unread.count(0))
        m_countFailed = true;
    auto it = m_pages.find(0);
    const int n = it == m_pages.end() ? 0 : int(it->second.size());
    m_more = n == m_page;
    return n;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_growing && m_more && m_count >= 0 && m_ds && m_ds->active();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // m_count is a whole number of pages here: read the next one.
    rowAt(m_count);
    if (m_unread.count(m_count / m_page))
        return; // asked for again as the grid scrolls on
    auto it = m_pages.find(m_count / m_page);
    const int n = it == m_pages.end() ? 0 : int(it->second.size());
    m_more = n == m_page;
    if (n == 0)
        return;
    beginInsertRows({}, m_count, m_count + n - 1);
    m_count += n;
    endInsertRows();
}

int DataSetModel::currentRow() const
{
    try {
        return findCurrentRow();
    } catch (const DbError &e) {
        readFailed(e);
        return -1;
    }
}

int DataSetModel::findCurrentRow() const
{
    if (!m_ds || !m_ds->active() || !m_ds->hasRow())
        return -1;
    if (m_ds->state() == DataSet::dsInsert)
        return m_ds->recNo();
    const qint64 id = m_ds->bookmark();
    if (id != m_rankedRowId || m_rank < 0) {
        m_rank = -1;
        for (const auto &[page, rows] : m_pages) {
            for (size_t i = 0; i < rows.size() && m_rank < 0; ++i)
                if (rows[i].rowid == id)
                    m_rank = page * m_page + int(i);
            if (m_rank >= 0)
                break;
        }
        if (m_rank < 0)
            m_rank = endRank();
        if (m_rank < 0)
            m_rank = m_ds->recNo();
        m_rankedRowId = id;
    }
    if (m_growing && m_rank >= 0) {
        rowCount();
        // A query moved past the rows shown so far: the list grows to it.
        auto *self = const_cast<DataSetModel *>(this);
        while (m_more && m_rank >= m_count)
            self->fetchMore({});
    }
    return m_rank;
}

// The current row of a table is the first or the last when nothing lies beyond it on that side
// (one look-up by key): then its place needs no counting. -1 otherwise.
int DataSetModel::endRank() const
{
    if (m_growing || !qobject_cast<Table *>(m_ds) || m_ds->state() != DataSet::dsBrowse)
        return -1;
    const DataSet::Row current = currentAsRow();
    if (m_ds->fetchRowsBeside(current, false, 1).empty())
        return 0;
    if (m_ds->fetchRowsBeside(current, true, 1).empty())
        return rowCount() - 1;
    return -1;
}

DataSet::Row DataSetModel::currentAsRow() const
{
    DataSet::Row current;
    current.rowid = m_ds->bookmark();
    current.values.reserve(m_ds->fieldCount());
    for (int i = 0; i < m_ds->fieldCount(); ++i)
        current.values.push_back(m_ds->currentValue(i));
    return current;
}

// The page holding the current row, read by key on both sides of it: no skipping from an end.
std::vector<DataSet::Row> DataSetModel::rowsAroundCurrent(int page) const
{
    if (!qobject_cast<Table *>(m_ds) || m_ds->state() != DataSet::dsBrowse || !m_ds->hasRow() || m_rank < 0
        || m_rankedRowId != m_ds->bookmark() || m_rank / m_page != page)
        return {};
    const DataSet::Row current = currentAsRow();
    const int before = m_rank - page * m_page;
    std::vector<DataSet::Row> rows;
    if (before > 0) {
        rows = m_ds->fetchRowsBeside(current, false, before);
        if (int(rows.size()) != before)
            return {};
        std::reverse(rows.begin(), rows.end());
    }
    rows.push_back(current);
    const int after = m_page - before - 1;
    if (after > 0) {
        std::vector<DataSet::Row> next = m_ds->fetchRowsBeside(current, true, after);
        rows.insert(rows.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
    }
    return rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// The rows of one page, read from the data set.
std::vector<DataSet::Row> DataSetModel::readPage(int page) const
{
    std::vector<DataSet::Row> rows;
    // A page next to one already read is read from that page's edge by key; only a jump
    // needs the place counted from an end.
    auto before = m_pages.find(page - 1);
    auto after = m_pages.find(page + 1);
    if (before != m_pages.end() && int(before->second.size()) == m_page)
        rows = m_ds->fetchRowsBeside(before->second.back(), true, m_page);
    else if (after != m_pages.end() && !after->second.empty()) {
        rows = m_ds->fetchRowsBeside(after->second.front(), false, m_page);
        std::reverse(rows.begin(), rows.end());
        if (int(rows.size()) != m_page)
            rows.clear(); // the rows changed meanwhile: count from an end
    }
    if (rows.empty())
        rows = rowsAroundCurrent(page);
    if (rows.empty())
        rows = m_ds->fetchRows(page * m_page, m_page);
    return rows;
}

const DataSet::Row *DataSetModel::rowAt(int row) const
{
    if (!m_ds || !m_ds->active() || row < 0)
        return nullptr;
    int page = row / m_page;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (m_unread.count(page) || m_reloadPosted)
            return nullptr;
        std::vector<DataSet::Row> rows;
        try {
            rows = readPage(page);
            // Compared after the read: a commit before or while the page was read is caught, and
            // the page is dropped rather than shown beside rows of the state counted.
            if (!stillAsCounted())
                return nullptr;
        } catch (const DbError &e) {
            m_unread.insert(page);
            readFailed(e);
            return nullptr;
        }
        ReadsWorkAgain();
        if (m_pages.size() > 50) {
            // Drop the page farthest from this one.
            auto far = std::max_element(m_pages.begin(), m_pages.end(), [page](const auto &a, const auto &b) {
                return std::abs(a.first - page) < std::abs(b.first - page);
            });
            m_pages.erase(far);
        }
        it = m_pages.emplace(page, std::move(rows)).first;
    }
    int i = row % m_page;
    return i < int(it->second.size()) ? &it->second[i] : nullptr;
}

bool DataSetModel::stillAsCounted() const
{
    // A query keeps its result as opened: its pages are of one state already.
    if (m_growing || m_count < 0 || !m_ds->database())
        return true;
    if (m_ds->database()->dataStamp() == m_stamp)
        return true;
    if (!m_reloadPosted) {
        m_reloadPosted = true;
        auto *self = const_cast<DataSetModel *>(this);
        QTimer::singleShot(0, self, [self] {
            self->m_reloadPosted = false;
            // The user's place in the list stays: only the rows are of the newer state.
            self->m_keepingView = true;
            self->reload();
            self->m_keepingView = false;
        });
    }
    return false;
}

qint64 DataSetModel::rowIdAt(int row) const
{
    const DataSet::Row *r = rowAt(row);
    return r ? r->rowid : 0;
}

QVariant DataSetModel::rawValue(int row, int column) const
{
    const DataSet::Row *r = rowAt(row);
    int f = fieldAt(column);
    if (!r || f < 0 || f >= r->values.size())
        return {};
    return r->values[f];
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    int f = fieldAt(index.column());
    if (f < 0)
        return {};
    const FieldInfo &fi = m_ds->fieldInfo(f);
    if (role == Qt::DisplayRole) {
        const DataSet::Row *r = rowAt(index.row());
        return r ? DataSet::formatValue(fi, r->values.value(f)) : QVariant();
    }
    if (role == Qt::TextAlignmentRole) {
        bool number = fi.type == 'N' || fi.type == 'I' || fi.type == '+';
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    return {};
}

QVariant DataSetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Vertical)
        return section + 1;
    int f = fieldAt(section);
    if (f < 0)
        return {};
    const FieldInfo &fi = m_ds->fieldInfo(f);
    return fi.label.isEmpty() ? fi.name : fi.label;
}
