#include "members/CustomerScreenPrivate.h"
#include "members/uCustomer.h"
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
#include "data/RowValues.h"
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

void TFrmCustomer::Private::buildLayout()
{
    QFont f = KorFont::font(QStringLiteral("굴림체"), 10);
    f.setPixelSize(13);
    q->setFont(f);
    q->resize(1012, 739);
    q->setMinimumWidth(130);

    pgClient = new QTabWidget(q);
    pgClient->setObjectName(QStringLiteral("pgClient"));
    pgClient->setFocusPolicy(Qt::NoFocus);
    auto *tabCustInfo = new QWidget;
    tabCustInfo->setObjectName(QStringLiteral("tabCustInfo"));
    pgClient->addTab(tabCustInfo, QStringLiteral("회원정보 "));
    for (bool man : {true, false}) {
        auto *tab = new LockerBoardTab(man, pgClient);
        QObject::connect(tab, &LockerBoardTab::lockersChanged, q, &TFrmCustomer::ApplyRights);
        QObject::connect(tab, &LockerBoardTab::custInfoRequested, q, [this] { pgClient->setCurrentIndex(0); });
        pgClient->addTab(tab, man ? QStringLiteral("남성 라카 관리 ") : QStringLiteral("여성 라카 관리 "));
        (man ? m_manLockers : m_womanLockers) = tab;
    }

    DBGridCust = dataGrid(QStringLiteral("DBGridCust"), Dm->DbGomast, tabCustInfo);
    auto *custColors = new MemberRowDelegate(DBGridCust->dataModel(),
                                             {QStringLiteral("Gubun"), QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                                              QStringLiteral("Jancount")},
                                             DBGridCust);
    DBGridCust->setItemDelegate(custColors);
    DBGridCust->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(q);
    auto action = [this](const char *name, const char16_t *caption, const std::function<void()> &command) {
        QAction *a = PopupMenu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromLatin1(name));
        QObject::connect(a, &QAction::triggered, q, command);
    };
    action("SortGono", u"회원번호로 정렬", [this] { q->SortGonoClick(); });
    action("SortName", u"회원성명으로 정렬", [this] { q->SortNameClick(); });
    PopupMenu->addSeparator();
    action("MenuSms", u"문자 보내기", [this] { MenuSmsClick(); });
    action("MenuLockDelete", u"라카 번호 삭제", [this] { MenuLockDeleteClick(); });
    action("MenuFindCidTel", u"마지막 걸려온 전화번호 고객으로 이동", [this] { q->MenuFindCidTelClick(); });
    QObject::connect(DBGridCust, &QWidget::customContextMenuRequested, q,
            [this](const QPoint &p) { PopupMenu->popup(DBGridCust->viewport()->mapToGlobal(p)); });

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    middle->addWidget(DBGridCust, 1);
    middle->addWidget(m_details = new CustomerDetailPanel(tabCustInfo));

    auto *info = new QVBoxLayout(tabCustInfo);
    info->setContentsMargins(2, 2, 2, 2);
    info->setSpacing(2);
    info->addWidget(m_strip = new CustomerCountsStrip(tabCustInfo));
    info->addLayout(middle, 1);
    info->addWidget(m_history = new CustomerHistoryTabs(tabCustInfo));
    const auto wire = [this](QPushButton *b, const std::function<void()> &command) {
        QObject::connect(b, &QPushButton::clicked, q, command);
    };
    wire(m_strip->newButton(), [this] { q->btnInPutClick(); });
    wire(m_strip->editButton(), [this] { q->btnEditClick(); });
    wire(m_strip->deleteButton(), [this] { q->btnDeleteClick(); });
    wire(m_strip->findButton(), [this] { btnFindClick(); });
    wire(m_strip->payButton(), [this] { btnInPayClick(); });
    wire(m_strip->registryButton(), [this] { btnRegistryClick(); });
    wire(m_strip->closeButton(), [this] { q->reject(); });
    wire(m_strip->visitButton(), [this] { btnVisitClick(); });
    wire(m_strip->salesButton(), [this] { btnSalesClick(); });
    wire(m_strip->dayTicketButton(), [this] { btnDayInClick(); });

    auto *main = new QVBoxLayout(q);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pgClient);

    for (DbGrid *g : q->grids())
        g->installEventFilter(q);
}

DbGrid *TFrmCustomer::Private::focusedGrid() const
{
    QWidget *w = q->focusWidget();
    for (DbGrid *g : q->grids())
        if (w && (w == g || g->isAncestorOf(w)))
            return g;
    return nullptr;
}

