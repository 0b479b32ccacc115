/*
 * Builds the men's and women's locker tabs and runs their boards, with one set of methods for
 * both, steered by the flag man. The flag selects the grid, the locker table and the page counter,
 * DspManRacaCnt or DspWomanRacaCnt. Button slots pass fixed arguments to the shared methods, which
 * change the data or the counter and then redraw through showLockerPage(). The buttons and grids
 * are stored by buildLockerTab(), so it has to run before any of the other methods that use them.
 */
#include "members/uCustomer.h"
#include "members/LockerBoard.h"
#include "members/uRaca.h"
#include "members/CustomerScreen.h"
#include "members/MemberLookups.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "members/CouponEdit.h"
#include "members/CustomerRights.h"
#include "data/DataSetModel.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "members/DeskActions.h"
#include "common/Dialogs.h"
#include "common/FormatFloat.h"
#include "common/IniFile.h"
#include "common/widgets/InputQuery.h"
#include "common/KorFont.h"
#include "members/MemberCounts.h"
#include "members/MemberDelete.h"
#include "members/MemberPhoto.h"
#include "members/MemberRowColor.h"
#include "common/StringUtils.h"
#include "common/widgets/mUrlLabel.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/uGoFind.h"
#include "members/uGoInput.h"
#include "members/devices/uReader.h"
#include "members/devices/uSeeId.h"
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace CustomerScreen;

// Creates one tab with its row of buttons and its board, stores the widgets in the members of the
// chosen side and connects them. The page has no parent yet and is returned for the caller to
// place.
QWidget *TFrmCustomer::buildLockerTab(bool man)
{
    const QString x = man ? QStringLiteral("Man") : QStringLiteral("Woman");
    auto *page = new QWidget;
    page->setObjectName(man ? QStringLiteral("tabManLocker") : QStringLiteral("tabWomanLoacker"));
    // Object names are put together from stem and side, so "btnCreateLocker" becomes
    // "btnCreateLockerMan" or "btnCreateLockerWoman". ApplyRights() finds controls by such names.
    auto button = [&](const char *stem, const char16_t *caption) {
        return commandButton(QString::fromLatin1(stem) + x, QString::fromUtf16(caption), page);
    };
    QPushButton *create = button("btnCreateLocker", u"라카 생성");
    QPushButton *init = button("btnInitLocker", u"초기화");
    QPushButton *close = button("btnViewCustInfo", u"닫기");
    QPushButton *view = button("btnViewLocker", u"보기");
    QPushButton *left = button("btnViewLeft", u"<<-- 보기");
    QPushButton *right = button("btnViewRight", u"보기-->>");
    // The size is written out here, 27 by 10 or 270 cells, while filling and sizing use
    // Lockers::kRows and kColumns. A change to one has to be made in the other too.
    auto *board = new QTableWidget(27, 10, page);
    board->setObjectName(x + QStringLiteral("Grid"));
    board->horizontalHeader()->setVisible(false);
    board->verticalHeader()->setVisible(false);
    // Without this a double click would open the cell's text editor as well as the locker dialog.
    board->setEditTriggers(QAbstractItemView::NoEditTriggers);
    board->setWordWrap(true);
    // The two branches mirror each other; a button added to one side needs its member and
    // connection in the other as well.
    if (man) {
        btnCreateLockerMan = create, btnInitLockerMan = init, btnViewCustInfoMan = close;
        btnViewLockerMan = view, btnViewLeftMan = left, btnViewRightMan = right, ManGrid = board;
        connect(create, &QPushButton::clicked, this, &TFrmCustomer::btnCreateLockerManClick);
        connect(init, &QPushButton::clicked, this, &TFrmCustomer::btnInitLockerManClick);
        connect(view, &QPushButton::clicked, this, &TFrmCustomer::btnViewLockerManClick);
        connect(left, &QPushButton::clicked, this, &TFrmCustomer::btnViewLeftManClick);
        connect(right, &QPushButton::clicked, this, &TFrmCustomer::btnViewRightManClick);
        connect(board, &QTableWidget::cellDoubleClicked, this, &TFrmCustomer::ManGridDblClick);
    } else {
        btnCreateLockerWoman = create, btnInitLockerWoman = init, btnViewCustInfoWoman = close;
        btnViewLockerWoman = view, btnViewLeftWoman = left, btnViewRightWoman = right, WomanGrid = board;
        connect(create, &QPushButton::clicked, this, &TFrmCustomer::btnCreateLockerWomanClick);
        connect(init, &QPushButton::clicked, this, &TFrmCustomer::btnInitLockerWomanClick);
        connect(view, &QPushButton::clicked, this, &TFrmCustomer::btnViewLockerWomanClick);
        connect(left, &QPushButton::clicked, this, &TFrmCustomer::btnViewLeftWomanClick);
        connect(right, &QPushButton::clicked, this, &TFrmCustomer::btnViewRightWomanClick);
        connect(board, &QTableWidget::cellDoubleClicked, this, &TFrmCustomer::WomanGridDblClick);
    }
    // One slot serves the close button of both tabs, since either way the screen returns to its
    // first page.
    connect(close, &QPushButton::clicked, this, &TFrmCustomer::btnViewCustInfoManClick);
    auto *strip = new QHBoxLayout;
    for (QPushButton *b : {create, init, close, view, left, right}) {
        b->setFixedHeight(30);
        strip->addWidget(b);
    }
    strip->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->addLayout(strip);
    l->addWidget(board, 1);
    // Comes after the board pointers are set, because the resize handler reaches the grid through
    // them.
    watchLockerTab(page, man);
    return page;
}


