#include "common/TablePrinter.h"
#include "common/TableData.h"
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {
constexpr double kPadMm = 1.0; // space around a cell's text
constexpr double kGapMm = 2.0; // space under the title and the line before the grid

const int kFlags = Qt::TextWordWrap;

// A text that fits its room by its advance goes on one line: the text layout may break one
// exactly as wide as its room, and the row is only as high as this test allows.
bool OneLine(const QFontMetricsF &fm, const QString &text, double room)
{
    return fm.horizontalAdvance(text) <= room && !text.contains(QLatin1Char('\n'));
}

int FlagsFor(const QFontMetricsF &fm, const QString &text, double room)
{
    return OneLine(fm, text, room) ? 0 : kFlags;
}
} // namespace

TablePrinter::TablePrinter(const TableData &table, TablePrintSetup setup) : m_table(table), m_setup(std::move(setup)) {}

double TablePrinter::rowHeight(int row) const
{
    QFontMetricsF fm(m_setup.font, m_device);
    const double pad = kPadMm * m_pxPerMm;
    double h = fm.height();
    for (int c = 0; c < m_widths.size(); ++c) {
        const QString text = m_table.text(row, c);
        if (text.isEmpty())
            continue;
        const double room = std::max(1.0, m_widths[c] - 2 * pad);
        if (!OneLine(fm, text, room))
            h = std::max(h, fm.boundingRect(QRectF(0, 0, room, 1e9), kFlags, text).height());
    }
    return h + pad;
}

bool TablePrinter::layout(QPagedPaintDevice *device, const PrintProgress &progress)
{
    m_device = device;
    device->setPageMargins(m_setup.marginsMm, QPageLayout::Millimeter);
    m_pageWidth = device->width();
    m_pageHeight = device->height();
    m_pxPerMm = device->logicalDpiX() / 25.4;
    const double pad = kPadMm * m_pxPerMm;
    const QList<TableColumn> cols = m_table.columns();
    const int rows = m_table.rowCount();

    // Natural widths: the widest text of each column, header included.
    // The rows are read twice (widths, then heights): each pass counts as half of the rows.
    constexpr int kStepRows = 64;
    QFontMetricsF fm(m_setup.font, device);
    m_pages.clear();
    m_widths.fill(0, cols.size());
    for (int c = 0; c < cols.size(); ++c)
        m_widths[c] = fm.horizontalAdvance(cols[c].title);
    for (int r = 0; r < rows; ++r) {
        if (r % kStepRows == 0 && !ReportPrintStep(progress, {r / 2, rows, 0, 0}))
            return false;
        for (int c = 0; c < cols.size(); ++c)
            m_widths[c] = std::max(m_widths[c], fm.horizontalAdvance(m_table.text(r, c)));
    }
    for (double &w : m_widths)
        w += 2 * pad;
    // A column keeps its widest text; only one wider than the page wraps, at the page width.
    for (double &w : m_widths)
        w = std::min(w, m_pageWidth);
    // The identifying columns lead every page that goes on with further columns, so the others
    // wrap at the width left beside them.
    QList<int> repeat;
    double repeatWidth = 0;
    for (int c : m_setup.repeatColumns)
        if (c >= 0 && c < m_widths.size() && !repeat.contains(c)) {
            repeat << c;
            repeatWidth += m_widths[c];
        }
    std::sort(repeat.begin(), repeat.end());
    if (repeatWidth > m_pageWidth / 2) {
        repeat.clear();
        repeatWidth = 0;
    }
    // The columns go in bands that each fit the page width, left to right.
    m_bands.clear();
    double sum = 0;
    Page band;
    auto endBand = [&](int end) {
        band.endColumn = end;
        m_bands.append(band);
        band = Page{};
        band.firstColumn = end;
        band.columns = QVector<int>(repeat.cbegin(), repeat.cend());
        sum = repeatWidth;
    };
    for (int c = 0; c < m_widths.size(); ++c) {
        const bool repeated = m_bands.size() > 0 && repeat.contains(c);
        if (repeated)
            continue; // already at the page's left
        if (!repeat.isEmpty() && !repeat.contains(c))
            m_widths[c] = std::min(m_widths[c], m_pageWidth - repeatWidth);
        if (sum + m_widths[c] > m_pageWidth && band.columns.size() > (m_bands.isEmpty() ? 0 : repeat.size()))
            endBand(c);
        band.columns << c;
        sum += m_widths[c];
    }
    band.endColumn = int(m_widths.size());
    m_bands.append(band);
    // A grid that fits on one page is fitted to the page width.
    if (m_bands.size() == 1 && sum > 0)
        for (double &w : m_widths)
            w *= m_pageWidth / sum;

    m_titleHeight = m_setup.title.isEmpty() ? 0
                    : QFontMetricsF(m_setup.titleFont, device).height() + kGapMm * m_pxPerMm;
    m_beforeHeight = m_setup.beforeText.isEmpty() ? 0
                     : QFontMetricsF(m_setup.beforeFont, device).height() + kGapMm * m_pxPerMm;
    m_footerHeight = QFontMetricsF(m_setup.footerFont, device).height() + kGapMm * m_pxPerMm;
    m_headerHeight = 0;
    if (cols.size() > 0) {
        QFontMetricsF hf(m_setup.font, device);
        for (int c = 0; c < cols.size(); ++c) {
            const double room = std::max(1.0, m_widths[c] - 2 * pad);
            m_headerHeight = std::max(m_headerHeight, hf.boundingRect(QRectF(0, 0, room, 1e9),
                                                                      FlagsFor(hf, cols[c].title, room), cols[c].title).height());
        }
        m_headerHeight += pad;
    }

    // Rows as high as their tallest cell in any band, so the continued pages line up.
    m_heights.resize(rows);
    QVector<QPair<int, int>> rowRanges;
    int firstRow = 0;
    double y = m_titleHeight + m_beforeHeight + m_headerHeight;
    const double bottom = m_pageHeight - m_footerHeight;
    for (int r = 0; r < rows; ++r) {
        if (r % kStepRows == 0 && !ReportPrintStep(progress, {(rows + r) / 2, rows, 0, 0}))
            return false;
        m_heights[r] = rowHeight(r);
        // A row taller than a page still goes alone on its page (it is clipped there).
        if (y + m_heights[r] > bottom && r > firstRow) {
            rowRanges.append({firstRow, r});
            firstRow = r;
            y = m_titleHeight + m_headerHeight;
        }
        y += m_heights[r];
    }
    rowRanges.append({firstRow, rows});
    // Each run of rows is printed band after band before the next rows begin.
    m_pages.clear();
    for (const auto &rr : rowRanges)
        for (Page page : m_bands) {
            page.firstRow = rr.first;
            page.endRow = rr.second;
            m_pages << page;
        }
    return ReportPrintStep(progress, {rows, rows, 0, int(m_pages.size())});
}

