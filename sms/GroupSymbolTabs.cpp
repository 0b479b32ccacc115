/*
 * Offers the symbols and the saved messages as two tabs of tables. The constructor builds both
 * pages and fills the symbols once, while showSavedMessages rewrites the second table whenever the
 * window has a new list. Rows of that table follow the order of the list, so the window can use
 * currentSaved as an index into the same list.
 */
#include "sms/GroupSymbolTabs.h"
#include "sms/Recipients.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

GroupSymbolTabs::GroupSymbolTabs(QWidget *parent) : QTabWidget(parent)
{
    StringGrid = new QTableWidget(4, 10, this);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    // Clicking a cell must not open an editor, since a click is meant to pick the symbol.
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 10; ++c)
        StringGrid->setColumnWidth(c, 58);
    for (int r = 0; r < 4; ++r)
        StringGrid->setRowHeight(r, 26);
    addTab(StringGrid, QStringLiteral("특수문자 입력"));
    auto *savedPage = new QWidget(this);
    auto *savedLayout = new QVBoxLayout(savedPage);
    auto *savedTop = new QHBoxLayout;
    edtTitle = new QLineEdit(QStringLiteral("메세지 제목"), savedPage);
    edtTitle->setMaxLength(20);
    btnAddEmoticon = new QPushButton(QStringLiteral("입력된 메세지 저장"), savedPage);
    btnDelEmoticon = new QPushButton(QStringLiteral(" 메세지 삭제"), savedPage);
    savedTop->addWidget(edtTitle);
    savedTop->addWidget(btnAddEmoticon);
    savedTop->addWidget(btnDelEmoticon);
    DBGrid = new QTableWidget(0, 3, savedPage);
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("제목"), QStringLiteral("내용")});
    DBGrid->verticalHeader()->hide();
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    savedLayout->addLayout(savedTop);
    savedLayout->addWidget(DBGrid);
    addTab(savedPage, QStringLiteral("메세지 내용 저장"));
    // Without this filter eventFilter would not see the title box's focus events.
    edtTitle->installEventFilter(this);
    FillSymbolGrid();
}

void GroupSymbolTabs::FillSymbolGrid()
{
    // The bounds match the 4 rows and 10 columns given to the table in the constructor.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) {
            auto *it = new QTableWidgetItem(Recipients::SymbolCell(r, c));
            it->setTextAlignment(Qt::AlignCenter);
            StringGrid->setItem(r, c, it);
        }
}

void GroupSymbolTabs::showSavedMessages(const QList<MsgList::Message> &messages)
{
    // Sets the row count first, because setItem needs existing rows; a shorter list also drops the
    // surplus rows here.
    DBGrid->setRowCount(int(messages.size()));
    for (int i = 0; i < messages.size(); ++i) {
        const MsgList::Message &m = messages.at(i);
        // Column 0 shows the message's own number, which need not equal its row.
        DBGrid->setItem(i, 0, new QTableWidgetItem(QString::number(m.num)));
        DBGrid->setItem(i, 1, new QTableWidgetItem(m.title));
        DBGrid->setItem(i, 2, new QTableWidgetItem(m.message));
    }
}

// With no current row (-1) the result is 0, and with row 5 of 3 messages it is 2. count must be at
// least 1, or the upper bound falls below the lower.
int GroupSymbolTabs::currentSaved(int count) const { return qBound(0, DBGrid->currentRow(), count - 1); }

bool GroupSymbolTabs::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the title box empties it.
    if (watched == edtTitle && event->type() == QEvent::FocusIn)
        edtTitle->clear();
    // The event is passed on after the clearing, so the box still handles the focus itself.
    return QTabWidget::eventFilter(watched, event);
}
