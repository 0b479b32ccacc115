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
// Creation and layout

TFrmCustomer::TFrmCustomer(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCustomer"));
    setWindowTitle(QStringLiteral("회원관리"));
    buildLayout();

    KeyIn.clear();
    LoadGridLayouts();
    ReaderInfo = new TReaderInfo(this, m_details->log(), Dm->Database);
    ReaderInfo->OnReadDataEvent = [this](QObject *s, const QString &card) { ReaderReadData(s, card); };
    LastCidGono.clear();
    Seeid = new TSeeid(this, m_details->log(), Dm->Database);
    Seeid->OnReadDataEvent = [this](QObject *s, const QDateTime &t, const QString &tel, const QString &id) {
        SeeidReadData(s, t, tel, id);
    };
    ApplyRights();
}

TFrmCustomer::~TFrmCustomer() = default; // the device objects go with the screen and close their ports

void TFrmCustomer::buildLayout()
{
    QFont f = KorFont::font(QStringLiteral("굴림체"), 10);
    f.setPixelSize(13);
    setFont(f);
    resize(1012, 739);
    setMinimumWidth(130);

    pgClient = new QTabWidget(this);
    pgClient->setObjectName(QStringLiteral("pgClient"));
    pgClient->setFocusPolicy(Qt::NoFocus);
    auto *tabCustInfo = new QWidget;
    tabCustInfo->setObjectName(QStringLiteral("tabCustInfo"));
    pgClient->addTab(tabCustInfo, QStringLiteral("회원정보 "));
    for (bool man : {true, false}) {
        auto *tab = new LockerBoardTab(man, pgClient);
        connect(tab, &LockerBoardTab::lockersChanged, this, &TFrmCustomer::ApplyRights);
        connect(tab, &LockerBoardTab::custInfoRequested, this, [this] { pgClient->setCurrentIndex(0); });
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

    PopupMenu = new QMenu(this);
    auto action = [this](const char *name, const char16_t *caption, void (TFrmCustomer::*slot)()) {
        QAction *a = PopupMenu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    action("SortGono", u"회원번호로 정렬", &TFrmCustomer::SortGonoClick);
    action("SortName", u"회원성명으로 정렬", &TFrmCustomer::SortNameClick);
    PopupMenu->addSeparator();
    action("MenuSms", u"문자 보내기", &TFrmCustomer::MenuSmsClick);
    action("MenuLockDelete", u"라카 번호 삭제", &TFrmCustomer::MenuLockDeleteClick);
    action("MenuFindCidTel", u"마지막 걸려온 전화번호 고객으로 이동", &TFrmCustomer::MenuFindCidTelClick);
    connect(DBGridCust, &QWidget::customContextMenuRequested, this,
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
    connect(m_strip->newButton(), &QPushButton::clicked, this, &TFrmCustomer::btnInPutClick);
    connect(m_strip->editButton(), &QPushButton::clicked, this, &TFrmCustomer::btnEditClick);
    connect(m_strip->deleteButton(), &QPushButton::clicked, this, &TFrmCustomer::btnDeleteClick);
    connect(m_strip->findButton(), &QPushButton::clicked, this, &TFrmCustomer::btnFindClick);
    connect(m_strip->payButton(), &QPushButton::clicked, this, &TFrmCustomer::btnInPayClick);
    connect(m_strip->registryButton(), &QPushButton::clicked, this, &TFrmCustomer::btnRegistryClick);
    connect(m_strip->closeButton(), &QPushButton::clicked, this, &TFrmCustomer::btnCloseClick);
    connect(m_strip->visitButton(), &QPushButton::clicked, this, &TFrmCustomer::btnVisitClick);
    connect(m_strip->salesButton(), &QPushButton::clicked, this, &TFrmCustomer::btnSalesClick);
    connect(m_strip->dayTicketButton(), &QPushButton::clicked, this, &TFrmCustomer::btnDayInClick);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pgClient);

    for (DbGrid *g : grids())
        g->installEventFilter(this);
}

QList<DbGrid *> TFrmCustomer::grids() const
{
    return {DBGridCust,           m_history->registGrid(), m_history->visitGrid(), m_history->salesGrid(),
            m_history->ticketGrid(), m_history->couponGrid(), m_history->lockerGrid()};
}

DbGrid *TFrmCustomer::focusedGrid() const
{
    QWidget *w = focusWidget();
    for (DbGrid *g : grids())
        if (w && (w == g || g->isAncestorOf(w)))
            return g;
    return nullptr;
}

QAction *TFrmCustomer::menuAction(const QString &name) const { return PopupMenu->findChild<QAction *>(name); }

// ---------------------------------------------------------------------------------------------

void ShowCustomerScreen(QWidget *owner)
{
    TFrmCustomer screen(owner);
    Dlg::execModal(&screen);
}
