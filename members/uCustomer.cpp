#include "members/uCustomer.h"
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

const int kTopStripHeight = 57;
const int kDetailPanelWidth = 504;

QString hintText(const char16_t *hint) { return Dlg::displayText(QString::fromUtf16(hint)); }

DbGrid *historyGrid(const QString &name, DataSet *ds, QWidget *parent)
{
    auto *g = new DbGrid(parent);
    g->setObjectName(name);
    g->setDataSet(ds);
    QPalette p = g->palette();
    p.setColor(QPalette::Highlight, QColor(0xcc, 0xe4, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    g->setPalette(p);
    return g;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and layout

TFrmCustomer::TFrmCustomer(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmCustomer"));
    setWindowTitle(QStringLiteral("회원관리"));
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    buildLayout();

    KeyIn.clear();
    LoadGridLayouts();
    ReaderInfo = new TReaderInfo(this, Log, Dm->Database);
    ReaderInfo->OnReadDataEvent = [this](QObject *s, const QString &card) { ReaderReadData(s, card); };
    LastCidGono.clear();
    Seeid = new TSeeid(this, Log, Dm->Database);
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
    tabCustInfo = new QWidget;
    tabCustInfo->setObjectName(QStringLiteral("tabCustInfo"));
    pgClient->addTab(tabCustInfo, QStringLiteral("회원정보 "));
    tabManLocker = buildLockerTab(true);
    pgClient->addTab(tabManLocker, QStringLiteral("남성 라카 관리 "));
    tabWomanLoacker = buildLockerTab(false);
    pgClient->addTab(tabWomanLoacker, QStringLiteral("여성 라카 관리 "));

    DBGridCust = historyGrid(QStringLiteral("DBGridCust"), Dm->DbGomast, tabCustInfo);
    m_custColors = new MemberRowDelegate(DBGridCust->dataModel(),
                                         {QStringLiteral("Gubun"), QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                                          QStringLiteral("Jancount")},
                                         DBGridCust);
    DBGridCust->setItemDelegate(m_custColors);
    DBGridCust->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu = new QMenu(this);
    auto action = [this](const char *name, const char16_t *caption, void (TFrmCustomer::*slot)()) {
        QAction *a = PopupMenu->addAction(QString::fromUtf16(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    SortGono = action("SortGono", u"회원번호로 정렬", &TFrmCustomer::SortGonoClick);
    SortName = action("SortName", u"회원성명으로 정렬", &TFrmCustomer::SortNameClick);
    PopupMenu->addSeparator();
    MenuSms = action("MenuSms", u"문자 보내기", &TFrmCustomer::MenuSmsClick);
    MenuLockDelete = action("MenuLockDelete", u"라카 번호 삭제", &TFrmCustomer::MenuLockDeleteClick);
    MenuFindCidTel = action("MenuFindCidTel", u"마지막 걸려온 전화번호 고객으로 이동", &TFrmCustomer::MenuFindCidTelClick);
    connect(DBGridCust, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(DBGridCust->viewport()->mapToGlobal(p)); });

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(2);
    middle->addWidget(DBGridCust, 1);
    middle->addWidget(buildDetailPanel());

    auto *info = new QVBoxLayout(tabCustInfo);
    info->setContentsMargins(2, 2, 2, 2);
    info->setSpacing(2);
    info->addWidget(buildTopStrip());
    info->addLayout(middle, 1);
    info->addWidget(buildBottomPanel());

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(pgClient);

    for (DbGrid *g : grids())
        g->installEventFilter(this);
    connect(Dm->DbGomast, &DataSet::currentChanged, this, &TFrmCustomer::DsimgViewDataChange);
    connect(Dm->DbGomast, &DataSet::afterPost, this, &TFrmCustomer::DsimgViewDataChange);
    connect(Dm->DbGomast, &DataSet::afterCancel, this, &TFrmCustomer::DsimgViewDataChange);
    DsimgViewDataChange();
}

QWidget *TFrmCustomer::buildTopStrip()
{
    pnlTopStrip = new QFrame(tabCustInfo);
    pnlTopStrip->setObjectName(QStringLiteral("AutoPanel1"));
    pnlTopStrip->setFrameShape(QFrame::StyledPanel);
    pnlTopStrip->setFixedHeight(kTopStripHeight);

    auto *counts = new QGridLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setVerticalSpacing(0);
    auto countRow = [&](int row, const char16_t *caption, const char *name) {
        counts->addWidget(new QLabel(QString::fromUtf16(caption), pnlTopStrip), row, 0);
        auto *v = new QLabel(QStringLiteral("0"), pnlTopStrip);
        v->setObjectName(QString::fromLatin1(name));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(70);
        counts->addWidget(v, row, 1);
        return v;
    };
    dspTotalCnt = countRow(0, u"총 고객수 : ", "dspTotalCnt");
    dspProCnt = countRow(1, u"기간 인원 : ", "dspProCnt");
    dspCouponeCnt = countRow(2, u"쿠폰 인원 : ", "dspCouponeCnt");

    chkCounts = new QCheckBox(QStringLiteral("인원"), pnlTopStrip);
    chkCounts->setObjectName(QStringLiteral("CheckBox1"));
    chkCounts->setFocusPolicy(Qt::NoFocus);
    connect(chkCounts, &QCheckBox::toggled, this, &TFrmCustomer::chkCountsClick);

    auto banner = [this](const char *name, const char16_t *text) {
        auto *b = new QLabel(QString::fromUtf16(text), pnlTopStrip);
        b->setObjectName(QString::fromLatin1(name));
        b->setAlignment(Qt::AlignCenter);
        b->setFixedSize(88, 44);
        b->setCursor(Qt::PointingHandCursor);
        b->setStyleSheet(QStringLiteral("QLabel { background: #2f6fb0; color: white; border: 1px solid #1d4a78; }"));
        b->setVisible(false);
        b->setEnabled(false);
        b->installEventFilter(this);
        return b;
    };
    banner1 = banner("banner1", u"공지 1");
    banner2 = banner("banner2", u"공지 2");
    banner3 = banner("banner3", u"공지 3");
    m_bannerTimer = new QTimer(this);
    m_bannerTimer->setInterval(700);
    connect(m_bannerTimer, &QTimer::timeout, this, [this] {
        static const QString on = QStringLiteral("QLabel { background: #2f6fb0; color: white; border: 1px solid #1d4a78; }");
        static const QString off = QStringLiteral("QLabel { background: #e8762c; color: white; border: 1px solid #a14d14; }");
        const bool first = banner1->styleSheet() == on;
        for (QLabel *b : {banner1, banner2, banner3})
            b->setStyleSheet(first ? off : on);
    });

    btnInput = commandButton(QStringLiteral("btnInput"), QStringLiteral("신규"), pnlTopStrip);
    btnInput->setToolTip(hintText(u"회원을 신규로 등록합니다.\r\n단축키 : INSERT"));
    btnEdit = commandButton(QStringLiteral("btnEdit"), QStringLiteral("수정"), pnlTopStrip);
    btnEdit->setToolTip(hintText(u"선택한 회원 또는 프로그램 등록 내용 정보를 수정합니다."));
    btnDelete = commandButton(QStringLiteral("btnDelete"), QStringLiteral("삭제"), pnlTopStrip);
    btnDelete->setToolTip(hintText(u"선택된 회원, 방문내역,  프로그램 등록 내역, 상품 판매 내역, 쿠폰 판매 내역, "
                                   u"입장권 판매 내역을  삭제합니다.\r\n단축키 : DELETE "));
    btnFind = commandButton(QStringLiteral("btnFind"), QStringLiteral("찾기"), pnlTopStrip);
    btnFind->setToolTip(hintText(u"회원을 찾습니다.\r\n단축키 : SPACE BAR"));
    btnInPay = commandButton(QStringLiteral("btnInPay"), QStringLiteral("입금5"), pnlTopStrip);
    btnInPay->setToolTip(hintText(u"선택한 회원의 미수금을 입금 처리합니다.\r\n단축키 : F5"));
    btnRegistry = commandButton(QStringLiteral("btnRegistry"), QStringLiteral("등록3"), pnlTopStrip);
    btnRegistry->setToolTip(hintText(u"선택한 회원에게 프로그램을  등록합니다.\r\n단축키 : F3"));
    btnClose = commandButton(QStringLiteral("btnClose"), QStringLiteral("닫기"), pnlTopStrip);
    btnClose->setToolTip(hintText(u"화면을 닫습니다.\r\n단축키:ESC"));
    btnVisit = commandButton(QStringLiteral("btnVisit"), QStringLiteral("방문"), pnlTopStrip);
    btnVisit->setToolTip(hintText(u"선택한 회원을 방문처리합니다.\r\n단축키 : ENTER"));
    btnSales = commandButton(QStringLiteral("btnSales"), QStringLiteral("판매4"), pnlTopStrip);
    btnSales->setToolTip(hintText(u"선택된 회원에게 상품을 판매합니다.\r\n단축키 : F4"));
    btnDayin = commandButton(QStringLiteral("btnDayin"), QStringLiteral("티켓2"), pnlTopStrip);
    btnDayin->setToolTip(hintText(u"일일 입장권을 판매합니다.\r\n단축키 : F2"));

    connect(btnInput, &QPushButton::clicked, this, &TFrmCustomer::btnInPutClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmCustomer::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmCustomer::btnDeleteClick);
    connect(btnFind, &QPushButton::clicked, this, &TFrmCustomer::btnFindClick);
    connect(btnInPay, &QPushButton::clicked, this, &TFrmCustomer::btnInPayClick);
    connect(btnRegistry, &QPushButton::clicked, this, &TFrmCustomer::btnRegistryClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmCustomer::btnCloseClick);
    connect(btnVisit, &QPushButton::clicked, this, &TFrmCustomer::btnVisitClick);
    connect(btnSales, &QPushButton::clicked, this, &TFrmCustomer::btnSalesClick);
    connect(btnDayin, &QPushButton::clicked, this, &TFrmCustomer::btnDayInClick);

    auto *row = new QHBoxLayout(pnlTopStrip);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(3);
    row->addLayout(counts);
    row->addSpacing(10);
    row->addWidget(chkCounts);
    row->addSpacing(8);
    for (QLabel *b : {banner1, banner2, banner3})
        row->addWidget(b);
    row->addStretch(1);
    for (QPushButton *b : {btnVisit, btnRegistry, btnSales, btnInPay, btnDayin, btnInput, btnEdit, btnDelete, btnFind,
                           btnClose}) {
        b->setFixedSize(62, 46);
        row->addWidget(b);
    }
    return pnlTopStrip;
}

QWidget *TFrmCustomer::buildDetailPanel()
{
    pnlDetail = new QFrame(tabCustInfo);
    pnlDetail->setObjectName(QStringLiteral("AutoPanel6"));
    pnlDetail->setFrameShape(QFrame::StyledPanel);
    pnlDetail->setFixedWidth(kDetailPanelWidth);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto value = [this](const QString &field) {
        auto *t = new DbText(pnlDetail);
        t->setObjectName(QStringLiteral("DBText") + field);
        t->setField(Dm->DbGomast, field);
        t->setMinimumHeight(20);
        t->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #9a9a9a; padding: 0 3px; }"));
        detailFields.insert(field, t);
        return t;
    };
    auto label = [this](const QString &caption) {
        auto *l = new QLabel(caption, pnlDetail);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto pair = [&](int row, int col, const char16_t *caption, const char *field) {
        QLabel *l = label(QString::fromUtf16(caption));
        fields->addWidget(l, row, col * 2);
        fields->addWidget(value(QString::fromLatin1(field)), row, col * 2 + 1);
        return l;
    };
    lblName = pair(0, 0, u"성 명", "Name");
    lblName->setObjectName(QStringLiteral("Label42"));
    lblName->setCursor(Qt::PointingHandCursor);
    lblName->installEventFilter(this);
    pair(0, 1, u"생 일", "yBirthDay");
    pair(1, 0, u"구 분", "Gubun");
    pair(1, 1, u"라 카", "RacaNo");
    pair(2, 0, u"전 화", "Tel1");
    pair(2, 1, u"휴대폰", "HandPhone");
    pair(3, 0, u"매 출", "OutPay");
    pair(3, 1, u"담 당", "DamdangName");
    pair(4, 0, u"미 수", "MiPay");
    pair(4, 1, u"적립금", "BonusJanPay");
    fields->addWidget(label(QStringLiteral("주 소")), 5, 0);
    fields->addWidget(value(QStringLiteral("Juso11")), 5, 1, 1, 3);
    fields->addWidget(value(QStringLiteral("Juso12")), 6, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("메 모")), 7, 0, Qt::AlignTop | Qt::AlignRight);
    memNote = new DbMemo(pnlDetail);
    memNote->setObjectName(QStringLiteral("DBMemo1"));
    memNote->setField(Dm->DbGomast, QStringLiteral("Memo"));
    memNote->setReadOnly(true);
    memNote->setFocusPolicy(Qt::NoFocus);
    memNote->setFixedHeight(44);
    fields->addWidget(memNote, 7, 1, 1, 3);
    pair(8, 0, u"방문횟수", "Incount");
    pair(8, 1, u"잔여횟수", "Jancount");
    pair(9, 0, u"쿠폰만료", "ExpireDate");
    pair(9, 1, u"기간시작", "StartDate");
    pair(10, 0, u"기간만료", "EndDate");
    pair(10, 1, u"의류대여", "Cloth");
    for (const char *number : {"OutPay", "MiPay", "BonusJanPay", "Incount", "Jancount"})
        detailFields.value(QString::fromLatin1(number))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *frame = new QFrame(pnlDetail);
    frame->setFixedSize(116, 136);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #808080; background: #f4f4f4; }"));
    imgPhoto = new QLabel(frame);
    imgPhoto->setObjectName(QStringLiteral("Image1"));
    imgPhoto->setGeometry(3, 3, 110, 130);
    imgPhoto->setScaledContents(true);
    imgPhoto->setStyleSheet(QStringLiteral("QLabel { background: white; border: none; }"));
    btnPhotoIn = commandButton(QStringLiteral("btnPhotoIn"), QStringLiteral("사진"), pnlDetail);
    btnCapture = commandButton(QStringLiteral("btnCapture"), QStringLiteral("캠"), pnlDetail);
    btnPhotoDel = commandButton(QStringLiteral("btnPhotoDel"), QStringLiteral("삭제"), pnlDetail);
    btnCloth = commandButton(QStringLiteral("btnCloth"), QStringLiteral("대/반"), pnlDetail);
    connect(btnPhotoIn, &QPushButton::clicked, this, &TFrmCustomer::btnPhotoInClick);
    connect(btnCapture, &QPushButton::clicked, this, &TFrmCustomer::btnCaptureClick);
    connect(btnPhotoDel, &QPushButton::clicked, this, &TFrmCustomer::btnPhotoDelClick);
    connect(btnCloth, &QPushButton::clicked, this, &TFrmCustomer::btnClothClick);
    auto *photoButtons = new QGridLayout;
    photoButtons->setSpacing(2);
    photoButtons->addWidget(btnPhotoIn, 0, 0);
    photoButtons->addWidget(btnCapture, 0, 1);
    photoButtons->addWidget(btnPhotoDel, 1, 0);
    photoButtons->addWidget(btnCloth, 1, 1);
    auto *photo = new QVBoxLayout;
    photo->setSpacing(3);
    photo->addWidget(frame);
    photo->addLayout(photoButtons);
    photo->addStretch(1);

    Log = new QPlainTextEdit(pnlDetail);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setFocusPolicy(Qt::NoFocus);
    Log->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    Log->setVisible(false);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addLayout(fields, 1);
    top->addLayout(photo);
    auto *panel = new QVBoxLayout(pnlDetail);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addLayout(top);
    panel->addWidget(Log, 1);
    panel->addStretch(0);
    return pnlDetail;
}

QWidget *TFrmCustomer::buildBottomPanel()
{
    pnBottom = new QFrame(tabCustInfo);
    pnBottom->setObjectName(QStringLiteral("pnBottom"));
    splitterBottom = new QSplitter(Qt::Horizontal, pnBottom);
    splitterBottom->setChildrenCollapsible(false);
    DBGridVisit = historyGrid(QStringLiteral("DBGridVisit"), Dm->DbVisit, splitterBottom);
    DBGridVisit->setMinimumWidth(1);
    pgSalesInfo = new QTabWidget(splitterBottom);
    pgSalesInfo->setObjectName(QStringLiteral("pgSalesInfo"));
    pgSalesInfo->setFocusPolicy(Qt::NoFocus);
    auto tab = [this](const char *name, const char16_t *caption, const char *gridName, DataSet *ds, DbGrid *&grid) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        grid = historyGrid(QString::fromLatin1(gridName), ds, page);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        pgSalesInfo->addTab(page, QString::fromUtf16(caption));
        return page;
    };
    tabProgReg = tab("tabProgReg", u"프로그램 등록 현황  ", "DBGridRegist", Dm->DbRegistry, DBGridRegist);
    tabGoodsSales = tab("tabGoodsSales", u"상품 판매 내역  ", "DBGridSales", Dm->DbInout, DBGridSales);
    tabCouponSales = tab("tabCouponSales", u"쿠폰 판매 내역 ", "DBGridCoupone", Dm->DbInout3, DBGridCoupone);
    tabTicketSales = tab("tabTicketSales", u"입장권 판매 내역 ", "DBGridTicket", Dm->DbInout2, DBGridTicket);
    tabLockerUsed = tab("tabLockerUsed", u"라카 판매 내역 ", "DBGridLocker", Dm->DbRacaUsed, DBGridLocker);
    splitterBottom->addWidget(DBGridVisit);
    splitterBottom->addWidget(pgSalesInfo);
    splitterBottom->setStretchFactor(0, 0);
    splitterBottom->setStretchFactor(1, 1);
    connect(splitterBottom, &QSplitter::splitterMoved, this, [this](int pos, int) { m_visitWidth = pos; });
    auto *l = new QHBoxLayout(pnBottom);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(splitterBottom);
    return pnBottom;
}

QList<DbGrid *> TFrmCustomer::grids() const
{
    return {DBGridCust, DBGridRegist, DBGridVisit, DBGridSales, DBGridTicket, DBGridCoupone, DBGridLocker};
}

DbGrid *TFrmCustomer::focusedGrid() const
{
    QWidget *w = focusWidget();
    for (DbGrid *g : grids())
        if (w && (w == g || g->isAncestorOf(w)))
            return g;
    return nullptr;
}


// ---------------------------------------------------------------------------------------------

void ShowCustomerScreen(QWidget *owner)
{
    TFrmCustomer screen(owner);
    Dlg::execModal(&screen);
}
