/*
 * Holds the recipients in a table whose row 0 serves as the header, and offers the helpers that
 * lay it out and fill it. A layout call comes first, as it empties the table and fixes the column
 * count that writeCaptions, fillNewRow and newCell go by. Single rows are written with setCell and
 * setChecked, which reuse existing items; long lists go through growTo, newCell and newCheck,
 * which put in finished items. The result is in the last column under both layouts, index 10 or 4.
 */
#include "sms/GroupRecipients.h"
#include "common/Dialogs.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Pixel widths of the 11 columns; setLayout5 borrows the first five and the last.
const int kWidths11[11] = {50, 48, 80, 40, 40, 41, 80, 80, 80, 80, 38};

// The grid as wide as its columns, with room for the scroll bar of a long list.
void showAllColumns(QTableWidget *grid)
{
    // For the 11 columns the widths add up to 657, to which the frame on both sides and the scroll
    // bar are added. The column widths must be set before this runs.
    int w = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < grid->columnCount(); ++c)
        w += grid->columnWidth(c);
    grid->setMinimumWidth(w);
}
} // namespace

QString ReadyText() { return QStringLiteral("준비"); }

GroupRecipients::GroupRecipients(QWidget *parent) : QWidget(parent)
{
    auto *lower = new QHBoxLayout(this);
    lower->setContentsMargins(0, 0, 0, 0);
    auto *gridColumn = new QVBoxLayout;
    AdvGrid = new QTableWidget(this);
    AdvGrid->horizontalHeader()->hide();
    AdvGrid->verticalHeader()->hide();
    // With this policy the grid emits customContextMenuRequested, which the connection below needs
    // to open the menu.
    AdvGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setValue(0);
    gridColumn->addWidget(AdvGrid, 1);
    gridColumn->addWidget(ProgressBar);
    lower->addLayout(gridColumn, 1);
    auto *buttons = new QVBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("명단 추가"), this);
    btnDelete = new QPushButton(QStringLiteral("명단 삭제"), this);
    btnOpenExcel = new QPushButton(QStringLiteral("엑셀 파일"), this);
    btnOPenText = new QPushButton(QStringLiteral("텍스트 파일"), this);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnOpenExcel);
    const QString sheetNote = QStringLiteral("엑셀 형식:\r\n일련번호,\r\n선택,\r\n성명,\r\n전화번호");
    buttons->addWidget(new QLabel(Dlg::displayText(sheetNote), this));
    buttons->addWidget(btnOPenText);
    buttons->addWidget(new QLabel(Dlg::displayText(QStringLiteral("형식:\r\n성명:전화번호;\r\n(콜론, 쎄미콜론)")), this));
    buttons->addStretch(1);
    lower->addLayout(buttons);

    PopupMenu = new QMenu(this);
    MenuSelAll = PopupMenu->addAction(QStringLiteral("전체 선택"));
    MenuSelNone = PopupMenu->addAction(QStringLiteral("전체 해제"));
    MenuSelRevese = PopupMenu->addAction(QStringLiteral("선택 반전"));
    MenuSave = PopupMenu->addAction(QStringLiteral("명단 저장"));
    // For a scrolling widget the position is relative to the viewport, so it is the viewport that
    // maps it to the screen.
    connect(AdvGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(AdvGrid->viewport()->mapToGlobal(p)); });
}

// Creates the item if the cell has none, otherwise changes it in place and keeps its other
// properties, such as a check mark. The row must already exist, since setItem adds no rows.
void GroupRecipients::setCell(int row, int col, const QString &text)
{
    QTableWidgetItem *it = AdvGrid->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        AdvGrid->setItem(row, col, it);
    }
    it->setText(text);
    if (row == 0) {
        // Enabled only: a caption can be neither selected nor edited.
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
    } else if (col == 0) {
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (col == 1) {
        it->setTextAlignment(Qt::AlignCenter);
    }
}

QString GroupRecipients::cell(int row, int col) const
{
    const QTableWidgetItem *it = AdvGrid->item(row, col);
    return it ? it->text() : QString();
}

