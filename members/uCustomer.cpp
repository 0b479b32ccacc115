#include "uCustomer.h"
#include "common/AppPaths.h"
#include "Clock.h"
#include "CommonUtils.h"
#include "CouponEdit.h"
#include "CustomerRights.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "DbControls.h"
#include "DeskActions.h"
#include "Dialogs.h"
#include "FormatFloat.h"
#include "IniFile.h"
#include "InputQuery.h"
#include "KorFont.h"
#include "MemberCounts.h"
#include "MemberDelete.h"
#include "MemberPhoto.h"
#include "MemberRowColor.h"
#include "StringUtils.h"
#include "mUrlLabel.h"
#include "uDm.h"
#include "uGloval.h"
#include "uGoFind.h"
#include "uGoInput.h"
#include "uLogIn.h"
#include "uProRegistry.h"
#include "uReader.h"
#include "uRegistry2.h"
#include "uVisit.h"
#include "uVisit2.h"
#include "uSeeId.h"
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

namespace {

const int kTopStripHeight = 57;
const int kDetailPanelWidth = 504;
const int kDefaultVisitWidth = 300;

// The dealer whose notices the banners show, and the site they open; settings of "Vantorel.ini".
const QString kDealerSection = QStringLiteral("DEALER");
QString dealerBrandName()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("BrandName"), QStringLiteral("펠람시스템"));
}
QString dealerNoticeSite()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("NoticeSite"),
                                           QStringLiteral("http://www.pelamsystem.example"));
}


bool yes(const QString &question)
{
    return Dlg::messageDlg(question, Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) == Dlg::mrYes;
}

QString hintText(const char16_t *hint) { return Dlg::displayText(QString::fromUtf16(hint)); }

// Buttons of the screen never take the focus: the focused grid decides what edit and delete act on.
QPushButton *commandButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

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

