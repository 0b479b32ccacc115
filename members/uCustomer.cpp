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

using namespace CustomerScreen;

// ---------------------------------------------------------------------------------------------
// Creation and layout

TFrmCustomer::TFrmCustomer(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint),
      d(std::make_unique<Private>(this))
{
    setObjectName(QStringLiteral("FrmCustomer"));
    setWindowTitle(QStringLiteral("회원관리"));
    d->buildLayout();
    d->LoadGridLayouts();
    auto *deviceLog = new MemoDeviceLog(d->m_details->log());
    d->ReaderInfo = new TReaderInfo(this, deviceLog, Dm->Database);
    d->ReaderInfo->OnReadDataEvent = [this](QObject *s, const QString &card) { ReaderReadData(s, card); };
    d->Seeid = new TSeeid(this, deviceLog, Dm->Database);
    d->Seeid->OnReadDataEvent = [this](QObject *s, const QDateTime &t, const QString &tel, const QString &id) {
        SeeidReadData(s, t, tel, id);
    };
    ApplyRights();
}

TFrmCustomer::~TFrmCustomer() = default; // the device objects go with the screen and close their ports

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

// ---------------------------------------------------------------------------------------------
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

DbGrid *TFrmCustomer::Private::focusedGrid() const
{
    QWidget *w = q->focusWidget();
    for (DbGrid *g : q->grids())
        if (w && (w == g || g->isAncestorOf(w)))
            return g;
    return nullptr;
}

QAction *TFrmCustomer::menuAction(const QString &name) const { return d->PopupMenu->findChild<QAction *>(name); }

// ---------------------------------------------------------------------------------------------

void ShowCustomerScreen(QWidget *owner)
{
    TFrmCustomer screen(owner);
    Dlg::execModal(&screen);
}
