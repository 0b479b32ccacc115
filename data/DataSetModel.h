#pragma once
#include <QAbstractTableModel>
#include <QPointer>
#include <map>
#include <set>
#include <vector>
#include "data/DataSet.h"

// A grid's view of a table or query: visible fields in their display order with their labels
// and formats, rows read a page at a time as the grid scrolls, so a grid over a hundred thousand
// members never holds them all.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet *ds, QObject *parent = nullptr);

    DataSet *dataSet() const { return m_ds; }
    int fieldAt(int column) const { return column >= 0 && column < int(m_columns.size()) ? m_columns[column] : -1; }
    int columnOfField(const QString &name) const;
    // Shows these fields, in this order (names); empty restores the display order.
    void setColumns(const QStringList &fieldNames);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    // The stored value of a cell (not the shown text).
    QVariant rawValue(int row, int column) const;
    // The bookmark of a row (0 when out of range).
    qint64 rowIdAt(int row) const;
    // The grid row of the data set's current row (-1 without one): found among the rows already
    // read when it is there, otherwise asked of the data set once until the rows change.
    int currentRow() const;

    // A list of a query shows the rows read so far and grows as the grid scrolls on (Qt's
    // fetchMore), so a search that finds many members never counts them all first.
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // True while the rows are read again because another desk wrote since they were counted:
    // a view keeps its place and selection then.
    bool keepingView() const { return m_keepingView; }

public slots:
    void reload(); // the rows or fields may have changed

private:
    void buildColumns();
    int findCurrentRow() const;
    void readFailed(const DbError &e) const;
    const DataSet::Row *rowAt(int row) const;
    std::vector<DataSet::Row> readPage(int page) const;
    std::vector<DataSet::Row> rowsAroundCurrent(int page) const;
    int endRank() const;
    DataSet::Row currentAsRow() const;
    int knownRows() const;

    QPointer<DataSet> m_ds;
    std::vector<int> m_columns;
    QStringList m_explicitColumns;
    mutable int m_count = -1;
    bool m_growing = false;    // rows counted as they are read (queries)
    mutable bool m_more = false; // a growing list may hold rows past m_count
    mutable qint64 m_rankedRowId = 0; // the current row whose place m_rank holds
    mutable int m_rank = -1;
    mutable std::map<int, std::vector<DataSet::Row>> m_pages;
    // Pages whose read failed (another program holds the file): empty for the rest of this turn
    // of the event loop, read again after it; never kept as rows.
    mutable std::set<int> m_unread;
    mutable bool m_unreadClearPosted = false;
    mutable bool m_countFailed = false; // m_count is 0 only because the rows could not be counted
    // The rows of a table shown are of one state of the file: the count and every page read while
    // it stays as it was when the count was taken. After a commit (another desk's, or a write of
    // this program the table was not told of) the rows held are dropped and read again in the
    // next turn of the event loop, all of them of the file as it is then; pages of two states are
    // never shown side by side.
    bool stillAsCounted() const;
    mutable std::pair<qint64, qint64> m_stamp{-1, -1};
    mutable bool m_reloadPosted = false;
    bool m_keepingView = false;
    static constexpr int kTablePage = 200;
    int m_page = kTablePage; // rows read at a time
};
