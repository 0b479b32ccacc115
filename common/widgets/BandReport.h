#pragma once
#include "common/PrintProgress.h"
#include <QList>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class QPainter;
class QPrinter;
class QWidget;

// A printed report in bands, laid out in millimetres on A4 portrait: a title band on the first
// page, a page header and a column header on every page, then the body bands (group headers,
// details, group footers) in order and a summary at the end. The bands hold the texts exactly as
// printed, so tests read a report's numbers from its bands without a printer.

struct ReportCell
{
    double left = 0;  // mm from the band's left edge
    double width = 0; // mm
    double top = 0;    // mm below the band's top
    double height = 0; // mm; 0: down to the band's bottom
    QString text;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double pointSize = 9;
    bool bold = false;
    bool underline = false;
    bool frame = false; // a box around the cell
};

struct ReportBand
{
    enum Kind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary };
    Kind kind = Detail;
    double height = 6; // mm
    QList<ReportCell> cells;
    bool frame = false;     // a box around the whole band
    bool lineAbove = false;
    bool lineBelow = false;

    ReportBand &add(double left, double width, const QString &text, Qt::Alignment align = Qt::AlignLeft)
    {
        ReportCell c;
        c.left = left;
        c.width = width;
        c.text = text;
        c.align = align | Qt::AlignVCenter;
        cells << c;
        return *this;
    }
    // The text of the first cell that reads exactly label, or of the cell just after it.
    QString textAfter(const QString &label) const;
};

class BandReport
{
public:
    static constexpr double kPageWidth = 210, kPageHeight = 297, kMargin = 10; // mm

    QString name; // the job's name in the print queue

    void setTitle(const ReportBand &b) { m_title = b; m_hasTitle = true; }
    void setPageHeader(const ReportBand &b) { m_pageHeader = b; m_hasPageHeader = true; }
    void setColumnHeader(const ReportBand &b) { m_columnHeader = b; m_hasColumnHeader = true; }
    void addBand(const ReportBand &b) { m_body << b; }

    const QList<ReportBand> &body() const { return m_body; }
    QList<ReportBand> bandsOf(ReportBand::Kind kind) const;

    // The bands of each page, in print order.
    QList<QList<const ReportBand *>> pages() const;

    void paint(QPainter &p, const QList<const ReportBand *> &page, double dotsPerMm) const;
    // Prints every page onto a printer that is ready (a preview's or a PDF printer); false when
    // the user stopped it (progress answered false).
    bool print(QPrinter &printer, const PrintProgress &progress = {}) const;
    bool writePdf(const QString &path) const;

private:
    ReportBand m_title, m_pageHeader, m_columnHeader;
    bool m_hasTitle = false, m_hasPageHeader = false, m_hasColumnHeader = false;
    QList<ReportBand> m_body;
};

// Makes a report, reading its rows as it tells progress; nothing when progress stopped it or it
// could not be made (told to the user already).
using BandReportMaker = std::function<std::optional<BandReport>(const PrintProgress &progress)>;

// Shows a report in a print preview that opens maximised with the whole page in view; printing,
// paging and page set-up are the preview's own. The report is made once, under the progress box
// that comes at once (its "취소" stops that too), and the caption names the print job. Returns
// when the preview is closed.
void PreviewReport(const BandReportMaker &make, const QString &caption, QWidget *owner);
