#include "members/uCustomer.h"
#include "members/CustomerScreenPrivate.h"
#include "members/CustomerCountsStrip.h"
#include "members/CustomerDetailPanel.h"
#include "members/CustomerHistoryTabs.h"
#include "members/LockerBoardTab.h"
#include "members/LockerBoard.h"
#include "data/UserAction.h"
#include "common/AppPaths.h"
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

namespace {
// Width of the visit grid in pixels when the ini file holds none, or one too small to use.
const int kDefaultVisitWidth = 300;
} // namespace

// ---------------------------------------------------------------------------------------------
// Activation, rights, counts, layouts

void TFrmCustomer::changeEvent(QEvent *e)
{
    // Qt sends ActivationChange both when a window gains and when it loses activation, so
    // isActiveWindow() picks out the gain.
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Brings the screen to its starting view each time it becomes active: maximized, locker boards on
// their first page, first tab in front, focus in the member grid.
void TFrmCustomer::FormActivate()
{
    // Maximizing the window or showing a dialog can change the activation again while this runs,
    // so m_activating stops a nested call. m_closed keeps a late activation from touching a screen
    // whose layouts are already saved.
    if (d->m_activating || d->m_closed)
        return;
    d->m_activating = true;
    run([this] {
        if (!isMaximized())
            showMaximized();
        // A created locker board starts on its first page.
        if (LockersExist(Dm->Database, true))
            d->m_manLockers->showFirstPage();
        // The men's and women's sets are created separately, so each is tested by itself.
        if (LockersExist(Dm->Database, false))
            d->m_womanLockers->showFirstPage();
        d->pgClient->setCurrentIndex(0);
        d->DBGridCust->setFocus();
        ApplyRights();
        d->m_strip->ShowMemberCounts();
    });
    d->m_activating = false;
}

// Turns the operator's level and the state of the locker sets into a map from object name to
// enabled flag, then applies it. The command handlers read these flags back as their permission
// check, so it has to run again whenever the level or the existence of a locker set changes.
void TFrmCustomer::ApplyRights()
{
    CustomerRights::ScreenState state;
    // With the database closed the locker queries are skipped and the state keeps its default
    // values.
    if (Dm && Dm->isOpen()) {
        state.manLockersExist = LockersExist(Dm->Database, true);
        state.womanLockersExist = LockersExist(Dm->Database, false);
    }
    const auto states = CustomerRights::controlStates(CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)), state);
    for (auto it = states.begin(); it != states.end(); ++it) {
        // A key is matched first against widgets, then against menu actions. A name that matches
        // neither is passed over silently, so renaming a control's object name takes it out of the
        // rights.
        if (auto *w = findChild<QWidget *>(it.key()))
            w->setEnabled(it.value());
        else if (auto *a = findChild<QAction *>(it.key()))
            a->setEnabled(it.value());
    }
}

namespace {
// The grids whose layouts are kept, with their sections of "Vantorel.ini"; the visit grid keeps
// only its width.
QList<std::pair<DbGrid *, const char *>> gridSections(DbGrid *members, const CustomerHistoryTabs *h)
{
    // These names are keys in the operator's ini file. Changing one, even its spelling, would lose
    // the layout already saved under it.
    return {{members, "CUST"},           {h->registGrid(), "PROREG"}, {h->salesGrid(), "SALES"},
            {h->couponGrid(), "COUPONE"}, {h->ticketGrid(), "TICKET"}, {h->lockerGrid(), "LOCKER"}};
}
} // namespace

// Restores the grid layouts, the counts check box and the visit grid's width, the counterpart of
// SaveGridLayouts().
void TFrmCustomer::Private::LoadGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &[g, section] : gridSections(DBGridCust, m_history)) {
        g->restoreLayout(ini, QString::fromLatin1(section));
        g->viewport()->update();
    }
    QCheckBox *chkCounts = m_strip->countsCheck();
    // Blocks the check box's signals while the saved state is put in, so restoring it does not
    // count as a click by the operator.
    const QSignalBlocker quiet(chkCounts);
    chkCounts->setChecked(ini.readBool(QStringLiteral("Cnt"), QStringLiteral("0"), true));
    int width = ini.readInteger(QStringLiteral("VWidth"), QStringLiteral("0"), kDefaultVisitWidth);
    // A width of 5 or less would leave the grid practically invisible, so it is replaced: 5
    // becomes 300, while 6 is kept.
    m_history->setVisitGridWidth(width <= 5 ? kDefaultVisitWidth : width);
}