QString countText(int n) { return FormatFloat(QStringLiteral("###,0"), n); }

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
    AutoPanel1 = new QFrame(tabCustInfo);
    AutoPanel1->setObjectName(QStringLiteral("AutoPanel1"));
    AutoPanel1->setFrameShape(QFrame::StyledPanel);
    AutoPanel1->setFixedHeight(kTopStripHeight);

    auto *counts = new QGridLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setVerticalSpacing(0);
    auto countRow = [&](int row, const char16_t *caption, const char *name) {
        counts->addWidget(new QLabel(QString::fromUtf16(caption), AutoPanel1), row, 0);
        auto *v = new QLabel(QStringLiteral("0"), AutoPanel1);
        v->setObjectName(QString::fromLatin1(name));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(70);
        counts->addWidget(v, row, 1);
        return v;
    };
    dspTotalCnt = countRow(0, u"총 고객수 : ", "dspTotalCnt");
    dspProCnt = countRow(1, u"기간 인원 : ", "dspProCnt");
    dspCouponeCnt = countRow(2, u"쿠폰 인원 : ", "dspCouponeCnt");

    CheckBox1 = new QCheckBox(QStringLiteral("인원"), AutoPanel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFocusPolicy(Qt::NoFocus);
    connect(CheckBox1, &QCheckBox::toggled, this, &TFrmCustomer::CheckBox1Click);

    auto banner = [this](const char *name, const char16_t *text) {
        auto *b = new QLabel(QString::fromUtf16(text), AutoPanel1);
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

    btnInput = commandButton(QStringLiteral("btnInput"), QStringLiteral("신규"), AutoPanel1);
    btnInput->setToolTip(hintText(u"회원을 신규로 등록합니다.\r\n단축키 : INSERT"));
    btnEdit = commandButton(QStringLiteral("btnEdit"), QStringLiteral("수정"), AutoPanel1);
    btnEdit->setToolTip(hintText(u"선택한 회원 또는 프로그램 등록 내용 정보를 수정합니다."));
    btnDelete = commandButton(QStringLiteral("btnDelete"), QStringLiteral("삭제"), AutoPanel1);
    btnDelete->setToolTip(hintText(u"선택된 회원, 방문내역,  프로그램 등록 내역, 상품 판매 내역, 쿠폰 판매 내역, "
                                   u"입장권 판매 내역을  삭제합니다.\r\n단축키 : DELETE "));
    btnFind = commandButton(QStringLiteral("btnFind"), QStringLiteral("찾기"), AutoPanel1);
    btnFind->setToolTip(hintText(u"회원을 찾습니다.\r\n단축키 : SPACE BAR"));
    btnInPay = commandButton(QStringLiteral("btnInPay"), QStringLiteral("입금5"), AutoPanel1);
    btnInPay->setToolTip(hintText(u"선택한 회원의 미수금을 입금 처리합니다.\r\n단축키 : F5"));
    btnRegistry = commandButton(QStringLiteral("btnRegistry"), QStringLiteral("등록3"), AutoPanel1);
    btnRegistry->setToolTip(hintText(u"선택한 회원에게 프로그램을  등록합니다.\r\n단축키 : F3"));
    btnClose = commandButton(QStringLiteral("btnClose"), QStringLiteral("닫기"), AutoPanel1);
    btnClose->setToolTip(hintText(u"화면을 닫습니다.\r\n단축키:ESC"));
    btnVisit = commandButton(QStringLiteral("btnVisit"), QStringLiteral("방문"), AutoPanel1);
    btnVisit->setToolTip(hintText(u"선택한 회원을 방문처리합니다.\r\n단축키 : ENTER"));
    btnSales = commandButton(QStringLiteral("btnSales"), QStringLiteral("판매4"), AutoPanel1);
    btnSales->setToolTip(hintText(u"선택된 회원에게 상품을 판매합니다.\r\n단축키 : F4"));
    btnDayin = commandButton(QStringLiteral("btnDayin"), QStringLiteral("티켓2"), AutoPanel1);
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

    auto *row = new QHBoxLayout(AutoPanel1);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(3);
    row->addLayout(counts);
    row->addSpacing(10);
    row->addWidget(CheckBox1);
    row->addSpacing(8);
    for (QLabel *b : {banner1, banner2, banner3})
        row->addWidget(b);
    row->addStretch(1);
    for (QPushButton *b : {btnVisit, btnRegistry, btnSales, btnInPay, btnDayin, btnInput, btnEdit, btnDelete, btnFind,
                           btnClose}) {
        b->setFixedSize(62, 46);
        row->addWidget(b);
    }
    return AutoPanel1;
}

QWidget *TFrmCustomer::buildDetailPanel()
{
    AutoPanel6 = new QFrame(tabCustInfo);
    AutoPanel6->setObjectName(QStringLiteral("AutoPanel6"));
    AutoPanel6->setFrameShape(QFrame::StyledPanel);
    AutoPanel6->setFixedWidth(kDetailPanelWidth);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto value = [this](const QString &field) {
        auto *t = new DbText(AutoPanel6);
        t->setObjectName(QStringLiteral("DBText") + field);
        t->setField(Dm->DbGomast, field);
        t->setMinimumHeight(20);
        t->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #9a9a9a; padding: 0 3px; }"));
        detailFields.insert(field, t);
        return t;
    };
    auto label = [this](const QString &caption) {
        auto *l = new QLabel(caption, AutoPanel6);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto pair = [&](int row, int col, const char16_t *caption, const char *field) {
        QLabel *l = label(QString::fromUtf16(caption));
        fields->addWidget(l, row, col * 2);
        fields->addWidget(value(QString::fromLatin1(field)), row, col * 2 + 1);
        return l;
    };
    Label42 = pair(0, 0, u"성 명", "Name");
    Label42->setObjectName(QStringLiteral("Label42"));
    Label42->setCursor(Qt::PointingHandCursor);
    Label42->installEventFilter(this);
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
    DBMemo1 = new DbMemo(AutoPanel6);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setField(Dm->DbGomast, QStringLiteral("Memo"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setFocusPolicy(Qt::NoFocus);
    DBMemo1->setFixedHeight(44);
    fields->addWidget(DBMemo1, 7, 1, 1, 3);
    pair(8, 0, u"방문횟수", "Incount");
    pair(8, 1, u"잔여횟수", "Jancount");
    pair(9, 0, u"쿠폰만료", "ExpireDate");
    pair(9, 1, u"기간시작", "StartDate");
    pair(10, 0, u"기간만료", "EndDate");
    pair(10, 1, u"의류대여", "Cloth");
    for (const char *number : {"OutPay", "MiPay", "BonusJanPay", "Incount", "Jancount"})
        detailFields.value(QString::fromLatin1(number))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *frame = new QFrame(AutoPanel6);
    frame->setFixedSize(116, 136);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #808080; background: #f4f4f4; }"));
    Image1 = new QLabel(frame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(3, 3, 110, 130);
    Image1->setScaledContents(true);
    Image1->setStyleSheet(QStringLiteral("QLabel { background: white; border: none; }"));
    btnPhotoIn = commandButton(QStringLiteral("btnPhotoIn"), QStringLiteral("사진"), AutoPanel6);
    btnCapture = commandButton(QStringLiteral("btnCapture"), QStringLiteral("캠"), AutoPanel6);
    btnPhotoDel = commandButton(QStringLiteral("btnPhotoDel"), QStringLiteral("삭제"), AutoPanel6);
    btnCloth = commandButton(QStringLiteral("btnCloth"), QStringLiteral("대/반"), AutoPanel6);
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

    Log = new QPlainTextEdit(AutoPanel6);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setFocusPolicy(Qt::NoFocus);
    Log->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    Log->setVisible(false);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addLayout(fields, 1);
    top->addLayout(photo);
    auto *panel = new QVBoxLayout(AutoPanel6);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addLayout(top);
    panel->addWidget(Log, 1);
    panel->addStretch(0);
    return AutoPanel6;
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

QWidget *TFrmCustomer::buildLockerTab(bool man)
{
    const QString x = man ? QStringLiteral("Man") : QStringLiteral("Woman");
    auto *page = new QWidget;
    page->setObjectName(man ? QStringLiteral("tabManLocker") : QStringLiteral("tabWomanLoacker"));
    auto button = [&](const char *stem, const char16_t *caption) {
        return commandButton(QString::fromLatin1(stem) + x, QString::fromUtf16(caption), page);
    };
    QPushButton *create = button("btnCreateLocker", u"라카 생성");
    QPushButton *init = button("btnInitLocker", u"초기화");
    QPushButton *close = button("btnViewCustInfo", u"닫기");
    QPushButton *view = button("btnViewLocker", u"보기");
    QPushButton *left = button("btnViewLeft", u"<<-- 보기");
    QPushButton *right = button("btnViewRight", u"보기-->>");
    auto *board = new QTableWidget(27, 10, page);
    board->setObjectName(x + QStringLiteral("Grid"));
    board->horizontalHeader()->setVisible(false);
    board->verticalHeader()->setVisible(false);
    board->setEditTriggers(QAbstractItemView::NoEditTriggers);
    board->setWordWrap(true);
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
    return page;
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
// Activation, rights, counts, layouts

void TFrmCustomer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFrmCustomer::FormShow() {}

void TFrmCustomer::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmCustomer::FormActivate()
{
    if (m_activating || m_closed)
        return;
    m_activating = true;
    run([this] {
        if (!isMaximized())
            showMaximized();
        // A created locker board starts on its first page.
        if (Dm->Database.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca)")).toBool()) {
            DspManRacaCnt = 0;
            ShowManLockers(DspManRacaCnt);
        }
        if (Dm->Database.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca1)")).toBool()) {
            DspWomanRacaCnt = 0;
            ShowWomanLockers(DspWomanRacaCnt);
        }
        pgClient->setCurrentIndex(0);
        DBGridCust->setFocus();
        ApplyRights();
        ShowMemberCounts();
    });
    m_activating = false;
}

void TFrmCustomer::ApplyRights()
{
    CustomerRights::ScreenState state;
    if (Dm && Dm->isOpen()) {
        state.manLockersExist = Dm->Database.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca)")).toBool();
        state.womanLockersExist = Dm->Database.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Raca1)")).toBool();
    }
    const auto states = CustomerRights::controlStates(CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)), state);
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (auto *w = findChild<QWidget *>(it.key()))
            w->setEnabled(it.value());
        else if (auto *a = findChild<QAction *>(it.key()))
            a->setEnabled(it.value());
    }
}

