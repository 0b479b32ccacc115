/*
 * Runs the member screen: the list, its history tabs, the locker boards, and the card reader and
 * caller-ID device that drive it. The shared state is the current row of Dm->DbGomast: a card or a
 * call moves it to a member, and the edit and delete commands act on it or on the focused history
 * grid. Each activation of the window resets the view and applies the user's rights again. The
 * enabled state of the strip's buttons doubles as the permission check in the commands, so
 * ApplyRights decides what they may do.
 */
#include "members/uCustomer.h"
#include "members/CustomerScreenPrivate.h"
#include "members/CustomerCountsStrip.h"
#include "members/CustomerDetailPanel.h"
#include "members/CustomerHistoryTabs.h"
#include "members/LockerBoardTab.h"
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
#include "members/devices/widgets/MemoDeviceLog.h"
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
#include "common/widgets/ActiveForm.h"
#include "data/UserAction.h"
#include "members/LockerBoard.h"
#include "common/AppPaths.h"

using namespace CustomerScreen;

TFrmCustomer::TFrmCustomer(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint),
      d(std::make_unique<Private>(this))
{
    setObjectName(QStringLiteral("FrmCustomer"));
    setWindowTitle(QStringLiteral("회원관리"));
    d->buildLayout();
    d->LoadGridLayouts();
    // Needs the memo that buildLayout creates. The log belongs to that memo and both devices hold
    // it through a QPointer, so neither order of destruction leaves them a dangling pointer.
    auto *deviceLog = new MemoDeviceLog(d->m_details->log());
    // Both device constructors open their port at once and may show an error box before this
    // screen is visible.
    d->ReaderInfo = new TReaderInfo(this, deviceLog, Dm->Database);
    d->ReaderInfo->OnReadDataEvent = [this](QObject *s, const QString &card) { ReaderReadData(s, card); };
    d->Seeid = new TSeeid(this, deviceLog, Dm->Database);
    d->Seeid->OnReadDataEvent = [this](QObject *s, const QDateTime &t, const QString &tel, const QString &id) {
        SeeidReadData(s, t, tel, id);
    };
    // Looks the controls up by object name, so it must follow buildLayout.
    ApplyRights();
}

TFrmCustomer::~TFrmCustomer() = default; // the device objects go with the screen and close their ports

// The parts, for the screen's callers
CustomerCountsStrip *TFrmCustomer::strip() const { return d->m_strip; }
CustomerDetailPanel *TFrmCustomer::details() const { return d->m_details; }
CustomerHistoryTabs *TFrmCustomer::history() const { return d->m_history; }
LockerBoardTab *TFrmCustomer::manLockers() const { return d->m_manLockers; }
LockerBoardTab *TFrmCustomer::womanLockers() const { return d->m_womanLockers; }
QTabWidget *TFrmCustomer::pages() const { return d->pgClient; }
DbGrid *TFrmCustomer::memberGrid() const { return d->DBGridCust; }
QString TFrmCustomer::lastCallGono() const { return d->LastCidGono; }
QString TFrmCustomer::typedDigits() const { return d->KeyIn; }

QList<DbGrid *> TFrmCustomer::grids() const
{
    const CustomerHistoryTabs *h = d->m_history;
    return {d->DBGridCust,   h->registGrid(), h->visitGrid(),  h->salesGrid(),
            h->ticketGrid(), h->couponGrid(), h->lockerGrid()};
}

// The object name is the key; an unknown name gives nullptr, which callers must not dereference.
QAction *TFrmCustomer::menuAction(const QString &name) const { return d->PopupMenu->findChild<QAction *>(name); }

void ShowCustomerScreen(QWidget *owner)
{
    // Lives on the stack, so the serial ports are held only as long as the screen is open.
    TFrmCustomer screen(owner);
    Dlg::execModal(&screen);
}

void TFrmCustomer::ReaderReadData(QObject *, const QString &CardNo)
{
    run([this, CardNo] {
        // Clearing just the minimised bit keeps the maximised one, so the window comes back at its
        // former size.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // A card read while another window of the program is in front is not for this screen.
        if (IsNotActiveForm(objectName()))
            return;
        d->BringToTop();
        // A known card leads straight to check-in without a question. For an unknown one the
        // new-member button decides: enabled, it offers enrolment under the card's number;
        // disabled, it only tells that the number is not registered.
        if (FindMemberByNumber(*Dm->DbGomast, CardNo)) {
            d->checkIn();
        } else if (d->m_strip->newButton()->isEnabled()) {
            if (Dlg::messageBox(QStringLiteral("미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"), QStringLiteral("신규 고객 등록"),
                                Dlg::Yes | Dlg::No, Dlg::Type::Confirmation)
                == Dlg::mrYes)
                AppendMemberWithNumber(CardNo);
        } else {
            Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
        }
    });
}