void TFrmCustomer::Private::btnVisitClick()
{
    run([this] { checkIn(); });
}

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
        if (!IsDateText(g->fieldByName(QStringLiteral("StartDate")).asString())) {
            Dlg::showMessage(QStringLiteral("등록된 프로그램이 없거나.\r\r회원의 시작일에 문제가 있습니다."));
            return;
        }
        if (!IsDateText(g->fieldByName(QStringLiteral("EndDate")).asString())) {
            Dlg::showMessage(QStringLiteral("등록된 프로그램이 없거나.\r\r회원의 종료일에 문제가 있습니다."));
            return;
        }
        if (const auto &checkIn = deskDialogs().periodCheckIn)
            checkIn(q, g->fieldByName(QStringLiteral("Gono")).asString());
    } else if (gubun == QStringLiteral("쿠폰회원")) {
        if (const auto &checkIn = deskDialogs().couponCheckIn)
            checkIn(q, g->fieldByName(QStringLiteral("Gono")).asString());
    }
    DBGridCust->setFocus();
}

void TFrmCustomer::Private::btnRegistryClick()
{
    if (!m_strip->registryButton()->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        const QString gubun = g->hasRow() ? g->fieldByName(QStringLiteral("Gubun")).asString() : QString();
        const DeskDialogs &forms = deskDialogs();
        if (gubun == QStringLiteral("기간회원") && forms.newEnrolment)
            forms.newEnrolment(q);
        else if (gubun == QStringLiteral("쿠폰회원") && forms.sellCoupon)
            forms.sellCoupon(q);
        m_strip->ShowMemberCounts();
    });
}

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
        pay->append();
        const PendingRowGuard pending(*pay);
        pay->fieldByName(QStringLiteral("Gono")).setAsString(gono);
        pay->fieldByName(QStringLiteral("Name")).setAsString(g->fieldByName(QStringLiteral("Name")).asString());
        pay->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
        pay->fieldByName(QStringLiteral("InPay")).setAsFloat(0);
        QString date = DateToYmd(Clock::today());
        QString kind;
        if (form(q, date, kind)) {
            try {
                qint64 saved = 0;
                SavePayment(Dm->Database, PendingRowValues(*pay), gono, StrRemoveAll(date, QStringLiteral(" ")), kind,
                            Clock::currentDateTime(), &saved);
                ShowSavedRow(*pay, saved);
                g->refresh(); // the member's totals as saved
            } catch (const DbError &e) {
                ShowDbError(QStringLiteral("입금을 저장하지 못했습니다."), e);
            }
        }
    });
}

void TFrmCustomer::Private::btnSalesClick()
{
    if (!m_strip->salesButton()->isEnabled())
        return;
    run([this] { goodsSale(); });
}

void TFrmCustomer::Private::goodsSale()
{
    const auto &form = deskDialogs().goodsSale;
    Table *g = Dm->DbGomast;
    Table *sale = Dm->DbInout;
    if (!form || !g->hasRow())
        return;
    sale->append();
    const PendingRowGuard pending(*sale);
    sale->fieldByName(QStringLiteral("Gono")).setAsString(g->fieldByName(QStringLiteral("Gono")).asString());
    sale->fieldByName(QStringLiteral("Name")).setAsString(g->fieldByName(QStringLiteral("Name")).asString());
    sale->fieldByName(QStringLiteral("Gjong")).setAsString(QStringLiteral("매출"));
    sale->fieldByName(QStringLiteral("Su")).setAsFloat(1);
    form(q);
}

void TFrmCustomer::Private::btnDayInClick()
{
    if (!m_strip->dayTicketButton()->isEnabled())
        return;
    run([this] {
        if (const auto &form = deskDialogs().dayTicket)
            form(q);
    });
}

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

void TFrmCustomer::Private::BringToTop()
{
    // In front of the other windows without staying there: the program's main window first,
    // then this screen above it.
    if (QWidget *main = q->parentWidget() ? q->parentWidget()->window() : nullptr)
        main->raise();
    q->raise();
    q->activateWindow();
}

namespace {
const int kDefaultVisitWidth = 300;
} // namespace

namespace {
// The grids whose layouts are kept, with their sections of "Vantorel.ini"; the visit grid keeps
// only its width.
QList<std::pair<DbGrid *, const char *>> gridSections(DbGrid *members, const CustomerHistoryTabs *h)
{
    return {{members, "CUST"},           {h->registGrid(), "PROREG"}, {h->salesGrid(), "SALES"},
            {h->couponGrid(), "COUPONE"}, {h->ticketGrid(), "TICKET"}, {h->lockerGrid(), "LOCKER"}};
}
} // namespace

