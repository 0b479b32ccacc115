/*
 * Builds the strip of counts, banners and command buttons, and handles the counts and banners
 * itself. The counts are read from the database when ShowMemberCounts is called, which also
 * happens when the check box changes. The banners are plain labels: an event filter turns a mouse
 * release into a click, and each click opens a page under the site named in the settings. They
 * start hidden, and ShowBanners decides by firm name and form width whether they appear and blink.
 * The command buttons are only created and laid out here.
 */
#include "members/CustomerCountsStrip.h"
#include "members/CustomerScreen.h"
#include "members/MemberCounts.h"
#include "common/CommonUtils.h"
#include "common/Clock.h"
#include "common/FormatFloat.h"
#include "common/IniFile.h"
#include "common/widgets/mUrlLabel.h"
#include "data/uDm.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

using namespace CustomerScreen;

namespace {

const int kTopStripHeight = 57;

QString hintText(const char16_t *hint) { return Dlg::displayText(QString::fromUtf16(hint)); }

// The dealer whose notices the banners show, and the site they open; settings of "Vantorel.ini".
const QString kDealerSection = QStringLiteral("DEALER");
// The settings are read on each call, so a changed brand counts from the next ShowBanners on.
QString dealerBrandName()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("BrandName"), QStringLiteral("펠람시스템"));
}
QString dealerNoticeSite()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("NoticeSite"),
                                           QStringLiteral("http://www.pelamsystem.example"));
}

// Groups the thousands: 12345 reads 12,345, while 0 still shows as 0.
QString countText(int n) { return FormatFloat(QStringLiteral("###,0"), n); }

} // namespace