void TFrmCustomer::ShowMemberCounts()
{
    const MemberCounts c = CountMembers(Dm->Database, DateToYmd(Clock::today()), CheckBox1->isChecked());
    dspTotalCnt->setText(countText(c.total));
    dspProCnt->setText(c.period >= 0 ? countText(c.period) : QString());
    dspCouponeCnt->setText(c.coupon >= 0 ? countText(c.coupon) : QString());
}

void TFrmCustomer::CheckBox1Click()
{
    run([this] { ShowMemberCounts(); });
}

namespace {
struct GridSection { DbGrid *TFrmCustomer::*grid; const char *section; };
const GridSection kGridSections[] = {{&TFrmCustomer::DBGridCust, "CUST"},      {&TFrmCustomer::DBGridRegist, "PROREG"},
                                     {&TFrmCustomer::DBGridSales, "SALES"},    {&TFrmCustomer::DBGridCoupone, "COUPONE"},
                                     {&TFrmCustomer::DBGridTicket, "TICKET"}, {&TFrmCustomer::DBGridLocker, "LOCKER"}};
} // namespace

void TFrmCustomer::LoadGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &s : kGridSections) {
        DbGrid *g = this->*s.grid;
        g->restoreLayout(ini, QString::fromLatin1(s.section));
        g->viewport()->update();
    }
    const QSignalBlocker quiet(CheckBox1);
    CheckBox1->setChecked(ini.readBool(QStringLiteral("Cnt"), QStringLiteral("0"), true));
    int width = ini.readInteger(QStringLiteral("VWidth"), QStringLiteral("0"), kDefaultVisitWidth);
    setVisitGridWidth(width <= 5 ? kDefaultVisitWidth : width);
}

