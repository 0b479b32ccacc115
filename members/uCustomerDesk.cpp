/*
 * Runs the front desk's work on the member table's current row: check-in, enrolment, payment,
 * sales, text messages, and the events of the card reader and caller ID. The dialogs come from
 * deskDialogs() as callables that may be unset, so each is tested before it is called. Payment and
 * goods sale share Dm->DbInout: they append a row, fill it, open the dialog and drop whatever was
 * not saved. A card that matches a member goes straight on to checkIn(), which works on the row
 * the look-up made current.
 */
#include "members/uCustomer.h"
#include "members/CustomerScreenPrivate.h"
#include "common/widgets/ActiveForm.h"
#include "members/CustomerCountsStrip.h"
#include "members/CustomerDetailPanel.h"
#include "members/CustomerScreen.h"
#include "members/MemberLookups.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "members/CouponEdit.h"
#include "members/CustomerRights.h"
#include "data/DataSetModel.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "data/UserAction.h"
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

// ---------------------------------------------------------------------------------------------
// Desk actions

void TFrmCustomer::Private::btnVisitClick()
{
    // checkIn() is kept apart from this handler because the card reader and the typed number call
    // it from inside a run() of their own.
    run([this] { checkIn(); });
}

// Chooses the check-in by the member's Gubun. An ordinary member is sent to the goods sale, a
// period member needs two valid dates before the dialog opens, and a coupon member goes to the
// coupon dialog directly. With no current row, or with any other Gubun, no dialog opens.
void TFrmCustomer::Private::checkIn()
{
    Table *g = Dm->DbGomast;
    if (!g->hasRow())
        return;
    ShowBirthdayGreeting();
    const QString gubun = g->fieldByName(QStringLiteral("Gubun")).asString();
    if (gubun == QStringLiteral("일반회원")) {
        // An ordinary member has nothing to check in against: the desk sells instead.
        if (m_strip->newButton()->isEnabled())
            goodsSale();
        else
            Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
    } else if (gubun == QStringLiteral("기간회원")) {
        // Both dates are tested before the dialog opens, the start date first, so a member with
        // neither date gets just the start date message. These returns also skip the focus change
        // at the end.
        if (!IsDateText(g->fieldByName(QStringLiteral("StartDate")).asString())) {
            Dlg::showMessage(QStringLiteral("등록된 프로그램이 없거나.\r\r회원의 시작일에 문제가 있습니다."));
            return;
        }
        if (!IsDateText(g->fieldByName(QStringLiteral("EndDate")).asString())) {
            Dlg::showMessage(QStringLiteral("등록된 프로그램이 없거나.\r\r회원의 종료일에 문제가 있습니다."));
            return;
        }
        // The local checkIn is the dialog callable and hides the method of the same name inside
        // this statement.
        if (const auto &checkIn = deskDialogs().periodCheckIn)
            checkIn(q, g->fieldByName(QStringLiteral("Gono")).asString());
    } else if (gubun == QStringLiteral("쿠폰회원")) {
        if (const auto &checkIn = deskDialogs().couponCheckIn)
            checkIn(q, g->fieldByName(QStringLiteral("Gono")).asString());
    }
    // The keys that stand for buttons and the digits of a typed card number are caught on the
    // grids, so focus goes back to one of them for the next visitor.
    DBGridCust->setFocus();
}

void TFrmCustomer::Private::btnRegistryClick()
{
    // The button's enabled state, set by ApplyRights(), serves as the permission check, so it is
    // tested here as well for calls that do not come from a click.
    if (!m_strip->registryButton()->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        // Without a current member the kind stays empty, matches neither branch, and the command
        // just refreshes the counts.
        const QString gubun = g->hasRow() ? g->fieldByName(QStringLiteral("Gubun")).asString() : QString();
        const DeskDialogs &forms = deskDialogs();
        if (gubun == QStringLiteral("기간회원") && forms.newEnrolment)
            forms.newEnrolment(q);
        else if (gubun == QStringLiteral("쿠폰회원") && forms.sellCoupon)
            forms.sellCoupon(q);
        m_strip->ShowMemberCounts();
    });
}

// Takes a payment from the current member. A new DbInout row is prepared with the member's number,
// name and starting values, the dialog returns the date and kind through its reference arguments,
// and SavePayment() stores the result.
void TFrmCustomer::Private::btnInPayClick()
{
    if (!m_strip->payButton()->isEnabled())
        return;
    run([this] {
        const auto &form = deskDialogs().payment;
        Table *g = Dm->DbGomast;
        Table *pay = Dm->DbInout;
        if (!form || !g->hasRow())
            return;
        const QString gono = g->fieldByName(QStringLiteral("Gono")).asString();
        // The row is opened before the dialog because the dialog is handed just the date and kind;
        // the amount and the other fields live in this pending row.
        pay->append();
        try {
            pay->fieldByName(QStringLiteral("Gono")).setAsString(gono);
            pay->fieldByName(QStringLiteral("Name")).setAsString(g->fieldByName(QStringLiteral("Name")).asString());
            pay->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
            pay->fieldByName(QStringLiteral("InPay")).setAsFloat(0);
            QString date = DateToYmd(Clock::today());
            QString kind;
            if (form(q, date, kind)) {
                try {
                    // The date text may come back with blanks in it, so they are stripped before
                    // saving: "2024-01- 5" would be passed on as "2024-01-5".
                    SavePayment(*pay, gono, StrRemoveAll(date, QStringLiteral(" ")), kind, Clock::currentDateTime());
                    g->refresh(); // the member's totals as saved
                } catch (const DbError &e) {
                    // A database error ends here with a message, and control then falls through to
                    // the dropUnsaved() below. Any other exception goes to the outer handler.
                    ShowDbError(QStringLiteral("입금을 저장하지 못했습니다."), e);
                }
            }
        } catch (...) {
            // The pending row has to go before the exception leaves, or DbInout would still be in
            // insert state when the next payment or sale appends to it.
            dropUnsaved(pay);
            throw;
        }
        dropUnsaved(pay);
    });
}

