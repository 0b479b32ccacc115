/*
 * Shows one set of lockers, men's or women's, as a grid of 27 by 10 cells that is turned page by
 * page. The buttons and the double-click run their work through run, call the Lockers functions
 * for rules and writes, and then redraw from the database. m_page holds the page on view and
 * changes only in showFirstPage and turnPage. The member acted on is the current row of the shared
 * DbGomast cursor, and lockersChanged tells the rest of the screen when a set was created or
 * reset.
 */
#include "members/LockerBoardTab.h"
#include "members/CustomerScreen.h"
#include "members/LockerBoard.h"
#include "members/MemberLookups.h"
#include "members/uRaca.h"
#include "data/uDm.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace CustomerScreen;

namespace {

// These cursors are shared through Dm, so moving one here moves it for all who use it.
Table *lockerTable(bool man) { return man ? Dm->DbRaca : Dm->DbRaca1; }

// Reads the cursor's current row, so callers check hasRow first or reach it only where a member is
// certain.
QString memberText(const char *field) { return Dm->DbGomast->fieldByName(QLatin1String(field)).asString(); }

} // namespace

LockerBoardTab::LockerBoardTab(bool man, QWidget *pageControl, QWidget *parent)
    : QWidget(parent), m_man(man), m_pageControl(pageControl)
{
    const QString x = man ? QStringLiteral("Man") : QStringLiteral("Woman");
    setObjectName(man ? QStringLiteral("tabManLocker") : QStringLiteral("tabWomanLoacker"));
    // Both tabs use the same stems, and the suffix keeps the object names apart:
    // "btnCreateLockerMan" and "btnCreateLockerWoman".
    auto button = [&](const char *stem, const char16_t *caption) {
        return commandButton(QString::fromLatin1(stem) + x, QString::fromUtf16(caption), this);
    };
    btnCreateLocker = button("btnCreateLocker", u"라카 생성");
    btnInitLocker = button("btnInitLocker", u"초기화");
    btnViewCustInfo = button("btnViewCustInfo", u"닫기");
    btnViewLocker = button("btnViewLocker", u"보기");
    btnViewLeft = button("btnViewLeft", u"<<-- 보기");
    btnViewRight = button("btnViewRight", u"보기-->>");
    m_board = new QTableWidget(Lockers::kRows, Lockers::kColumns, this);
    m_board->setObjectName(x + QStringLiteral("Grid"));
    m_board->horizontalHeader()->setVisible(false);
    m_board->verticalHeader()->setVisible(false);
    // With editing off, a double-click reaches GridDblClick without opening a cell editor.
    m_board->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_board->setWordWrap(true);
    connect(btnCreateLocker, &QPushButton::clicked, this, &LockerBoardTab::btnCreateLockerClick);
    connect(btnInitLocker, &QPushButton::clicked, this, &LockerBoardTab::btnInitLockerClick);
    connect(btnViewLocker, &QPushButton::clicked, this, &LockerBoardTab::btnViewLockerClick);
    connect(btnViewLeft, &QPushButton::clicked, this, &LockerBoardTab::btnViewLeftClick);
    connect(btnViewRight, &QPushButton::clicked, this, &LockerBoardTab::btnViewRightClick);
    // The slot takes no arguments and reads the clicked cell back as the grid's current row and
    // column.
    connect(m_board, &QTableWidget::cellDoubleClicked, this, &LockerBoardTab::GridDblClick);
    connect(btnViewCustInfo, &QPushButton::clicked, this, &LockerBoardTab::btnViewCustInfoClick);
    auto *strip = new QHBoxLayout;
    for (QPushButton *b : {btnCreateLocker, btnInitLocker, btnViewCustInfo, btnViewLocker, btnViewLeft, btnViewRight}) {
        b->setFixedHeight(30);
        strip->addWidget(b);
    }
    strip->addStretch(1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addLayout(strip);
    l->addWidget(m_board, 1);
}

// The board's cells follow the page control's size whenever the tab is resized.
void LockerBoardTab::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // A minimum of one pixel lets the cells become smaller than the style would otherwise allow,
    // so the whole board can fit.
    m_board->horizontalHeader()->setMinimumSectionSize(1);
    m_board->verticalHeader()->setMinimumSectionSize(1);
    // A page control 1004 wide and 860 high gives columns of 100 and rows of 30 pixels. Before it
    // has a real size the subtraction can go below zero, hence the floor of 1.
    m_board->horizontalHeader()->setDefaultSectionSize(qMax(1, (m_pageControl->width() - 4) / Lockers::kColumns));
    m_board->verticalHeader()->setDefaultSectionSize(qMax(1, (m_pageControl->height() - 50) / Lockers::kRows));
}