// ---------------------------------------------------------------------------------------------
// The locker boards

namespace {

// The board's cells follow the page control's size whenever a locker tab is resized.
class TabResizeWatch : public QObject
{
public:
    // The tab becomes the watcher's parent, so Qt deletes the watcher together with the tab and
    // the callback does not outlive it.
    TabResizeWatch(QObject *tab, std::function<void()> onResize) : QObject(tab), m_onResize(std::move(onResize))
    {
        tab->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // The callback runs on the resize, but the event is passed on, so the tab still handles it
        // and its layout still works.
        if (e->type() == QEvent::Resize)
            m_onResize();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_onResize;
};

// The two sets live in separate tables: DbRaca for the men, DbRaca1 for the women.
Table *lockerTable(bool man) { return man ? Dm->DbRaca : Dm->DbRaca1; }

// Reads a field of the current member row, so callers test hasRow() first.
QString memberText(const char *field) { return Dm->DbGomast->fieldByName(QLatin1String(field)).asString(); }

} // namespace

void TFrmCustomer::watchLockerTab(QWidget *tab, bool man)
{
    // The pointer is not kept, as the watcher belongs to the tab it is given.
    new TabResizeWatch(tab, [this, man] { man ? tabManLockerResize() : tabWomanLoackerResize(); });
}

// Divides the page control's size evenly among the cells. At 1004 pixels wide and 10 columns each
// gets (1004 - 4) / 10 = 100. A control narrower than the margin would give zero or less, so qMax
// keeps at least one pixel.
void TFrmCustomer::sizeLockerBoard(QTableWidget *grid)
{
    // The minimum is lowered first, because a header does not make its sections smaller than its
    // minimum, which by default depends on the style.
    grid->horizontalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setDefaultSectionSize(qMax(1, (pgClient->width() - 4) / Lockers::kColumns));
    grid->verticalHeader()->setDefaultSectionSize(qMax(1, (pgClient->height() - 50) / Lockers::kRows));
}

// Fills the board with one page of locker texts. It does not touch the stored page counter, so
// callers set that themselves and pass the same page.
void TFrmCustomer::showLockerPage(bool man, int page)
{
    QTableWidget *grid = man ? ManGrid : WomanGrid;
    // An empty set shows empty cells; one query fills a page.
    const QVector<QString> texts = LockersExist(Dm->Database, man) ? Lockers::pageTexts(Dm->Database, man, page)
                                                                   : QVector<QString>(Lockers::kPerPage);
    // Painting is held back while the cells are filled, so the board is redrawn once and not cell
    // by cell.
    grid->setUpdatesEnabled(false);
    for (int i = 0; i < Lockers::kPerPage; ++i) {
        // Cells are filled row by row: with 10 columns, index 23 lands in row 2, column 3, both
        // counted from 0.
        const int row = i / Lockers::kColumns, column = i % Lockers::kColumns;
        QTableWidgetItem *item = grid->item(row, column);
        // An item is made the first time its cell is filled and reused afterwards. setItem() hands
        // its ownership to the grid.
        if (!item) {
            item = new QTableWidgetItem;
            grid->setItem(row, column, item);
        }
        item->setText(texts[i]);
    }
    grid->setUpdatesEnabled(true);
}

void TFrmCustomer::ShowManLockers(int page) { showLockerPage(true, page); }
void TFrmCustomer::ShowWomanLockers(int page) { showLockerPage(false, page); }

// Creates the set of one side and shows its first page.
void TFrmCustomer::createLockers(bool man)
{
    run([&] {
        Lockers::CreateLockers(Dm->Database, *lockerTable(man));
        // The rights depend on whether a set exists, so they are worked out again right after its
        // creation.
        ApplyRights();
        // A reference, so the assignment below changes the stored counter that later page turns
        // start from.
        int &page = man ? DspManRacaCnt : DspWomanRacaCnt;
        page = 0;
        showLockerPage(man, page);
    });
}

// Resets one side's set after a question. The member table is passed along because members carry a
// locker number too. Answering no leaves the data alone, yet the board still returns to its first
// page.
void TFrmCustomer::resetLockers(bool man)
{
    run([&] {
        if (Dlg::messageDlg(Lockers::textsFor(man).resetQuestion, Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) == Dlg::mrYes) {
            Lockers::ResetLockers(Dm->Database, *lockerTable(man), *Dm->DbGomast, man);
            ApplyRights();
        }
        int &page = man ? DspManRacaCnt : DspWomanRacaCnt;
        page = 0;
        showLockerPage(man, page);
    });
}

// Moves one side's board by the sign of step: 0 shows the first page, a negative value the
// previous one, a positive value the next. The size of step does not matter. The limits are left
// to previousPage() and nextPage().
void TFrmCustomer::turnLockerPage(bool man, int step)
{
    run([&] {
        int &page = man ? DspManRacaCnt : DspWomanRacaCnt;
        if (step == 0) {
            page = 0;
        } else if (step < 0) {
            page = Lockers::previousPage(page);
        } else {
            // A set made with fewer lockers gets the missing numbers first.
            Lockers::TopUpLockers(Dm->Database, *lockerTable(man));
            page = Lockers::nextPage(page);
        }
        showLockerPage(man, page);
    });
}

// Acts on a double-clicked cell. The page and cell give the locker number, cellFacts() gathers
// what is known about that locker and the current member, and decideCell() picks the action.
// Actions that return leave the board as it is; those that break have it redrawn.
void TFrmCustomer::lockerCellDblClick(bool man)
{
    run([&] {
        QTableWidget *grid = man ? ManGrid : WomanGrid;
        const int page = man ? DspManRacaCnt : DspWomanRacaCnt;
        // Qt reports -1 for row and column when the table has no current cell.
        if (grid->currentRow() < 0 || grid->currentColumn() < 0)
            return;
        const int number = Lockers::numberAt(page, grid->currentRow(), grid->currentColumn());
        const bool hasMember = Dm->DbGomast->hasRow();
        // Without a current member the facts are built from empty texts, as there is no row to
        // read the fields from.
        const QString gono = hasMember ? memberText("Gono") : QString();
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
            break;
        // The braces are required: a case label may not jump past the initialization of dlg. They
        // also destroy the dialog before the board is redrawn.
        case Lockers::CellAction::Rent: {
            TFrmRaca dlg(man, TFrmRaca::Mode::Rent, this);
            // The rental starts out with the member's own start and end dates.
            dlg.setRentalFor(gono, memberText("Name"), memberText("StartDate"), memberText("EndDate"));
            Dlg::execModal(&dlg);
            break;
        }
        case Lockers::CellAction::TakeBack: {
            // Taking back concerns a locker already in use, so no member data is handed over as
            // for a rental.
            TFrmRaca dlg(man, TFrmRaca::Mode::InUse, this);
            Dlg::execModal(&dlg);
            break;
        }
        }
        // Redrawn whatever the dialog returned, on the page the operator was looking at.
        showLockerPage(man, page);
    });
}