void TFrmCustomer::Private::btnSalesClick()
{
    if (!m_strip->salesButton()->isEnabled())
        return;
    run([this] { goodsSale(); });
}

// Sells goods to the current member. It opens no run() itself, since both callers, the sales
// button and the check-in of an ordinary member, already provide one.
void TFrmCustomer::Private::goodsSale()
{
    const auto &form = deskDialogs().goodsSale;
    Table *g = Dm->DbGomast;
    Table *sale = Dm->DbInout;
    if (!form || !g->hasRow())
        return;
    sale->append();
    try {
        sale->fieldByName(QStringLiteral("Gono")).setAsString(g->fieldByName(QStringLiteral("Gono")).asString());
        sale->fieldByName(QStringLiteral("Name")).setAsString(g->fieldByName(QStringLiteral("Name")).asString());
        sale->fieldByName(QStringLiteral("Gjong")).setAsString(QStringLiteral("매출"));
        sale->fieldByName(QStringLiteral("Su")).setAsFloat(1);
        // The dialog's result is not looked at: whatever it has not saved by the time it returns
        // is dropped below.
        form(q);
    } catch (...) {
        dropUnsaved(sale);
        throw;
    }
    dropUnsaved(sale);
}

// A day ticket needs no member, so there is no test for a current row as in the other sales.
void TFrmCustomer::Private::btnDayInClick()
{
    if (!m_strip->dayTicketButton()->isEnabled())
        return;
    run([this] {
        if (const auto &form = deskDialogs().dayTicket)
            form(q);
    });
}

// Permission is read from the pop-up menu's action here, as this command has no strip button in
// play. The recipient is the current member's name and mobile number.
void TFrmCustomer::Private::MenuSmsClick()
{
    if (!q->menuAction(QStringLiteral("MenuSms"))->isEnabled())
        return;
    run([this] {
        const auto &send = deskDialogs().sendSms;
        Table *g = Dm->DbGomast;
        if (!send || !g->hasRow())
            return;
        send(q, g->fieldByName(QStringLiteral("Name")).asString(), g->fieldByName(QStringLiteral("HandPhone")).asString());
    });
}

// ---------------------------------------------------------------------------------------------
// Card reader and caller ID

void TFrmCustomer::ReaderReadData(QObject *, const QString &CardNo)
{
    run([this, CardNo] {
        // Clearing just the minimized bit keeps the others, so a window that was maximized before
        // comes back maximized.
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // A card read while another window of the program is in front is not for this screen.
        if (IsNotActiveForm(objectName()))
            return;
        d->BringToTop();
        if (FindMemberByNumber(*Dm->DbGomast, CardNo)) {
            // Called directly, not through btnVisitClick(), because this code already runs inside
            // run().
            d->checkIn();
        } else if (d->m_strip->newButton()->isEnabled()) {
            // An unknown card leads to a registration offer when the operator may add members, and
            // to a plain message otherwise.
            if (Dlg::messageBox(QStringLiteral("미등록 카드 입니다.\r\n신규 고객으로 등록할까요?"), QStringLiteral("신규 고객 등록"),
                                Dlg::Yes | Dlg::No, Dlg::Type::Confirmation)
                == Dlg::mrYes)
                AppendMemberWithNumber(CardNo);
        } else {
            Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
        }
    });
}

// Reports an incoming call in the window title and, for a known member, in the log as well. The
// list is moved to the caller when this screen belongs to the active form.
void TFrmCustomer::SeeidReadData(QObject *, const QDateTime &, const QString &Tel, const QString &CustId)
{
    run([this, Tel, CustId] {
        setWindowTitle((CustId.isEmpty() ? QStringLiteral("비회원 [") : QStringLiteral("회원 [")) + Tel
                       + QStringLiteral("] 에서 전화가 왔습니다."));
        if (CustId.isEmpty())
            return;
        d->m_details->log()->appendPlainText(QStringLiteral("전화번호 : ") + Tel);
        d->m_details->log()->appendPlainText(QStringLiteral("회원번호 : ") + CustId);
        menuAction(QStringLiteral("MenuFindCidTel"))->setEnabled(true);
        // Remembered before the active window test, so the menu command can still find the caller
        // later if the call arrived while another window was in front.
        d->LastCidGono = CustId;
        if (IsNotActiveForm(objectName()))
            return;
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        d->BringToTop();
        if (FindMemberByNumber(*Dm->DbGomast, CustId)) {
            Table *g = Dm->DbGomast;
            // Once the member is found, the number stored in the row replaces the one the device
            // sent.
            d->LastCidGono = g->fieldByName(QStringLiteral("Gono")).asString();
            setWindowTitle(QStringLiteral("회원 [") + g->fieldByName(QStringLiteral("Name")).asString() + QStringLiteral("/")
                           + Tel + QStringLiteral("] 를 검색하였습니다."));
        }
    });
}

// Moves the list back to the last caller. If the number matches nobody, no message is shown.
void TFrmCustomer::MenuFindCidTelClick()
{
    run([this] { FindMemberByNumber(*Dm->DbGomast, d->LastCidGono); });
}

void TFrmCustomer::Private::BringToTop()
{
    // In front of the other windows without staying there: the program's main window first,
    // then this screen above it.
    if (QWidget *main = q->parentWidget() ? q->parentWidget()->window() : nullptr)
        main->raise();
    // raise() changes just the stacking order; activateWindow() is what asks for the keyboard
    // focus.
    q->raise();
    q->activateWindow();
}
