/*
 * Turns a mailing list into address labels and prints them on A4 sheets through a preview.
 * BuildLabelRows reads the list into LabelRow values, with the blank ones in front; LabelSheet
 * works out page and rectangle from a label's index and paints the texts in millimetres. The
 * dialog joins the two: its print button reads the rows once per click, inside the preview's
 * callback, and later calls of that callback draw the rows it kept. Both reading and drawing go on
 * only while the progress steps return true.
 */
#include "reports/uLabelPrint.h"
#include "common/Dialogs.h"
#include "common/widgets/PrintJob.h"
#include "common/widgets/SelectOnEntry.h"
#include "common/KorFont.h"
#include "data/DataSet.h"
#include "data/UserAction.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// An empty optional comes only from a refused step, so the dereference relies on an empty progress
// never refusing.
QList<LabelRow> BuildLabelRows(DataSet &mailList, int blanks) { return *BuildLabelRows(mailList, blanks, {}); }

std::optional<QList<LabelRow>> BuildLabelRows(DataSet &mailList, int blanks, const PrintProgress &progress)
{
    QList<LabelRow> rows;
    for (int i = 0; i < blanks; ++i)
        rows << LabelRow{QStringLiteral("N"), {}, {}, {}, {}};
    auto text = [&](const char *f) { return mailList.findField(QString::fromLatin1(f)).asString(); };
    // The count is asked for only when someone is told of it; otherwise it stays 0.
    const qint64 count = progress ? mailList.recordCount() : 0;
    qint64 done = 0;
    for (mailList.first(); mailList.hasRow() && !mailList.eof(); mailList.next()) {
        // Reports before rows 1, 65, 129 and so on, with 0, 64 and 128 rows done. The first step
        // comes before any row is read, so a stop can take effect at once.
        if (done++ % 64 == 0 && !ReportPrintStep(progress, {done - 1, count, 0, 0}))
            return std::nullopt;
        LabelRow r;
        r.cardno = text("Gono");
        r.gname = text("Name");
        // One choice governs both address lines and the postcode, so home and work parts never mix
        // on a label. An empty Dmto counts as work.
        const bool home = text("Dmto") == QStringLiteral("자택");
        r.juso1 = text(home ? "Juso11" : "Juso21");
        r.juso2 = text(home ? "Juso12" : "Juso22");
        r.zipcode = text(home ? "Post1" : "Post2");
        rows << r;
    }
    return rows;
}

namespace LabelSheet {

namespace {
constexpr double kPageHeight = 297.0, kTop = 16.0, kBottom = 8.0;

// One text of the label template: its box in millimetres from the label's top left corner, and its
// font height in pixels.
struct Text
{
    QString LabelRow::*field; // nullptr: the fixed text
    double left, top, width, height;
    int px;
    bool bold, right;
};

// The name is right-aligned and ends at 39.5 + 34.0 = 73.5 mm, just before the fixed text at 74.8.
// That text and the postcode both end at 87.6 mm.
const Text kTexts[] = {
    {&LabelRow::juso1, 10.0, 3.4, 80.0, 3.9, 13, false, false},
    {&LabelRow::juso2, 10.0, 9.9, 80.0, 3.9, 13, false, false},
    {&LabelRow::cardno, 10.1, 17.2, 27.0, 3.4, 11, false, false},
    {&LabelRow::gname, 39.5, 17.0, 34.0, 4.1, 13, true, true},
    {nullptr, 74.8, 17.2, 12.8, 3.4, 13, false, false},
    {&LabelRow::zipcode, 52.0, 23.0, 35.6, 5.3, 17, true, true},
};
} // namespace

// (297 - 16 - 8) / 33.9 is about 8.05, cut to 8 labels. A slightly larger margin or label height
// would drop this to 7 and move every later label.
int labelsPerColumn() { return int((kPageHeight - kTop - kBottom) / kLabelHeight); }

// The index counts from 0 and includes blank labels. With 8 per column, index 27 is on page 1,
// place 11 of 16: column 1, row 3, so left 101.5 and top 101.7 mm.
Place place(int index)
{
    const int perColumn = labelsPerColumn();
    const int perPage = perColumn * 2;
    const int onPage = index % perPage;
    const int column = onPage / perColumn;
    const int row = onPage % perColumn;
    return {index / perPage, QRectF(column * kColumnWidth, row * kLabelHeight, kColumnWidth, kLabelHeight)};
}

// The layout is set before painting begins, so that the first page already has these margins and
// the painter's origin lies inside them.
bool print(const QList<LabelRow> &rows, QPagedPaintDevice *device, const PrintProgress &progress)
{
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, kTop, 2, kBottom),
                                      QPageLayout::Millimeter));
    QPainter p;
    if (!p.begin(device))
        return false;
    const double pxPerMm = device->logicalDpiX() / 25.4;
    p.scale(pxPerMm, pxPerMm);
    const qint64 count = rows.size();
    // 16 labels need one page and 17 need two; an empty list still counts as one.
    const int pages = rows.isEmpty() ? 1 : place(int(count) - 1).page + 1;
    if (!ReportPrintStep(progress, {count, count, 0, pages})) {
        p.end();
        return false;
    }
    int page = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const Place at = place(i);
        // A page is opened only when a label falls on it, so no empty sheet follows a full one.
        // Page 0 was opened by begin.
        if (at.page != page) {
            if (!ReportPrintStep(progress, {count, count, at.page, pages})) {
                p.end();
                return false;
            }
            device->newPage();
            page = at.page;
        }
        const LabelRow &r = rows[i];
        // Skips the drawing only: the index still advances, so the label's place on the sheet
        // stays free.
        if (r.blank())
            continue;
        for (const Text &t : kTexts) {
            // The painter works in millimetres; the template's sizes are pixels at 96 dots per inch.
            QFont f = KorFont::font(QStringLiteral("굴림"), 10);
            // The painter's scale enlarges the font too, so the size is chosen to come out in
            // millimetres: 13 pixels give 13 * 25.4 / 96, about 3.44 mm. Dividing by the device's
            // dpi cancels the conversion from points that Qt makes.
            f.setPointSizeF(t.px * 25.4 / 96.0 * 72.0 / device->logicalDpiY());
            f.setBold(t.bold);
            p.setFont(f);
            const QRectF box(at.rectMm.left() + t.left, at.rectMm.top() + t.top, t.width, t.height);
            const QString text = t.field ? r.*t.field : QStringLiteral("님 귀하 ");
            // TextDontClip lets a text larger than its box run over the edge instead of being cut
            // off.
            p.drawText(box, (t.right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextDontClip, text);
        }
    }
    p.end();
    // The last step comes after painting has ended; a refusal here also returns false.
    return ReportPrintStep(progress, {count, count, pages, pages});
}

} // namespace LabelSheet