void TFrmCustomer::SaveGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &s : kGridSections)
        (this->*s.grid)->saveLayout(ini, QString::fromLatin1(s.section));
    ini.writeBool(QStringLiteral("Cnt"), QStringLiteral("0"), CheckBox1->isChecked());
    ini.writeInteger(QStringLiteral("VWidth"), QStringLiteral("0"), m_visitWidth);
}

void TFrmCustomer::setVisitGridWidth(int w)
{
    m_visitWidth = w;
    splitterBottom->setSizes({w, std::max(1, splitterBottom->width() - w)});
}

// ---------------------------------------------------------------------------------------------
// Size and banners

void TFrmCustomer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TFrmCustomer::FormResize()
{
    pnBottom->setFixedHeight(std::max(0, pgClient->height() - 415));
    // Keep the visit grid as wide as it was set; the history tabs take what is left.
    if (splitterBottom->sizes().value(0) != m_visitWidth)
        splitterBottom->setSizes({m_visitWidth, std::max(1, splitterBottom->width() - m_visitWidth)});
    ShowBanners(SalerInfo.FSangho);
}

void TFrmCustomer::ShowBanners(const QString &FirmName)
{
    const QString brand = dealerBrandName();
    if (brand.isEmpty() || FirmName != brand)
        return;
    const bool wide = width() >= 1024;
    for (QLabel *b : {banner1, banner2, banner3}) {
        b->setVisible(wide);
        b->setEnabled(wide);
    }
    if (wide && !m_bannerTimer->isActive())
        m_bannerTimer->start();
    else if (!wide)
        m_bannerTimer->stop();
}

bool TFrmCustomer::bannersAnimated() const { return m_bannerTimer->isActive(); }

void TFrmCustomer::openNotice(const QString &path)
{
    QString site = dealerNoticeSite();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // Only a web address leaves the program.
    const QUrl url = TmUrlLabel::openableUrl(site + path);
    if (url.isValid() && openUrl)
        openUrl(url);
}