QVector<double> TablePrinter::columnWidthsMm() const
{
    QVector<double> mm;
    for (double w : m_widths)
        mm << w / m_pxPerMm;
    return mm;
}

void TablePrinter::paintPage(QPainter &p, int index)
{
    const Page &page = m_pages[index];
    const QList<TableColumn> cols = m_table.columns();
    const double pad = kPadMm * m_pxPerMm;
    double y = 0;
    if (!m_setup.title.isEmpty()) {
        p.setFont(m_setup.titleFont);
        p.drawText(QRectF(0, 0, m_pageWidth, m_titleHeight), Qt::AlignHCenter | Qt::AlignTop, m_setup.title);
        y += m_titleHeight;
    }
    // The pages of the first rows keep the room of the line before the grid, so their rows
    // line up with the first page's.
    if (page.firstRow == 0 && !m_setup.beforeText.isEmpty()) {
        if (index == 0) {
            p.setFont(m_setup.beforeFont);
            p.drawText(QRectF(0, y, m_pageWidth, m_beforeHeight), Qt::AlignLeft | Qt::AlignTop, m_setup.beforeText);
        }
        y += m_beforeHeight;
    }
    const QFontMetricsF fm(m_setup.font, m_device);
    auto drawRow = [&](double h, const std::function<QString(int)> &text, bool header) {
        double x = 0;
        for (int c : page.columns) {
            QRectF cell(x, y, m_widths[c], h);
            if (header)
                p.fillRect(cell, QColor(230, 230, 230));
            p.drawRect(cell);
            int align = header ? Qt::AlignHCenter : (cols[c].numeric ? Qt::AlignRight : Qt::AlignLeft);
            const QString t = text(c);
            p.drawText(cell.adjusted(pad, pad / 2, -pad, 0),
                       align | Qt::AlignTop | FlagsFor(fm, t, std::max(1.0, m_widths[c] - 2 * pad)), t);
            x += m_widths[c];
        }
        y += h;
    };
    p.setFont(m_setup.font);
    p.setPen(QPen(Qt::black, 0));
    drawRow(m_headerHeight, [&](int c) { return cols[c].title; }, true);
    for (int r = page.firstRow; r < page.endRow; ++r)
        drawRow(m_heights[r], [&](int c) { return m_table.text(r, c); }, false);
    p.setFont(m_setup.footerFont);
    p.drawText(QRectF(0, m_pageHeight - m_footerHeight, m_pageWidth, m_footerHeight),
               Qt::AlignHCenter | Qt::AlignBottom, m_setup.footer.arg(index + 1));
}

bool TablePrinter::print(QPagedPaintDevice *device, const PrintProgress &progress)
{
    if (!layout(device, progress))
        return false;
    QPainter p;
    if (!p.begin(device))
        return false;
    const qint64 rows = m_table.rowCount();
    const int pages = int(m_pages.size());
    for (int i = 0; i < pages; ++i) {
        if (!ReportPrintStep(progress, {rows, rows, i, pages})) {
            p.end();
            return false;
        }
        if (i > 0)
            device->newPage();
        paintPage(p, i);
    }
    p.end();
    return ReportPrintStep(progress, {rows, rows, pages, pages});
}
