#pragma once
#include "common/PrintProgress.h"
#include <QFont>
#include <QMarginsF>
#include <QString>
#include <QVector>

class QPagedPaintDevice;
class QPainter;
class TableData;

// Prints a whole grid on as many pages as it needs: a title above the grid on every page, a line
// of text before the grid on the first page, the header row repeated on every page, rows as high
// as their wrapped text, and a footer with the page number. Each column keeps the width of its
// widest text (a text wider than the page wraps at the page width): a grid that fits the page is
// widened to the page width, a wider one goes on in further pages that carry the next columns of
// the same rows, each led by the grid's identifying columns (repeatColumns) so that a row can be
// matched to its first page. Works on any paged device (the print preview's printer, a PDF writer).
struct TablePrintSetup
{
    QString title;
    QString beforeText;                           // first page only, before the grid
    QString footer = QStringLiteral("Page. %1");  // %1: the page number
    QFont titleFont, beforeFont, font, footerFont;
    QMarginsF marginsMm{0.5, 10.0, 0.5, 0.5};     // left, top, right, bottom
    // Columns printed again at the left of every page that goes on with further columns; left
    // out when they would take more than half the page.
    QList<int> repeatColumns;
};

class TablePrinter
{
public:
    struct Page
    {
        int firstRow = 0; // rows [firstRow, endRow)
        int endRow = 0;
        int firstColumn = 0; // the columns [firstColumn, endColumn) go on here
        int endColumn = 0;
        QVector<int> columns; // printed, left to right: repeated ones first, then those going on
    };

    TablePrinter(const TableData &table, TablePrintSetup setup);

    // Applies the margins to the device and lays the rows out on its pages; false when progress
    // answered that the user stopped it.
    bool layout(QPagedPaintDevice *device, const PrintProgress &progress = {});
    // layout(), then draws every page; false when the device cannot be painted on or the user
    // stopped the printout. Nothing is painted when it was stopped during the layout.
    bool print(QPagedPaintDevice *device, const PrintProgress &progress = {});

    const QVector<Page> &pages() const { return m_pages; }
    // Column widths in millimetres, as printed.
    QVector<double> columnWidthsMm() const;
    const TablePrintSetup &setup() const { return m_setup; }

private:
    void paintPage(QPainter &p, int page);
    double rowHeight(int row) const;

    const TableData &m_table;
    TablePrintSetup m_setup;
    QPagedPaintDevice *m_device = nullptr;
    QVector<double> m_widths; // device pixels
    QVector<Page> m_bands; // the columns printed side by side on one page
    QVector<double> m_heights;
    QVector<Page> m_pages;
    double m_headerHeight = 0, m_titleHeight = 0, m_beforeHeight = 0, m_footerHeight = 0;
    double m_pageWidth = 0, m_pageHeight = 0, m_pxPerMm = 1;
};