bool GroupRecipients::isChecked(int row) const
{
    // A row without an item in column 1 counts as unchecked, and so does the header, whose item
    // has no check state.
    const QTableWidgetItem *it = AdvGrid->item(row, 1);
    return it && it->checkState() == Qt::Checked;
}

void GroupRecipients::setChecked(int row, bool on)
{
    QTableWidgetItem *it = AdvGrid->item(row, 1);
    if (!it) {
        it = new QTableWidgetItem;
        AdvGrid->setItem(row, 1, it);
    }
    // The flags leave out editing, so the user can tick the box but not type beside it.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void GroupRecipients::writeCaptions()
{
    // A span left over from the 11 columns would cover the result column, index 4, of the 5-column
    // layout.
    AdvGrid->clearSpans();
    if (AdvGrid->columnCount() == 11) {
        const QStringList caps = {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"),
                                  QStringLiteral("전화 번호"), QString(), QString(), QStringLiteral("생일"),
                                  QStringLiteral("기념일"), QStringLiteral("예약일"), QStringLiteral("만료일"),
                                  QStringLiteral("결과")};
        for (int c = 0; c < 11; ++c)
            setCell(0, c, caps.at(c));
        // One caption stands over columns 3 to 5, which is why the captions of 4 and 5 are empty.
        AdvGrid->setSpan(0, 3, 1, 3);
    } else {
        const QStringList caps = {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"),
                                  QStringLiteral("전화 번호"), QStringLiteral("결과")};
        for (int c = 0; c < 5; ++c)
            setCell(0, c, caps.at(c));
    }
}

void GroupRecipients::setLayout11()
{
    AdvGrid->clear();
    // Only the header row remains; the data rows are added later.
    AdvGrid->setRowCount(1);
    AdvGrid->setColumnCount(11);
    for (int c = 0; c < 11; ++c)
        AdvGrid->setColumnWidth(c, kWidths11[c]);
    showAllColumns(AdvGrid);
    // Has to follow setColumnCount, because writeCaptions picks its captions by the column count.
    writeCaptions();
}

void GroupRecipients::setLayout5()
{
    AdvGrid->clear();
    AdvGrid->setRowCount(1);
    AdvGrid->setColumnCount(5);
    for (int c = 0; c < 5; ++c)
        AdvGrid->setColumnWidth(c, kWidths11[c]);
    // Columns 3 and 4 got 40 each in the loop and are now set to 120 and 38. The total is 336, so
    // a minimum width left by setLayout11 is ample and is not recomputed.
    AdvGrid->setColumnWidth(3, 120);
    AdvGrid->setColumnWidth(4, kWidths11[10]);
    writeCaptions();
}

void GroupRecipients::fillNewRow(int row)
{
    // The header occupies row 0, so the row index is also the running number, starting at 1.
    setCell(row, 0, QString::number(row));
    setChecked(row, true);
    setCell(row, 2, QString());
    setCell(row, 3, QString());
    setCell(row, AdvGrid->columnCount() - 1, ReadyText());
}

// A fresh cell of a data row, made whole before it goes into the grid (one change signal).
void GroupRecipients::newCell(int row, int col, const QString &text)
{
    // The last column is the exception: it gets an item even when its text is empty. Elsewhere
    // cell() returns an empty string for a missing item, so readers notice no difference.
    if (text.isEmpty() && col != AdvGrid->columnCount() - 1)
        return; // an empty cell needs no item
    auto *it = new QTableWidgetItem(text);
    if (col == 0)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The grid takes ownership of the item and deletes the one it replaces.
    AdvGrid->setItem(row, col, it);
}

// Builds the ticked item for column 1 before inserting it, as newCell does for texts; setChecked
// changes an item already in the grid.
void GroupRecipients::newCheck(int row)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(Qt::Checked);
    it->setTextAlignment(Qt::AlignCenter);
    AdvGrid->setItem(row, 1, it);
}

void GroupRecipients::growTo(int row)
{
    // With only the header present, row 1 makes the count 4097, and the next growth comes at row
    // 4097. Spare rows follow the filled ones, so rowCount() alone does not tell how many
    // recipients there are.
    if (row >= AdvGrid->rowCount())
        AdvGrid->setRowCount(row + 4096);
}