// The list is only pointed to, not owned, and is read at each click on print, so it must outlive
// the dialog.
TFrmLabelPrint::TFrmLabelPrint(QWidget *owner, DataSet *mailList) : QDialog(owner), m_list(mailList)
{
    setObjectName(QStringLiteral("TFrmLabelPrint"));
    setWindowTitle(QStringLiteral("DM 라벨 출력"));
    SpinEdit = new QSpinBox(this);
    SpinEdit->setRange(0, 9999);
    selectWholeOnEntry(SpinEdit);
    Bar1 = new QProgressBar(this);
    Bar2 = new QProgressBar(this);
    btnPrn = new QPushButton(QStringLiteral("출력"), this);
    btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("라벨 공란수"), SpinEdit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrn);
    buttons->addWidget(btnQuit);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(Bar1);
    all->addWidget(Bar2);
    all->addLayout(buttons);
    connect(btnPrn, &QPushButton::clicked, this, &TFrmLabelPrint::btnPrnClick);
    connect(btnQuit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmLabelPrint::btnPrnClick()
{
    const int blanks = SpinEdit->value();
    // A maximum of 0 would turn the bar into a busy indicator, hence at least 1.
    Bar2->setMaximum(std::max(1, blanks));
    Bar2->setValue(blanks);
    // Drops the labels of an earlier click, so rows() is empty if this reading is stopped or
    // fails.
    m_rows.clear();
    // Each click previews this set alone: pages of earlier clicks would print the labels twice.
    QPrinter printer(QPrinter::HighResolution);
    PrintPreviewSetup setup;
    setup.name = QStringLiteral("LabelPreview");
    setup.what = QStringLiteral("라벨");
    setup.docName = windowTitle();
    // The rows are read under the progress box, which comes at once, and only for the first
    // pages made: printing from the preview draws the same labels.
    bool built = false;
    ShowPrintPreview(printer, this, setup, [this, blanks, &built](QPrinter *p, const PrintProgress &progress) {
        if (!built) {
            std::optional<QList<LabelRow>> rows;
            try {
                rows = BuildLabelRows(*m_list, blanks, progress);
            } catch (const DbError &e) {
                ReportReadFailure(e);
                // built stays false here and after a stop, so another call would read the list
                // from its first row again.
                return false;
            }
            if (!rows)
                return false;
            m_rows = std::move(*rows);
            built = true;
            // Counts the members without the blanks, plus one: 43 rows with 3 blanks give 41. An
            // empty list gives 1, so the bar still fills.
            Bar1->setMaximum(int(m_rows.size() - blanks) + 1);
            Bar1->setValue(Bar1->maximum());
        }
        LabelSheet::print(m_rows, p, progress);
        return true;
    });
}
