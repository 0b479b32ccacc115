#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <vector>

// The rows of a recipient list kept from a workbook, whatever its format. The first sheet is
// kept whole; a later sheet whose first row repeats the first sheet's first row (a list that
// went on past the end of a sheet, as "명단 저장" writes one) adds its rows below that header.
// Other sheets are not part of the list. The list's rows are the rows below the header that
// hold a cell; empty rows between them are no part of it. At most maxBodyRows of them are kept
// (the first ones); the rest are only counted, so a large file costs no more memory than the
// kept rows, and a stray cell far down counts as one row, not as the empty rows above it.
//
// Cells may come in any order within a sheet.
//
// Where only some columns make a row part of the list (a recipient has a name or a number; a
// serial number alone makes none), a cell elsewhere waits beside its row until one of those
// columns fills it; the waiting rows are few, the last ones met (readers give a row's cells
// together), so rows that never join the list cost no memory and take no place in it.
class SheetRows
{
public:
    // Whether a cell of this column makes its row part of the list, given the header row read so far.
    using ListColumn = std::function<bool(const QStringList &header, int col)>;

    // Without listColumn every column counts.
    SheetRows(int maxBodyRows, int maxColumns, ListColumn listColumn = {});

    void beginSheet();
    // An empty text fills nothing. Columns from maxColumns on are dropped.
    void setCell(int row, int col, const QString &text);
    void endSheet();

    // Header row first, then the body rows that hold a cell; short rows are not padded.
    const QList<QStringList> &rows() const { return m_rows; }
    QList<QStringList> takeRows() { return std::move(m_rows); }
    // Rows of the list beyond the kept ones.
    qint64 rowsLeftOut() const { return m_leftOut; }
    int sheetsRead() const { return m_sheets; }

    // A number cell as text: whole numbers without a decimal point ("1012345678").
    static QString numberText(double v);

private:
    int budget() const; // body rows the current sheet may keep

    // Which rows of a sheet hold a cell, by blocks of 65,536 rows.
    class RowSet
    {
    public:
        void add(int row);
        qint64 count() const { return m_count; }

    private:
        std::map<int, std::vector<quint64>> m_blocks;
        qint64 m_count = 0;
    };

    const int m_maxBody;
    const int m_maxColumns;
    const ListColumn m_listColumn;
    QList<QStringList> m_rows;
    qint64 m_leftOut = 0;
    int m_sheets = 0;
    // The sheet being read: its header row, its first body rows by row number, every filled row.
    QStringList m_header;
    std::map<int, QStringList> m_body;
    std::map<int, QStringList> m_waiting; // cells of rows not (yet) part of the list
    RowSet m_filled;
};

// What a reader keeps of a workbook's texts: a cell holds at most this many characters (as in
// spreadsheet programs), a shared string table at most this many strings.
constexpr int kMaxCellChars = 32767;
constexpr int kMaxSharedStrings = 4000000;

// Reading progress in thousandths; returning false stops the reading (the caller gave up).
using ReadProgress = std::function<bool(int permille)>;
