#pragma once
#include "common/PrintProgress.h"
#include <QDialog>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

class DataSet;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QSpinBox;

// One address label; a blank one (cardno "N") prints nothing, so a partly used sheet can be fed
// again.
struct LabelRow
{
    QString cardno, gname, juso1, juso2, zipcode;
    bool blank() const { return cardno == QLatin1String("N"); }
};

// Blank labels first, then one per row of the mailing list from its first row: the home address
// when the member chose "자택", the work address otherwise.
QList<LabelRow> BuildLabelRows(DataSet &mailList, int blanks);
// The same telling progress how many rows it read; nothing when progress stopped it.
std::optional<QList<LabelRow>> BuildLabelRows(DataSet &mailList, int blanks, const PrintProgress &progress);

// The label sheet: A4 portrait, margins left 5, right 2, top 16, bottom 8 mm, two columns of
// 101.5 mm, labels 33.9 mm high filling the first column down, then the second.
namespace LabelSheet {
constexpr double kLabelHeight = 33.9, kColumnWidth = 101.5;
int labelsPerColumn();
struct Place
{
    int page;
    QRectF rectMm; // within the page's printable area (inside the margins)
};
Place place(int index);
// Draws every label; false when the device cannot be painted on or the user stopped it.
bool print(const QList<LabelRow> &rows, QPagedPaintDevice *device, const PrintProgress &progress = {});
} // namespace LabelSheet

class TFrmLabelPrint : public QDialog
{
    Q_OBJECT
public:
    TFrmLabelPrint(QWidget *owner, DataSet *mailList);
    QSpinBox *SpinEdit;
    QProgressBar *Bar1, *Bar2;
    QPushButton *btnPrn, *btnQuit;

    void btnPrnClick();
    const QList<LabelRow> &rows() const { return m_rows; }

private:
    DataSet *m_list;
    QList<LabelRow> m_rows;
};