void TFrmCustomer::banner1Click() { openNotice(QStringLiteral("/notice/notice_List3_02.asp")); }
void TFrmCustomer::banner2Click() { openNotice(QStringLiteral("/notice/notice_List3_04.asp")); }
void TFrmCustomer::banner3Click() { openNotice(QStringLiteral("/notice/notice_List3.asp")); }

void TFrmCustomer::Label42Click() { Log->setHidden(!Log->isHidden()); }

// ---------------------------------------------------------------------------------------------
// Keys

bool TFrmCustomer::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && grids().contains(qobject_cast<DbGrid *>(watched))) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (DBGridCustKeyDown(k) || DBGridCustKeyPress(k))
            return true;
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        auto *w = qobject_cast<QWidget *>(watched);
        if (m->button() == Qt::LeftButton && w && w->isEnabled() && w->rect().contains(m->position().toPoint())) {
            if (watched == Label42)
                Label42Click();
            else if (watched == banner1)
                banner1Click();
            else if (watched == banner2)
                banner2Click();
            else if (watched == banner3)
                banner3Click();
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool TFrmCustomer::DBGridCustKeyDown(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString name = CustomerRights::buttonForKey(e->key());
    if (name.isEmpty())
        return false;
    // A key stands for its button and acts only while that button may be used.
    if (auto *b = findChild<QPushButton *>(name); b && b->isEnabled())
        b->click();
    return true;
}

bool TFrmCustomer::DBGridCustKeyPress(QKeyEvent *e)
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
        if (btnVisit->isEnabled())
            btnVisitClick();
        return true;
    case Wedge::Action::None:
        break;
    }
    return false;
}

void TFrmCustomer::lookUpTypedNumber(const QString &typed)
{
    const QString number = Wedge::number(typed);
    if (FindMemberByNumber(number)) {
        checkIn();
    } else if (btnInput->isEnabled() && !number.isEmpty()) {
        if (yes(QStringLiteral("등록되어 있지  않은 번호입니다.\r\r신규로 등록할 까요?..")))
            AppendMemberWithNumber(number);
    } else {
        Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFrmCustomer::run(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &e) {
        Dlg::error(e.message());
    } catch (const DbAbort &) {
    } catch (const std::exception &e) {
        Dlg::error(QString::fromLocal8Bit(e.what()));
    }
}

void TFrmCustomer::btnCloseClick() { reject(); }

void TFrmCustomer::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmCustomer::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_bannerTimer->stop();
    SaveGridLayouts();
}

void TFrmCustomer::btnInPutClick()
{
    if (!btnInput->isEnabled())
        return;
    run([this] {
        QString name;
        if (!InputQuery(QStringLiteral("신규고객등록"), QStringLiteral("성명을 입력하세요"), name))
            return;
        Table *g = Dm->DbGomast;
        g->setIndexName(QStringLiteral("IName"));
        const bool exists = g->findKey({name});
        if (!exists || yes(QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?")))
            AppendNewMember(name);
        // The list stays in name order, the new member current.
        g->setIndexName(QStringLiteral("IName"));
        ShowMemberCounts();
    });
}

void TFrmCustomer::btnFindClick()
{
    run([this] {
        TFrmGoFind dlg(this);
        Dlg::execModal(&dlg);
    });
}

void TFrmCustomer::btnEditClick()
{
    if (!btnEdit->isEnabled())
        return;
    run([this] {
        DbGrid *g = focusedGrid();
        const bool limited = CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)) != CustomerRights::Level::Full;
        if (g == DBGridCust && Dm->DbGomast->hasRow()) {
            Dm->DbGomast->edit();
            ShowMemberEntry(this, limited);
            // The dialog saves or drops the row; nothing stays half edited after the command.
            if (Dm->DbGomast->state() == DataSet::dsEdit)
                Dm->DbGomast->cancel();
        } else if (g == DBGridRegist && Dm->DbRegistry->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                editRegistRow();
        } else if (g == DBGridCoupone && Dm->DbInout3->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                editCouponeRow();
        }
        ShowMemberCounts();
    });
}