void TFrmCustomer::Private::LoadGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &[g, section] : gridSections(DBGridCust, m_history)) {
        g->restoreLayout(ini, QString::fromLatin1(section));
        g->viewport()->update();
    }
    QCheckBox *chkCounts = m_strip->countsCheck();
    const QSignalBlocker quiet(chkCounts);
    chkCounts->setChecked(ini.readBool(QStringLiteral("Cnt"), QStringLiteral("0"), true));
    int width = ini.readInteger(QStringLiteral("VWidth"), QStringLiteral("0"), kDefaultVisitWidth);
    m_history->setVisitGridWidth(width <= 5 ? kDefaultVisitWidth : width);
}

void TFrmCustomer::Private::SaveGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &[g, section] : gridSections(DBGridCust, m_history))
        g->saveLayout(ini, QString::fromLatin1(section));
    ini.writeBool(QStringLiteral("Cnt"), QStringLiteral("0"), m_strip->countsCheck()->isChecked());
    ini.writeInteger(QStringLiteral("VWidth"), QStringLiteral("0"), m_history->visitGridWidth());
}

void TFrmCustomer::Private::FormResize()
{
    m_history->setFixedHeight(std::max(0, pgClient->height() - 415));
    m_history->keepVisitGridWidth();
    m_strip->ShowBanners(SalerInfo.FSangho, q->width());
}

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
    return true;
}

bool TFrmCustomer::Private::DBGridCustKeyPress(QKeyEvent *e)
{
    // Enter belongs to the check-in; it never reaches the dialog's default button.
    switch (Wedge::keyPress(KeyIn, e->key(), e->text())) {
    case Wedge::Action::Digit:
        return false;
    case Wedge::Action::LookUp: {
        const QString typed = KeyIn;
        KeyIn.clear(); // used up, whatever the look-up brings
        run([this, typed] { lookUpTypedNumber(typed); });
        return true;
    }
    case Wedge::Action::CheckInCurrent:
        if (m_strip->visitButton()->isEnabled())
            btnVisitClick();
        return true;
    case Wedge::Action::None:
        break;
    }
    return false;
}

void TFrmCustomer::Private::lookUpTypedNumber(const QString &typed)
{
    const QString number = Wedge::number(typed);
    if (FindMemberByNumber(*Dm->DbGomast, number)) {
        checkIn();
    } else if (m_strip->newButton()->isEnabled() && !number.isEmpty()) {
        if (yes(QStringLiteral("등록되어 있지  않은 번호입니다.\r\r신규로 등록할 까요?..")))
            AppendMemberWithNumber(number);
    } else {
        Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
    }
}

void TFrmCustomer::Private::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_strip->stopBanners();
    SaveGridLayouts();
}

void TFrmCustomer::Private::btnFindClick()
{
    run([this] {
        TFrmGoFind dlg(q);
        Dlg::execModal(&dlg);
    });
}

void TFrmCustomer::Private::editRegistRow()
{
    // The enrolment dialog saves the row and the member's totals, or drops the row.
    if (const auto &form = deskDialogs().changeEnrolment)
        form(q);
}

void TFrmCustomer::Private::editCouponeRow()
{
    const auto &form = deskDialogs().couponSale;
    if (!form)
        return;
    Table *sale = Dm->DbInout3;
    sale->edit(); // the row as stored now
    const PendingRowGuard pending(*sale);
    QString saleDate = sale->fieldByName(QStringLiteral("GDate")).asString();
    QString expireDate = sale->fieldByName(QStringLiteral("ExpireDate")).asString();
    if (form(q, saleDate, expireDate)) {
        const RowValues changed = PendingRowValues(*sale);
        SaveEditedCouponSale(Dm->Database, changed, StrRemoveAll(saleDate, QStringLiteral(" ")),
                             StrRemoveAll(expireDate, QStringLiteral(" ")), Clock::currentDateTime().time());
        ShowSavedRow(*sale, changed.row);
        Dm->DbGomast->refresh(); // the member's totals as saved
    }
}

void TFrmCustomer::Private::MenuLockDeleteClick()
{
    run([&] {
        Table *members = Dm->DbGomast;
        if (!members->hasRow())
            return;
        if (!Lockers::ClearMemberLockerNumber(Dm->Database, members->bookmark()))
            Dlg::showMessage(QString::fromUtf8(Lockers::kCannotClearText));
        else
            members->refresh();
    });
}