// Called once from FormClose(). The section and key names must match those LoadGridLayouts()
// reads.
void TFrmCustomer::Private::SaveGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &[g, section] : gridSections(DBGridCust, m_history))
        g->saveLayout(ini, QString::fromLatin1(section));
    ini.writeBool(QStringLiteral("Cnt"), QStringLiteral("0"), m_strip->countsCheck()->isChecked());
    ini.writeInteger(QStringLiteral("VWidth"), QStringLiteral("0"), m_history->visitGridWidth());
}

// ---------------------------------------------------------------------------------------------
// Size

void TFrmCustomer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    d->FormResize();
}

// Gives the history tabs the height that remains after 415 pixels of the page control: 900 leaves
// 485, and 400 would give -15, which is raised to 0. The visit grid's width and the banners are
// then adjusted to the new size.
void TFrmCustomer::Private::FormResize()
{
    m_history->setFixedHeight(std::max(0, pgClient->height() - 415));
    m_history->keepVisitGridWidth();
    m_strip->ShowBanners(SalerInfo.FSangho, q->width());
}

// ---------------------------------------------------------------------------------------------
// Keys

bool TFrmCustomer::eventFilter(QObject *watched, QEvent *e)
{
    // Just key presses on the screen's own grids are handled; everything else goes to the base
    // class.
    if (e->type() == QEvent::KeyPress && grids().contains(qobject_cast<DbGrid *>(watched))) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The order matters: a key that stands for a button is used up by the first call and never
        // reaches the digits being collected. Returning true keeps the key from the grid as well.
        if (d->DBGridCustKeyDown(k) || d->DBGridCustKeyPress(k))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

// Maps a plain key to a button by name and clicks it. Combinations with Ctrl or Alt are left alone
// so that shortcuts and the grid can use them.
bool TFrmCustomer::Private::DBGridCustKeyDown(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString name = CustomerRights::buttonForKey(e->key());
    if (name.isEmpty())
        return false;
    // A key stands for its button and acts only while that button may be used.
    if (auto *b = q->findChild<QPushButton *>(name); b && b->isEnabled())
        b->click();
    // The key counts as used even when its button is disabled, so it does not go on to the grid or
    // to the number being typed.
    return true;
}

// Follows the digits a keyboard-wedge reader types. Wedge::keyPress() works with KeyIn and tells
// what the key meant; this method then lets the key pass, looks the number up or checks in the
// current member.
bool TFrmCustomer::Private::DBGridCustKeyPress(QKeyEvent *e)
{
    // Enter belongs to the check-in; it never reaches the dialog's default button.
    switch (Wedge::keyPress(KeyIn, e->key(), e->text())) {
    case Wedge::Action::Digit:
        // A digit is not held back, so the grid receives it too.
        return false;
    case Wedge::Action::LookUp: {
        // Copied first because KeyIn is emptied before the look-up, which may open a dialog while
        // new digits arrive.
        const QString typed = KeyIn;
        KeyIn.clear(); // used up, whatever the look-up brings
        run([this, typed] { lookUpTypedNumber(typed); });
        return true;
    }
    case Wedge::Action::CheckInCurrent:
        // Enter with no number typed acts as the visit button and respects its enabled state. The
        // key is used up either way.
        if (m_strip->visitButton()->isEnabled())
            btnVisitClick();
        return true;
    case Wedge::Action::None:
        break;
    }
    return false;
}

// Does for a typed number what ReaderReadData() does for a card: a known member is checked in, an
// unknown one may be registered. It expects to be called inside run().
void TFrmCustomer::Private::lookUpTypedNumber(const QString &typed)
{
    const QString number = Wedge::number(typed);
    if (FindMemberByNumber(*Dm->DbGomast, number)) {
        // The look-up has made the member current, which is the row checkIn() reads.
        checkIn();
    } else if (m_strip->newButton()->isEnabled() && !number.isEmpty()) {
        // An empty number is kept out of this branch, so no member can be registered here without
        // one.
        if (yes(QStringLiteral("등록되어 있지  않은 번호입니다.\r\r신규로 등록할 까요?..")))
            AppendMemberWithNumber(number);
    } else {
        Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFrmCustomer::done(int r)
{
    // QDialog::done() hides the dialog, so the widths and layouts are saved while the screen is
    // still up.
    d->FormClose();
    QDialog::done(r);
}

// The m_closed flag makes this run once, however often done() is called, and also tells
// FormActivate() to stay out.
void TFrmCustomer::Private::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_strip->stopBanners();
    SaveGridLayouts();
}

// Registers a new member by name. Cancelling the name prompt leaves the list's order untouched,
// while declining a duplicate name still leaves it sorted by name.
void TFrmCustomer::btnInPutClick()
{
    if (!d->m_strip->newButton()->isEnabled())
        return;
    run([this] {
        QString name;
        if (!InputQuery(QStringLiteral("신규고객등록"), QStringLiteral("성명을 입력하세요"), name))
            return;
        Table *g = Dm->DbGomast;
        // findKey() is given just a name, so the name index must be the current one before the
        // search.
        g->setIndexName(QStringLiteral("IName"));
        const bool exists = g->findKey({name});
        // Equal names are allowed, as two people can share one; the operator just has to confirm.
        if (!exists || yes(QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?")))
            AppendNewMember(name);
        // The list stays in name order, the new member current.
        g->setIndexName(QStringLiteral("IName"));
        d->m_strip->ShowMemberCounts();
    });
}

void TFrmCustomer::Private::btnFindClick()
{
    run([this] {
        TFrmGoFind dlg(q);
        Dlg::execModal(&dlg);
    });
}

// Edits the current row of the focused grid, which may be the member, enrolment or coupon grid.
// Focus in another grid leads to no dialog, just the refreshed counts.
void TFrmCustomer::btnEditClick()
{
    if (!d->m_strip->editButton()->isEnabled())
        return;
    run([this] {
        DbGrid *g = d->focusedGrid();
        // Below the full level the member dialog still opens, told to limit itself, while
        // enrolments and coupon sales are refused with a message.
        const bool limited = CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)) != CustomerRights::Level::Full;
        if (g == d->DBGridCust && Dm->DbGomast->hasRow()) {
            Dm->DbGomast->edit();
            ShowMemberEntry(this, limited);
            // The dialog saves or drops the row; nothing stays half edited after the command.
            if (Dm->DbGomast->state() == DataSet::dsEdit)
                Dm->DbGomast->cancel();
        } else if (g == d->m_history->registGrid() && Dm->DbRegistry->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                d->editRegistRow();
        } else if (g == d->m_history->couponGrid() && Dm->DbInout3->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                d->editCouponeRow();
        }
        d->m_strip->ShowMemberCounts();
    });
}

void TFrmCustomer::Private::editRegistRow()
{
    // The enrolment dialog saves the row and the member's totals, or drops the row.
    if (const auto &form = deskDialogs().changeEnrolment)
        form(q);
}

// Changes a coupon sale through a dialog that edits the row and returns both dates by reference.
void TFrmCustomer::Private::editCouponeRow()
{
    const auto &form = deskDialogs().couponSale;
    if (!form)
        return;
    Table *sale = Dm->DbInout3;
    // The old amount and count are read before the row goes into edit mode, since afterwards the
    // fields hold the new figures. Saving gets both: if a sale of 10 is changed to 12, the row
    // says 12 and oldCount still says 10.
    const double oldAmount = sale->fieldByName(QStringLiteral("OutPay")).asFloat();
    const double oldCount = sale->fieldByName(QStringLiteral("Cnt")).asFloat();
    QString saleDate = sale->fieldByName(QStringLiteral("GDate")).asString();
    QString expireDate = sale->fieldByName(QStringLiteral("ExpireDate")).asString();
    sale->edit();
    try {
        if (form(q, saleDate, expireDate))
            SaveEditedCouponSale(*sale, *Dm->DbGomast, StrRemoveAll(saleDate, QStringLiteral(" ")),
                                 StrRemoveAll(expireDate, QStringLiteral(" ")), oldAmount, oldCount,
                                 Clock::currentDateTime().time());
    } catch (...) {
        sale->cancel();
        throw;
    }
    // Reached with the row still in edit state when the dialog was cancelled; the cancel restores
    // the stored values.
    if (sale->state() == DataSet::dsEdit)
        sale->cancel();
}

// Deletes the current row of the focused grid after a question. A member takes a path of its own,
// because photo, lockers and counts are affected; the other grids share one path that differs in
// the delete function and the question.
void TFrmCustomer::btnDeleteClick()
{
    if (!d->m_strip->deleteButton()->isEnabled())
        return;
    run([this] {
        DbGrid *g = d->focusedGrid();
        if (!g || !g->dataSet() || !g->dataSet()->hasRow())
            return;
        DataSet *rows = g->dataSet();
        // The row is fixed before the question is asked, so the deletion applies to the row that
        // was current when the command began.
        const qint64 row = rows->bookmark();
        SqliteDb &db = Dm->Database;
        if (g == d->DBGridCust) {
            if (!yes(QStringLiteral("고객의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")))
                return;
            bool photoRemoved = false;
            MemberDelete::deleteMember(db, row, ImagesPath, &photoRemoved);
            // The member list and both locker tables are reread, each if it is open.
            for (Table *t : {Dm->DbGomast, Dm->DbRaca, Dm->DbRaca1})
                if (t->active())
                    t->refresh();
            // The picture on screen is cleared when deleteMember() reports through photoRemoved
            // that the photo went too.
            if (photoRemoved)
                d->m_details->photo()->clear();
            // Both boards are drawn again from page 0, so neither goes on showing text from before
            // the deletion.
            d->m_manLockers->showPage(0);
            d->m_womanLockers->showPage(0);
            d->m_strip->ShowMemberCounts();
            return;
        }
        // Each branch sets the function and its question as a pair. A null pointer means the
        // focused grid has nothing to delete here.
        bool (*deleteRow)(SqliteDb &, qint64) = nullptr;
        QString question;
        if (g == d->m_history->registGrid()) {
            deleteRow = MemberDelete::deleteEnrolment;
            question = QStringLiteral("프로그램 등록 자료가 삭제됩니다.\r\r삭제 할까요?");
        } else if (g == d->m_history->visitGrid()) {
            deleteRow = MemberDelete::deleteVisit;
            question = QStringLiteral("방문내역이 삭제됩니다.\r\r삭제 할까요?");
        } else if (g == d->m_history->salesGrid()) {
            deleteRow = MemberDelete::deleteSale;
            question = QStringLiteral("상품 판매 자료가 삭제됩니다.\r\r삭제 할까요?");
        } else if (g == d->m_history->ticketGrid()) {
            deleteRow = MemberDelete::deleteTicket;
            question = QStringLiteral("일일 입장권 판매 자료가 삭제됩니다.\r\r삭제 할까요?");
        } else if (g == d->m_history->couponGrid()) {
            deleteRow = MemberDelete::deleteCoupon;
            question = QStringLiteral("쿠폰 판매 자료가 삭제됩니다.\r\r삭제 할까요?");
        } else if (g == d->m_history->lockerGrid()) {
            deleteRow = MemberDelete::deleteLockerLog;
            question = QStringLiteral("라카 판매 자료가 삭제됩니다.\r\r삭제 할까요?");
        }
        // The pointer is tested first, so no empty question appears for an unmatched grid.
        if (!deleteRow || !yes(question))
            return;
        deleteRow(db, row);
        // The grid's own rows are reread before the member list, whose refresh brings in the new
        // totals.
        rows->refresh();
        Dm->DbGomast->refresh(); // the member's totals as corrected
    });
}

// The order of the list is that of the table's current index, so sorting means switching the
// index; the name sort works the same way.
void TFrmCustomer::SortGonoClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IGono")); });
}

void TFrmCustomer::SortNameClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IName")); });
}

// Clears the locker number kept with the current member; a false result means it could not be
// cleared and brings up the message.
void TFrmCustomer::Private::MenuLockDeleteClick()
{
    run([&] {
        if (!Lockers::ClearMemberLockerNumber(Dm->Database, *Dm->DbGomast))
            Dlg::showMessage(QString::fromUtf8(Lockers::kCannotClearText));
    });
}
