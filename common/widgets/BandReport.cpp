/*
 * Lays out a report's bands on A4 pages and draws them for a printer, a PDF file or a print
 * preview. Printing first has pages() divide the body into lists of pointers to bands, then
 * paint() draws one list after another at the printer's scale. The pointers lead into the report
 * itself, so the lists hold only while it lives and its bands stay unchanged.
 */
#include "common/widgets/BandReport.h"
#include "common/KorFont.h"
#include "common/widgets/PrintJob.h"
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

QString ReportBand::textAfter(const QString &label) const
{
    // Cells are searched in the order they were added, not by position. A label in the last cell
    // gives an empty string, as a missing one does.
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].text == label)
            return i + 1 < cells.size() ? cells[i + 1].text : QString();
    return {};
}

QList<ReportBand> BandReport::bandsOf(ReportBand::Kind kind) const
{
    QList<ReportBand> out;
    for (const ReportBand &b : m_body)
        if (b.kind == kind)
            out << b;
    return out;
}

QList<QList<const ReportBand *>> BandReport::pages() const
{
    // 297 mm less two margins leaves 277 mm: without headers, 46 bands of 6 mm fill 276 and the
    // 47th opens a new page.
    const double usable = kPageHeight - 2 * kMargin;
    QList<QList<const ReportBand *>> pages;
    QList<const ReportBand *> page;
    double used = 0;
    auto startPage = [&](bool first) {
        page.clear();
        used = 0;
        if (first && m_hasTitle) {
            page << &m_title;
            used += m_title.height;
        }
        if (m_hasPageHeader) {
            page << &m_pageHeader;
            used += m_pageHeader.height;
        }
        if (m_hasColumnHeader) {
            page << &m_columnHeader;
            used += m_columnHeader.height;
        }
    };
    startPage(true);
    bool bodyOnPage = false;
    for (const ReportBand &b : m_body) {
        // A band that does not fit starts a new page, unless no body band stands on this one yet.
        if (used + b.height > usable && bodyOnPage) {
            pages << page;
            startPage(false);
        }
        page << &b;
        used += b.height;
        // This needs no reset on a new page, since the band that opened the page is placed on it
        // at once.
        bodyOnPage = true;
    }
    pages << page;
    return pages;
}

void BandReport::paint(QPainter &p, const QList<const ReportBand *> &page, double dotsPerMm) const
{
    auto px = [dotsPerMm](double mm) { return mm * dotsPerMm; };
    double top = kMargin;
    const double left = kMargin, width = kPageWidth - 2 * kMargin;
    p.save();
    // At 96 dpi 0.2 mm is only 0.76 of a dot, so the pen is kept at one dot or more.
    p.setPen(QPen(Qt::black, std::max(1.0, px(0.2))));
    for (const ReportBand *b : page) {
        const QRectF band(px(left), px(top), px(width), px(b->height));
        if (b->frame)
            p.drawRect(band);
        if (b->lineAbove)
            p.drawLine(band.topLeft(), band.topRight());
        if (b->lineBelow)
            p.drawLine(band.bottomLeft(), band.bottomRight());
        for (const ReportCell &c : b->cells) {
            QFont f = KorFont::gulim(9);
            f.setPointSizeF(c.pointSize);
            f.setBold(c.bold);
            f.setUnderline(c.underline);
            p.setFont(f);
            // A cell of height 0 that starts 2 mm down a 6 mm band gets the remaining 4 mm.
            const double h = c.height > 0 ? c.height : b->height - c.top;
            const QRectF r(px(left + c.left), px(top + c.top), px(c.width), px(h));
            if (c.frame)
                p.drawRect(r);
            p.drawText(r.adjusted(px(0.8), 0, -px(0.8), 0), int(c.align) | Qt::TextSingleLine, c.text);
        }
        top += b->height;
    }
    p.restore();
}

bool BandReport::print(QPrinter &printer, const PrintProgress &progress) const
{
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    // Coordinates then start at the paper's corner, so kMargin is not added to a margin of the
    // printer's.
    printer.setFullPage(true);
    const auto all = pages();
    const qint64 rows = m_body.size();
    const int count = int(all.size());
    if (!ReportPrintStep(progress, {rows, rows, 0, count}))
        return false;
    QPainter p;
    // A printer that does not start is no stop by the user, so the answer is true; writePdf
    // therefore reads the printer's state instead.
    if (!p.begin(&printer))
        return true;
    const double dotsPerMm = printer.resolution() / 25.4;
    for (int i = 0; i < count; ++i) {
        if (!ReportPrintStep(progress, {rows, rows, i, count})) {
            p.end();
            return false;
        }
        if (i > 0)
            printer.newPage();
        paint(p, all[i], dotsPerMm);
    }
    p.end();
    return ReportPrintStep(progress, {rows, rows, count, count});
}

bool BandReport::writePdf(const QString &path) const
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    print(printer);
    return printer.printerState() != QPrinter::Error;
}

void PreviewReport(const BandReportMaker &make, const QString &caption, QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    PrintPreviewSetup setup;
    setup.caption = caption;
    setup.maximised = true;
    setup.wholePage = true;
    std::optional<BandReport> report;
    ShowPrintPreview(printer, owner, setup, [&](QPrinter *pr, const PrintProgress &progress) {
        // The preview asks for its pages again after a new page set-up or for the printer; a
        // report already made is reused, so its rows are not read twice.
        if (!report)
            report = make(progress);
        return report && report->print(*pr, progress);
    });
}