// Draws the given page but leaves m_page alone; callers that turn pages set it themselves.
void LockerBoardTab::showPage(int page)
{
    // An empty set shows empty cells; one query fills a page.
    const QVector<QString> texts = LockersExist(Dm->Database, m_man) ? Lockers::pageTexts(Dm->Database, m_man, page)
                                                                     : QVector<QString>(Lockers::kPerPage);
    // Painting is held back so that 270 changed texts cause one repaint instead of many.
    m_board->setUpdatesEnabled(false);
    for (int i = 0; i < Lockers::kPerPage; ++i) {
        // The inverse of the cell order in pageTexts: index 23 is row 2, column 3.
        const int row = i / Lockers::kColumns, column = i % Lockers::kColumns;
        QTableWidgetItem *item = m_board->item(row, column);
        // A new QTableWidget has no items. They are made on the first drawing, belong to the table
        // from then on, and are reused for later pages.
        if (!item) {
            item = new QTableWidgetItem;
            m_board->setItem(row, column, item);
        }
        item->setText(texts[i]);
    }
    m_board->setUpdatesEnabled(true);
}

void LockerBoardTab::showFirstPage()
{
    m_page = 0;
    showPage(m_page);
}

void LockerBoardTab::btnCreateLockerClick()
{
    run([&] {
        const bool created = Lockers::CreateLockers(Dm->Database, *lockerTable(m_man));
        // Sent even when nothing was created, since CreateLockers has refreshed the cursor in that
        // case too and may have brought in another desk's lockers.
        emit lockersChanged();
        if (!created)
            Dlg::showMessage(QString::fromUtf8(Lockers::kCreatedElsewhereText));
        showFirstPage();
    });
}

void LockerBoardTab::btnInitLockerClick()
{
    run([&] {
        // Answering No changes no data, but the board still goes back to its first page.
        if (Dlg::messageDlg(Lockers::textsFor(m_man).resetQuestion, Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) == Dlg::mrYes) {
            Lockers::ResetLockers(Dm->Database, *lockerTable(m_man), *Dm->DbGomast, m_man);
            emit lockersChanged();
        }
        showFirstPage();
    });
}

// Only the sign of step counts: 0 goes to the first page, a negative step back and a positive one
// forward. At either end the page number stays put and the page is simply read again.
void LockerBoardTab::turnPage(int step)
{
    run([&] {
        if (step == 0) {
            m_page = 0;
        } else if (step < 0) {
            m_page = Lockers::previousPage(m_page);
        } else {
            // A set made with fewer lockers gets the missing numbers first.
            Lockers::TopUpLockers(Dm->Database, *lockerTable(m_man));
            m_page = Lockers::nextPage(m_page);
        }
        showPage(m_page);
    });
}

void LockerBoardTab::btnViewLockerClick() { turnPage(0); }
void LockerBoardTab::btnViewLeftClick() { turnPage(-1); }
void LockerBoardTab::btnViewRightClick() { turnPage(1); }
void LockerBoardTab::btnViewCustInfoClick() { emit custInfoRequested(); }

void LockerBoardTab::GridDblClick()
{
    run([&] {
        const bool man = m_man;
        QTableWidget *grid = m_board;
        // Kept from before any dialog opens, so the redraw at the end is for the page that was
        // clicked.
        const int page = m_page;
        // Qt reports -1 when no cell is current, and numberAt would turn that into a wrong locker
        // number.
        if (grid->currentRow() < 0 || grid->currentColumn() < 0)
            return;
        const int number = Lockers::numberAt(page, grid->currentRow(), grid->currentColumn());
        const bool hasMember = Dm->DbGomast->hasRow();
        const QString gono = hasMember ? memberText("Gono") : QString();
        // This also places the shared locker cursor on the clicked locker. Without a member the
        // texts are empty, and as an empty sex matches neither set, a free locker then ends in
        // WrongSex and never in Rent.
        const Lockers::CellFacts facts = Lockers::cellFacts(Dm->Database, *lockerTable(man), man, number,
                                                            hasMember ? memberText("Sex") : QString(),
                                                            hasMember ? memberText("RacaNo") : QString(), gono);
        switch (Lockers::decideCell(man, facts)) {
        case Lockers::CellAction::NotCreated:
            Dlg::showMessage(Lockers::textsFor(man).notCreated);
            return;
        case Lockers::CellAction::NoLocker:
            return;
        case Lockers::CellAction::WrongSex:
            Dlg::showMessage(Lockers::textsFor(man).wrongSex);
            return;
        case Lockers::CellAction::SecondLocker:
            Dlg::showMessage(QString::fromUtf8(Lockers::kSecondLockerText));
            // Unlike the three cases above, this one goes on to the redraw.
            break;
        case Lockers::CellAction::Rent: {
            // The dialogs are owned by the member screen.
            TFrmRaca dlg(man, TFrmRaca::Mode::Rent, window());
            // Rent is decided only when the member's sex matched the set, so there is a current
            // member row to read here.
            dlg.setRentalFor(gono, memberText("Name"), memberText("StartDate"), memberText("EndDate"));
            Dlg::execModal(&dlg);
            break;
        }
        case Lockers::CellAction::TakeBack: {
            TFrmRaca dlg(man, TFrmRaca::Mode::InUse, window());
            Dlg::execModal(&dlg);
            break;
        }
        }
        // Runs however the dialog was closed; the texts come from the database again, so the board
        // shows what is really stored.
        showPage(page);
    });
}