void TFrmCustomer::SeeidReadData(QObject *, const QDateTime &, const QString &Tel, const QString &CustId)
{
    run([this, Tel, CustId] {
        // Set before any test, so the title names the caller even when the number is unknown or
        // another window is in front.
        setWindowTitle((CustId.isEmpty() ? QStringLiteral("비회원 [") : QStringLiteral("회원 [")) + Tel
                       + QStringLiteral("] 에서 전화가 왔습니다."));
        if (CustId.isEmpty())
            return;
        d->m_details->log()->appendPlainText(QStringLiteral("전화번호 : ") + Tel);
        d->m_details->log()->appendPlainText(QStringLiteral("회원번호 : ") + CustId);
        menuAction(QStringLiteral("MenuFindCidTel"))->setEnabled(true);
        // Kept before the test for another window, so that the menu command can still find the
        // caller later.
        d->LastCidGono = CustId;
        if (IsNotActiveForm(objectName()))
            return;
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        d->BringToTop();
        if (FindMemberByNumber(*Dm->DbGomast, CustId)) {
            Table *g = Dm->DbGomast;
            // From here on the number is the one stored in the found row, not the one the device
            // handler delivered.
            d->LastCidGono = g->fieldByName(QStringLiteral("Gono")).asString();
            setWindowTitle(QStringLiteral("회원 [") + g->fieldByName(QStringLiteral("Name")).asString() + QStringLiteral("/")
                           + Tel + QStringLiteral("] 를 검색하였습니다."));
        }
    });
}

void TFrmCustomer::MenuFindCidTelClick()
{
    // Works from the remembered number, so it also reaches a caller whose call came while another
    // window was in front.
    run([this] { FindMemberByNumber(*Dm->DbGomast, d->LastCidGono); });
}

void TFrmCustomer::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Qt sends this event for losing activation as well; only gaining it may reset the view.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmCustomer::FormActivate()
{
    // Maximising the window or closing a box in the code below can activate the screen again; the
    // flag stops that nested call.
    if (d->m_activating || d->m_closed)
        return;
    d->m_activating = true;
    // Every closed box activates the screen again: a file another program holds is told once.
    RunCommand(ReadFailedSentence(), [this] {
        if (!isMaximized())
            showMaximized();
        // A created locker board starts on its first page.
        if (LockersExist(Dm->Database, true))
            d->m_manLockers->showFirstPage();
        if (LockersExist(Dm->Database, false))
            d->m_womanLockers->showFirstPage();
        // Happens on each activation, so closing a dialog also brings the user back to the first
        // tab and the member list.
        d->pgClient->setCurrentIndex(0);
        d->DBGridCust->setFocus();
        // The login level and the existence of the lockers may have changed while another window
        // was active.
        ApplyRights();
        d->m_strip->ShowMemberCounts();
    }, ActionKind::Repeating);
    d->m_activating = false;
}

void TFrmCustomer::ApplyRights()
{
    CustomerRights::ScreenState state;
    // Without an open database the locker flags keep their defaults and no query is made.
    if (Dm && Dm->isOpen()) {
        state.manLockersExist = LockersExist(Dm->Database, true);
        state.womanLockersExist = LockersExist(Dm->Database, false);
    }
    const auto states = CustomerRights::controlStates(CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)), state);
    // The keys are object names, tried first as widgets and then as menu actions. A name that
    // matches neither is skipped silently, so renaming a control detaches it from its rights.
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (auto *w = findChild<QWidget *>(it.key()))
            w->setEnabled(it.value());
        else if (auto *a = findChild<QAction *>(it.key()))
            a->setEnabled(it.value());
    }
}

void TFrmCustomer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    d->FormResize();
}