void TFrmCustomer::editRegistRow()
{
    // The enrolment dialog saves the row and the member's totals, or drops the row.
    ChangeEnrolment(this);
}

void TFrmCustomer::editCouponeRow()
{
    Table *sale = Dm->DbInout3;
    const double oldAmount = sale->fieldByName(QStringLiteral("OutPay")).asFloat();
    const double oldCount = sale->fieldByName(QStringLiteral("Cnt")).asFloat();
    TFrmRegistry2 dlg(this);
    dlg.edtExpireDate->setText(sale->fieldByName(QStringLiteral("ExpireDate")).asString());
    dlg.edtGDate->setText(sale->fieldByName(QStringLiteral("GDate")).asString());
    sale->edit();
    try {
        if (Dlg::execModal(&dlg) == QDialog::Accepted)
            SaveEditedCouponSale(*sale, *Dm->DbGomast, StrRemoveAll(dlg.edtGDate->text(), QStringLiteral(" ")),
                                 StrRemoveAll(dlg.edtExpireDate->text(), QStringLiteral(" ")), oldAmount, oldCount,
                                 Clock::currentDateTime().time());
    } catch (...) {
        sale->cancel();
        throw;
    }
    if (sale->state() == DataSet::dsEdit)
        sale->cancel();
}

void TFrmCustomer::btnDeleteClick()
{
    if (!btnDelete->isEnabled())
        return;
    run([this] {
        DbGrid *g = focusedGrid();
        if (!g || !g->dataSet() || !g->dataSet()->hasRow())
            return;
        if (g == DBGridCust) {
            if (!yes(QStringLiteral("고객의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")))
                return;
            bool photoRemoved = false;
            MemberDelete::deleteMember(&photoRemoved);
            if (photoRemoved)
                Image1->clear();
            ShowManLockers(0);
            ShowWomanLockers(0);
            ShowMemberCounts();
        } else if (g == DBGridRegist) {
            if (yes(QStringLiteral("프로그램 등록 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteEnrolment();
        } else if (g == DBGridVisit) {
            if (yes(QStringLiteral("방문내역이 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteVisit();
        } else if (g == DBGridSales) {
            if (yes(QStringLiteral("상품 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteSale();
        } else if (g == DBGridTicket) {
            if (yes(QStringLiteral("일일 입장권 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteTicket();
        } else if (g == DBGridCoupone) {
            if (yes(QStringLiteral("쿠폰 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteCoupon();
        } else if (g == DBGridLocker) {
            if (yes(QStringLiteral("라카 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteLockerLog();
        }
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

// ---------------------------------------------------------------------------------------------
// Photo

void TFrmCustomer::showPhoto()
{
    const QString file = Dm->DbGomast->hasRow()
                             ? MemberPhoto::existingFile(ImagesPath, Dm->DbGomast->fieldByName(QStringLiteral("imgpath")).asString())
                             : QString();
    QPixmap pix;
    if (!file.isEmpty() && pix.load(file))
        Image1->setPixmap(pix);
    else
        Image1->clear();
}

void TFrmCustomer::DsimgViewDataChange()
{
    // Without a member no photo stays on show.
    showPhoto();
}

void TFrmCustomer::btnPhotoInClick()
{
    if (!btnPhotoIn->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        if (!AppPaths::makePrivatePath(ImagesPath)) {
            Dlg::error(QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(ImagesPath));
            return;
        }
        const QString source = Dlg::service().openFileName(QStringLiteral("열기"), ImagesPath, QString());
        if (source.isEmpty())
            return;
        const auto r = MemberPhoto::importPhoto(source, ImagesPath, g->fieldByName(QStringLiteral("Gono")).asString());
        switch (r.outcome) {
        case MemberPhoto::LoadResult::Failed:
            Dlg::error(r.error);
            return;
        case MemberPhoto::LoadResult::NotSupported:
            Image1->setPixmap(QPixmap::fromImage(r.image));
            Dlg::showMessage(QStringLiteral("파일을 형식이 BMP 또는 JPG 형식만 지원됩니다."));
            return;
        case MemberPhoto::LoadResult::Saved:
            g->edit();
            g->fieldByName(QStringLiteral("imgpath")).setAsString(r.fileName);
            g->post();
            Image1->setPixmap(QPixmap::fromImage(r.image));
            return;
        }
    });
}

void TFrmCustomer::btnPhotoDelClick()
{
    if (!btnPhotoDel->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        const QString file = MemberPhoto::existingFile(ImagesPath, g->fieldByName(QStringLiteral("imgpath")).asString());
        if (file.isEmpty() || !yes(QStringLiteral("회원의 사진를 삭제합니다.\r\r삭제 할까요?")))
            return;
        QFile::remove(file);
        g->edit();
        g->fieldByName(QStringLiteral("imgpath")).clear();
        g->post();
        Image1->clear();
    });
}

// ---------------------------------------------------------------------------------------------
// Desk actions

void TFrmCustomer::btnVisitClick()
{
    run([this] { checkIn(); });
}

void TFrmCustomer::checkIn()
{
    Table *g = Dm->DbGomast;
    if (!g->hasRow())
        return;
    ShowBirthdayGreeting();
    const QString gubun = g->fieldByName(QStringLiteral("Gubun")).asString();
    if (gubun == QStringLiteral("일반회원")) {
        // An ordinary member has nothing to check in against: the desk sells instead.
        if (btnInput->isEnabled())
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
        RunPeriodCheckIn(this);
    } else if (gubun == QStringLiteral("쿠폰회원")) {
        RunCouponCheckIn(this);
    }
    DBGridCust->setFocus();
}

void TFrmCustomer::btnRegistryClick()
{
    if (!btnRegistry->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        const QString gubun = g->hasRow() ? g->fieldByName(QStringLiteral("Gubun")).asString() : QString();
        if (gubun == QStringLiteral("기간회원"))
            NewEnrolment(this);
        else if (gubun == QStringLiteral("쿠폰회원"))
            SellCoupon(this);
        ShowMemberCounts();
    });
}

namespace {
bool typing(const Table *t) { return t->state() == DataSet::dsInsert || t->state() == DataSet::dsEdit; }

// A row the screen appended for a dialog is saved or dropped before the command returns.
void dropUnsaved(Table *t)
{
    if (typing(t))
        t->cancel();
}
} // namespace

void TFrmCustomer::btnInPayClick()
{
    if (!btnInPay->isEnabled())
        return;
    run([this] {
        const auto &form = deskDialogs().payment;
        Table *g = Dm->DbGomast;
        Table *pay = Dm->DbInout;
        if (!form || !g->hasRow())
            return;
        pay->append();
        try {
            pay->fieldByName(QStringLiteral("Gono")).setAsString(g->fieldByName(QStringLiteral("Gono")).asString());
            pay->fieldByName(QStringLiteral("Name")).setAsString(g->fieldByName(QStringLiteral("Name")).asString());
            pay->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
            pay->fieldByName(QStringLiteral("InPay")).setAsFloat(0);
            QString date = DateToYmd(Clock::today());
            QString kind;
            if (form(this, date, kind))
                SavePayment(*pay, *g, StrRemoveAll(date, QStringLiteral(" ")), kind, Clock::currentDateTime());
        } catch (...) {
            dropUnsaved(pay);
            throw;
        }
        dropUnsaved(pay);
    });
}

void TFrmCustomer::btnSalesClick()
{
    if (!btnSales->isEnabled())
        return;
    run([this] { goodsSale(); });
}

void TFrmCustomer::goodsSale()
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
        form(this);
    } catch (...) {
        dropUnsaved(sale);
        throw;
    }
    dropUnsaved(sale);
}

void TFrmCustomer::btnDayInClick()
{
    if (!btnDayin->isEnabled())
        return;
    run([this] {
        if (const auto &form = deskDialogs().dayTicket)
            form(this);
    });
}

void TFrmCustomer::btnClothClick()
{
    if (!btnCloth->isEnabled())
        return;
    run([] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        const QString cloth = g->fieldByName(QStringLiteral("Cloth")).asString();
        const QString next = NextClothMark(cloth);
        if (next == cloth)
            return;
        g->edit();
        try {
            g->fieldByName(QStringLiteral("Cloth")).setAsString(next);
            g->post();
        } catch (...) {
            dropUnsaved(g);
            throw;
        }
    });
}

void TFrmCustomer::btnCaptureClick()
{
    if (!btnCapture->isEnabled())
        return;
    run([this] {
        const auto &form = deskDialogs().capture;
        if (!form || !Dm->DbGomast->hasRow())
            return;
        form(this);
        showPhoto();
    });
}

void TFrmCustomer::MenuSmsClick()
{
    if (!MenuSms->isEnabled())
        return;
    run([this] {
        const auto &send = deskDialogs().sendSms;
        Table *g = Dm->DbGomast;
        if (!send || !g->hasRow())
            return;
        send(this, g->fieldByName(QStringLiteral("Name")).asString(), g->fieldByName(QStringLiteral("HandPhone")).asString());
    });
}

// ---------------------------------------------------------------------------------------------
// Card reader and caller ID

void TFrmCustomer::ReaderReadData(QObject *, const QString &CardNo)
{
    run([this, CardNo] {
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        // A card read while another window of the program is in front is not for this screen.
        if (IsNotActiveForm(objectName()))
            return;
        BringToTop();
        if (FindMemberByNumber(CardNo)) {
            checkIn();
        } else if (btnInput->isEnabled()) {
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
        setWindowTitle((CustId.isEmpty() ? QStringLiteral("비회원 [") : QStringLiteral("회원 [")) + Tel
                       + QStringLiteral("] 에서 전화가 왔습니다."));
        if (CustId.isEmpty())
            return;
        Log->appendPlainText(QStringLiteral("전화번호 : ") + Tel);
        Log->appendPlainText(QStringLiteral("회원번호 : ") + CustId);
        MenuFindCidTel->setEnabled(true);
        LastCidGono = CustId;
        if (IsNotActiveForm(objectName()))
            return;
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        BringToTop();
        if (FindMemberByNumber(CustId)) {
            Table *g = Dm->DbGomast;
            LastCidGono = g->fieldByName(QStringLiteral("Gono")).asString();
            setWindowTitle(QStringLiteral("회원 [") + g->fieldByName(QStringLiteral("Name")).asString() + QStringLiteral("/")
                           + Tel + QStringLiteral("] 를 검색하였습니다."));
        }
    });
}

void TFrmCustomer::MenuFindCidTelClick()
{
    run([this] { FindMemberByNumber(LastCidGono); });
}

void TFrmCustomer::BringToTop()
{
    // In front of the other windows without staying there: the program's main window first,
    // then this screen above it.
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        main->raise();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Lockers: their work follows.

void TFrmCustomer::ShowManLockers(int) {}
void TFrmCustomer::ShowWomanLockers(int) {}
void TFrmCustomer::btnCreateLockerManClick() {}
void TFrmCustomer::btnInitLockerManClick() {}
void TFrmCustomer::btnViewLockerManClick() {}
void TFrmCustomer::btnViewLeftManClick() {}
void TFrmCustomer::btnViewRightManClick() {}
void TFrmCustomer::ManGridDblClick() {}
void TFrmCustomer::tabManLockerResize() {}
void TFrmCustomer::btnCreateLockerWomanClick() {}
void TFrmCustomer::btnInitLockerWomanClick() {}
void TFrmCustomer::btnViewLockerWomanClick() {}
void TFrmCustomer::btnViewLeftWomanClick() {}
void TFrmCustomer::btnViewRightWomanClick() {}
void TFrmCustomer::WomanGridDblClick() {}
void TFrmCustomer::tabWomanLoackerResize() {}
void TFrmCustomer::MenuLockDeleteClick() {}

void TFrmCustomer::btnViewCustInfoManClick() { pgClient->setCurrentIndex(0); }

// ---------------------------------------------------------------------------------------------

void ShowCustomerScreen(QWidget *owner)
{
    TFrmCustomer screen(owner);
    Dlg::execModal(&screen);
}
