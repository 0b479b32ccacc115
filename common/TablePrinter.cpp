#include "common/TablePrinter.h"
#include "common/TableData.h"
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {
constexpr double kPadMm = 1.0; // space around a cell's text
constexpr double kGapMm = 2.0; // space under the title and the line before the grid

const int kFlags = Qt::TextWordWrap;
}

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
        if (fm.horizontalAdvance(text) <= room && !text.contains(QLatin1Char('\n')))
            continue;
        h = std::max(h, fm.boundingRect(QRectF(0, 0, room, 1e9), kFlags, text).height());
    }
    return h + pad;
}

void TablePrinter::layout(QPagedPaintDevice *device)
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
    QFontMetricsF fm(m_setup.font, device);
    m_widths.fill(0, cols.size());
    for (int c = 0; c < cols.size(); ++c) {
        double w = fm.horizontalAdvance(cols[c].title);
        for (int r = 0; r < rows; ++r)
            w = std::max(w, fm.horizontalAdvance(m_table.text(r, c)));
        m_widths[c] = w + 2 * pad;
    }
    double sum = 0;
    for (double w : m_widths)
        sum += w;
    if (sum > 0)
        for (double &w : m_widths)
            w *= m_pageWidth / sum;

    m_titleHeight = m_setup.title.isEmpty() ? 0
                    : QFontMetricsF(m_setup.titleFont, device).height() + kGapMm * m_pxPerMm;
    m_beforeHeight = m_setup.beforeText.isEmpty() ? 0
                     : QFontMetricsF(m_setup.beforeFont, device).height() + kGapMm * m_pxPerMm;
    m_footerHeight = QFontMetricsF(m_setup.footerFont, device).height() + kGapMm * m_pxPerMm;
    m_headerHeight = 0;
    {
        QFontMetricsF hf(m_setup.font, device);
        for (int c = 0; c < cols.size(); ++c)
            m_headerHeight = std::max(m_headerHeight,
                                      hf.boundingRect(QRectF(0, 0, std::max(1.0, m_widths[c] - 2 * pad), 1e9),
                                                      kFlags, cols[c].title).height());
        m_headerHeight += pad;
    }

    m_heights.resize(rows);
    m_pages.clear();
    Page page;
    double y = m_titleHeight + m_beforeHeight + m_headerHeight;
    const double bottom = m_pageHeight - m_footerHeight;
    for (int r = 0; r < rows; ++r) {
        m_heights[r] = rowHeight(r);
        // A row taller than a page still goes alone on its page (it is clipped there).
        if (y + m_heights[r] > bottom && r > page.firstRow) {
            page.endRow = r;
            m_pages << page;
            page = Page{r, r};
            y = m_titleHeight + m_headerHeight;
        }
        y += m_heights[r];
    }
    page.endRow = rows;
    m_pages << page;
    for (Page &p : m_pages)
        p.endColumn = int(cols.size());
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
    if (index == 0 && !m_setup.beforeText.isEmpty()) {
        p.setFont(m_setup.beforeFont);
        p.drawText(QRectF(0, y, m_pageWidth, m_beforeHeight), Qt::AlignLeft | Qt::AlignTop, m_setup.beforeText);
        y += m_beforeHeight;
    }
    auto drawRow = [&](double h, const std::function<QString(int)> &text, bool header) {
        double x = 0;
        for (int c = 0; c < cols.size(); ++c) {
            QRectF cell(x, y, m_widths[c], h);
            if (header)
                p.fillRect(cell, QColor(230, 230, 230));
            p.drawRect(cell);
            int align = header ? Qt::AlignHCenter : (cols[c].numeric ? Qt::AlignRight : Qt::AlignLeft);
            p.drawText(cell.adjusted(pad, pad / 2, -pad, 0), align | Qt::AlignTop | kFlags, text(c));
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

bool TablePrinter::print(QPagedPaintDevice *device)
{
    layout(device);
    QPainter p;
    if (!p.begin(device))
        return false;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (i > 0)
            device->newPage();
        paintPage(p, i);
    }
    p.end();
    return true;
}