// The signals carry no hint of the side, so each slot supplies it as a fixed argument, and the
// paging slots add the step: 0, -1 or 1.
void TFrmCustomer::btnCreateLockerManClick() { createLockers(true); }
void TFrmCustomer::btnCreateLockerWomanClick() { createLockers(false); }
void TFrmCustomer::btnInitLockerManClick() { resetLockers(true); }
void TFrmCustomer::btnInitLockerWomanClick() { resetLockers(false); }
void TFrmCustomer::btnViewLockerManClick() { turnLockerPage(true, 0); }
void TFrmCustomer::btnViewLockerWomanClick() { turnLockerPage(false, 0); }
void TFrmCustomer::btnViewLeftManClick() { turnLockerPage(true, -1); }
void TFrmCustomer::btnViewLeftWomanClick() { turnLockerPage(false, -1); }
void TFrmCustomer::btnViewRightManClick() { turnLockerPage(true, 1); }
void TFrmCustomer::btnViewRightWomanClick() { turnLockerPage(false, 1); }
void TFrmCustomer::ManGridDblClick() { lockerCellDblClick(true); }
void TFrmCustomer::WomanGridDblClick() { lockerCellDblClick(false); }
// Called by the watcher of the tab. The sizes are taken from pgClient, not from the tab that was
// resized.
void TFrmCustomer::tabManLockerResize() { sizeLockerBoard(ManGrid); }
void TFrmCustomer::tabWomanLoackerResize() { sizeLockerBoard(WomanGrid); }

// Works on the current member of the list and not on a cell of the board. If the number cannot be
// cleared, the operator gets a message.
void TFrmCustomer::MenuLockDeleteClick()
{
    run([&] {
        if (!Lockers::ClearMemberLockerNumber(Dm->Database, *Dm->DbGomast))
            Dlg::showMessage(QString::fromUtf8(Lockers::kCannotClearText));
    });
}

// Serves both locker tabs and goes back to page 0, the same page FormActivate() selects.
void TFrmCustomer::btnViewCustInfoManClick() { pgClient->setCurrentIndex(0); }