CustomerCountsStrip::CustomerCountsStrip(QWidget *parent) : QFrame(parent)
{
    openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    setObjectName(QStringLiteral("AutoPanel1"));
    setFrameShape(QFrame::StyledPanel);
    setFixedHeight(kTopStripHeight);

    auto *counts = new QGridLayout;
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setVerticalSpacing(0);
    // Adds a caption and a right-aligned value that starts at 0, and returns the value label for
    // ShowMemberCounts to fill.
    auto countRow = [&](int row, const char16_t *caption, const char *name) {
        counts->addWidget(new QLabel(QString::fromUtf16(caption), this), row, 0);
        auto *v = new QLabel(QStringLiteral("0"), this);
        v->setObjectName(QString::fromLatin1(name));
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(70);
        counts->addWidget(v, row, 1);
        return v;
    };
    dspTotalCnt = countRow(0, u"총 고객수 : ", "dspTotalCnt");
    dspProCnt = countRow(1, u"기간 인원 : ", "dspProCnt");
    dspCouponeCnt = countRow(2, u"쿠폰 인원 : ", "dspCouponeCnt");

    chkCounts = new QCheckBox(QStringLiteral("인원"), this);
    chkCounts->setObjectName(QStringLiteral("CheckBox1"));
    // Clicking the box does not take the keyboard focus from the widget that has it.
    chkCounts->setFocusPolicy(Qt::NoFocus);
    connect(chkCounts, &QCheckBox::toggled, this, &CustomerCountsStrip::chkCountsClick);

    // A label has no click signal, so each banner gets the event filter of this strip. It starts
    // hidden and disabled until ShowBanners turns it on.
    auto banner = [this](const char *name, const char16_t *text) {
        auto *b = new QLabel(QString::fromUtf16(text), this);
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
    // Only prepared here; ShowBanners starts it.
    m_bannerTimer = new QTimer(this);
    m_bannerTimer->setInterval(700);
    connect(m_bannerTimer, &QTimer::timeout, this, [this] {
        static const QString on = QStringLiteral("QLabel { background: #2f6fb0; color: white; border: 1px solid #1d4a78; }");
        static const QString off = QStringLiteral("QLabel { background: #e8762c; color: white; border: 1px solid #a14d14; }");
        // The style sheet of banner1 serves as the blink state: while it equals on, all three turn
        // to off, otherwise to on. They therefore change together, and a full cycle takes two
        // ticks, 1.4 seconds.
        const bool first = banner1->styleSheet() == on;
        for (QLabel *b : {banner1, banner2, banner3})
            b->setStyleSheet(first ? off : on);
    });

    // The buttons are not created in the order they are shown; the last loop of the constructor
    // sets the order from left to right.
    btnInput = commandButton(QStringLiteral("btnInput"), QStringLiteral("신규"), this);
    btnInput->setToolTip(hintText(u"회원을 신규로 등록합니다.\r\n단축키 : INSERT"));
    btnEdit = commandButton(QStringLiteral("btnEdit"), QStringLiteral("수정"), this);
    btnEdit->setToolTip(hintText(u"선택한 회원 또는 프로그램 등록 내용 정보를 수정합니다."));
    btnDelete = commandButton(QStringLiteral("btnDelete"), QStringLiteral("삭제"), this);
    btnDelete->setToolTip(hintText(u"선택된 회원, 방문내역,  프로그램 등록 내역, 상품 판매 내역, 쿠폰 판매 내역, "
                                   u"입장권 판매 내역을  삭제합니다.\r\n단축키 : DELETE "));
    btnFind = commandButton(QStringLiteral("btnFind"), QStringLiteral("찾기"), this);
    btnFind->setToolTip(hintText(u"회원을 찾습니다.\r\n단축키 : SPACE BAR"));
    btnInPay = commandButton(QStringLiteral("btnInPay"), QStringLiteral("입금5"), this);
    btnInPay->setToolTip(hintText(u"선택한 회원의 미수금을 입금 처리합니다.\r\n단축키 : F5"));
    btnRegistry = commandButton(QStringLiteral("btnRegistry"), QStringLiteral("등록3"), this);
    btnRegistry->setToolTip(hintText(u"선택한 회원에게 프로그램을  등록합니다.\r\n단축키 : F3"));
    btnClose = commandButton(QStringLiteral("btnClose"), QStringLiteral("닫기"), this);
    btnClose->setToolTip(hintText(u"화면을 닫습니다.\r\n단축키:ESC"));
    btnVisit = commandButton(QStringLiteral("btnVisit"), QStringLiteral("방문"), this);
    btnVisit->setToolTip(hintText(u"선택한 회원을 방문처리합니다.\r\n단축키 : ENTER"));
    btnSales = commandButton(QStringLiteral("btnSales"), QStringLiteral("판매4"), this);
    btnSales->setToolTip(hintText(u"선택된 회원에게 상품을 판매합니다.\r\n단축키 : F4"));
    btnDayin = commandButton(QStringLiteral("btnDayin"), QStringLiteral("티켓2"), this);
    btnDayin->setToolTip(hintText(u"일일 입장권을 판매합니다.\r\n단축키 : F2"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 4, 2);
    row->setSpacing(3);
    row->addLayout(counts);
    row->addSpacing(10);
    row->addWidget(chkCounts);
    row->addSpacing(8);
    for (QLabel *b : {banner1, banner2, banner3})
        row->addWidget(b);
    // The stretch takes up the spare width and keeps the buttons at the right edge.
    row->addStretch(1);
    // Ten buttons of 62 pixels with nine gaps of 3 need 647 pixels. Another button adds 65 to the
    // width the strip must have.
    for (QPushButton *b : {btnVisit, btnRegistry, btnSales, btnInPay, btnDayin, btnInput, btnEdit, btnDelete, btnFind,
                           btnClose}) {
        b->setFixedSize(62, 46);
        row->addWidget(b);
    }
}

void CustomerCountsStrip::ShowMemberCounts()
{
    const MemberCounts c = CountMembers(Dm->Database, DateToYmd(Clock::today()), chkCounts->isChecked());
    dspTotalCnt->setText(countText(c.total));
    // A negative count means the figure was not counted, and the label goes blank so that it
    // cannot be taken for 0. The total has no such case.
    dspProCnt->setText(c.period >= 0 ? countText(c.period) : QString());
    dspCouponeCnt->setText(c.coupon >= 0 ? countText(c.coupon) : QString());
}

void CustomerCountsStrip::chkCountsClick()
{
    // The signal is toggled, so setting the box from code counts again just as a click does.
    run([this] { ShowMemberCounts(); });
}

void CustomerCountsStrip::ShowBanners(const QString &FirmName, int formWidth)
{
    const QString brand = dealerBrandName();
    // An empty brand in the settings matches no firm, not even one with an empty name. On this
    // return the banners and the timer stay as they were.
    if (brand.isEmpty() || FirmName != brand)
        return;
    // 1024 is still wide, 1023 is not.
    const bool wide = formWidth >= 1024;
    for (QLabel *b : {banner1, banner2, banner3}) {
        b->setVisible(wide);
        b->setEnabled(wide);
    }
    // Starting a running timer would begin its interval anew, so repeated calls, for instance
    // during resizing, could keep the banners from blinking.
    if (wide && !m_bannerTimer->isActive())
        m_bannerTimer->start();
    else if (!wide)
        m_bannerTimer->stop();
}

// Ends the blinking only: visible banners stay in the colour they have, and ShowBanners can start
// the timer again.
void CustomerCountsStrip::stopBanners() { m_bannerTimer->stop(); }

void CustomerCountsStrip::openNotice(const QString &path)
{
    QString site = dealerNoticeSite();
    // The paths passed in begin with a slash, so all slashes at the end of the site are removed to
    // leave exactly one between the two.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // Only a web address leaves the program.
    const QUrl url = TmUrlLabel::openableUrl(site + path);
    // An empty openUrl is allowed and opens nothing; calling it without the test would throw.
    if (url.isValid() && openUrl)
        openUrl(url);
}

void CustomerCountsStrip::banner1Click() { openNotice(QStringLiteral("/notice/notice_List3_02.asp")); }
void CustomerCountsStrip::banner2Click() { openNotice(QStringLiteral("/notice/notice_List3_04.asp")); }
void CustomerCountsStrip::banner3Click() { openNotice(QStringLiteral("/notice/notice_List3.asp")); }

bool CustomerCountsStrip::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        auto *w = qobject_cast<QWidget *>(watched);
        // The position is relative to the banner, so a press that is dragged off it before the
        // release does not count as a click.
        if (m->button() == Qt::LeftButton && w && w->isEnabled() && w->rect().contains(m->position().toPoint())) {
            if (watched == banner1)
                banner1Click();
            else if (watched == banner2)
                banner2Click();
            else if (watched == banner3)
                banner3Click();
        }
    }
    // The event is passed on in every case, so the labels still get their own mouse handling.
    return QFrame::eventFilter(watched, e);
}