bool TFrmCustomer::eventFilter(QObject *watched, QEvent *e)
{
    // A watched object that is not a DbGrid casts to nullptr and so matches none of the grids.
    if (e->type() == QEvent::KeyPress && grids().contains(qobject_cast<DbGrid *>(watched))) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The second handler sees the key only if the first declined it; returning true keeps it
        // from the grid.
        if (d->DBGridCustKeyDown(k) || d->DBGridCustKeyPress(k))
            return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TFrmCustomer::done(int r)
{
    // QDialog sends accept, reject and the close button of a visible dialog through done(), so the
    // clean-up sits here and not in a button handler.
    d->FormClose();
    QDialog::done(r);
}

void TFrmCustomer::btnInPutClick()
{
    // A disabled button sends no click, so this test is for calls that arrive another way.
    if (!d->m_strip->newButton()->isEnabled())
        return;
    run([this] {
        QString name;
        if (!InputQuery(QStringLiteral("신규고객등록"), QStringLiteral("성명을 입력하세요"), name))
            return;
        Table *g = Dm->DbGomast;
        // findKey searches by the active index, so the name index must be set before the name is
        // looked up.
        g->setIndexName(QStringLiteral("IName"));
        const bool exists = g->findKey({name});
        // A new name skips the question. Answering no adds nobody, but the list still ends up in
        // name order.
        if (!exists || yes(QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?")))
            AppendNewMember(name);
        // The list stays in name order, the new member current.
        g->setIndexName(QStringLiteral("IName"));
        d->m_strip->ShowMemberCounts();
    });
}

void TFrmCustomer::btnEditClick()
{
    if (!d->m_strip->editButton()->isEnabled())
        return;
    run([this] {
        // The focused grid decides which record is edited. Visits, sales, tickets and lockers
        // match no branch below, so nothing opens for them.
        DbGrid *g = d->focusedGrid();
        const bool limited = CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)) != CustomerRights::Level::Full;
        if (g == d->DBGridCust && Dm->DbGomast->hasRow()) {
            // A limited user may still open the member entry, which is told of the limit;
            // enrolments and coupons are refused outright.
            ShowMemberEntry(this, MemberEntry{Dm->DbGomast->bookmark()}, limited);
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

void TFrmCustomer::btnDeleteClick()
{
    if (!d->m_strip->deleteButton()->isEnabled())
        return;
    run([this] {
        DbGrid *g = d->focusedGrid();
        if (!g || !g->dataSet() || !g->dataSet()->hasRow())
            return;
        DataSet *rows = g->dataSet();
        // Taken before the question is asked, so the deletion hits the row that was current at the
        // click, even if the current row moves while the box is open.
        const qint64 row = rows->bookmark();
        SqliteDb &db = Dm->Database;
        if (g == d->DBGridCust) {
            if (!yes(QStringLiteral("고객의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")))
                return;
            bool photoRemoved = false;
            MemberDelete::deleteMember(db, row, ImagesPath, &photoRemoved);
            // Deleting a member touches more than the member table, so the open ones among these
            // three are reloaded; closed ones are left alone.
            for (Table *t : {Dm->DbGomast, Dm->DbRaca, Dm->DbRaca1})
                if (t->active())
                    t->refresh();
            // The picture is cleared only when deleteMember reports that it removed the photo.
            if (photoRemoved)
                d->m_details->photo()->clear();
            d->m_manLockers->showPage(0);
            d->m_womanLockers->showPage(0);
            d->m_strip->ShowMemberCounts();
            // A member deletion ends here; the table below serves the history grids only.
            return;
        }
        // Ties a history grid to its delete function and its question. A further grid needs just
        // another entry, provided its function takes the database and the row's bookmark.
        struct HistoryDelete
        {
            DbGrid *grid;
            bool (*remove)(SqliteDb &, qint64);
            const char16_t *question;
        };
        const CustomerHistoryTabs *h = d->m_history;
        const HistoryDelete deletes[] = {
            {h->registGrid(), MemberDelete::deleteEnrolment, u"프로그램 등록 자료가 삭제됩니다.\r\r삭제 할까요?"},
            {h->visitGrid(), MemberDelete::deleteVisit, u"방문내역이 삭제됩니다.\r\r삭제 할까요?"},
            {h->salesGrid(), MemberDelete::deleteSale, u"상품 판매 자료가 삭제됩니다.\r\r삭제 할까요?"},
            {h->ticketGrid(), MemberDelete::deleteTicket, u"일일 입장권 판매 자료가 삭제됩니다.\r\r삭제 할까요?"},
            {h->couponGrid(), MemberDelete::deleteCoupon, u"쿠폰 판매 자료가 삭제됩니다.\r\r삭제 할까요?"},
            {h->lockerGrid(), MemberDelete::deleteLockerLog, u"라카 판매 자료가 삭제됩니다.\r\r삭제 할까요?"},
        };
        // Stays null for a grid without an entry; the command then ends without a question.
        bool (*deleteRow)(SqliteDb &, qint64) = nullptr;
        QString question;
        for (const HistoryDelete &hd : deletes)
            if (hd.grid == g) {
                deleteRow = hd.remove;
                question = QString::fromUtf16(hd.question);
            }
        if (!deleteRow || !yes(question))
            return;
        deleteRow(db, row);
        // Reloads the history list first, then the member row whose totals the deletion may have
        // changed.
        rows->refresh();
        Dm->DbGomast->refresh(); // the member's totals as corrected
    });
}

void TFrmCustomer::SortGonoClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IGono")); });
}

void TFrmCustomer::SortNameClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IName")); });
}
