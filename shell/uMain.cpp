#include "shell/uMain.h"
#include "data/UserAction.h"
#include "common/AppPaths.h"
#include "shell/AutoBackupCheck.h"
#include "common/CommonUtils.h"
#include "data/DbError.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/ProcessService.h"
#include "shell/ReportCommands.h"
#include "common/ScreenRegistry.h"
#include "common/widgets/CentreOnScreen.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "shell/uLogIn.h"
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const char *const kTag = "Tag";
const QString kHelpFile = QStringLiteral("vantorel.chm");
const QString kUpdateUtility = QStringLiteral("doriri.exe");
const QString kSmsProgram = QStringLiteral("Brisquel.exe");

// Silver, the window colour of the desk.
const QColor kSilver(0xC0, 0xC0, 0xC0);

} // namespace

// ------------------------------------------------------------------ background picture

TMainImage::TMainImage(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    m_picture = builtInPicture();
}

void TMainImage::setPicture(const QPixmap &picture, bool own)
{
    m_picture = picture;
    m_own = own;
    update();
}

QPixmap TMainImage::builtInPicture()
{
    QPixmap pm(800, 500);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 500);
    g.setColorAt(0, QColor(214, 220, 228));
    g.setColorAt(1, QColor(176, 184, 196));
    p.fillRect(pm.rect(), g);
    // A barbell: the centre's sign.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 80, 110));
    p.drawRoundedRect(QRectF(220, 206, 360, 16), 6, 6);
    for (int x : {232, 262, 514, 544})
        p.drawRoundedRect(QRectF(x, 150, 24, 128), 6, 6);
    p.setPen(QColor(40, 60, 90));
    QFont title = KorFont::gulim(40);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 300, 800, 80), Qt::AlignCenter, QStringLiteral("반토렐"));
    p.setFont(KorFont::gulim(14));
    p.drawText(QRect(0, 380, 800, 40), Qt::AlignCenter, QStringLiteral("회원 관리 프로그램"));
    return pm;
}

void TMainImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), kSilver);
    if (m_picture.isNull())
        return;
    // The own picture is shown whole; the built-in one fills the window.
    QSize s = m_picture.size().scaled(size(), m_own ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    QRect target(QPoint(0, 0), s);
    target.moveCenter(rect().center());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, m_picture);
}

// ------------------------------------------------------------------ rights

int MinimumMenuTag(bool loggedIn, const QString &level)
{
    if (!loggedIn)
        return 4;
    const QString effective = EffectiveLevel(level);
    if (effective == QStringLiteral("제한없음"))
        return 1;
    if (effective == QStringLiteral("기능제한"))
        return 2;
    return 3;
}

// ------------------------------------------------------------------ window

TFrmMain::TFrmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    QFont f = KorFont::gulim(10);
    f.setPixelSize(13);
    setFont(f);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    setPalette(pal);
    buildLayout();
    buildMenu();
    FormCreate();
}

TFrmMain::~TFrmMain()
{
    // FormDestroy: the SMS program never outlives the desk.
    if (m_endSmsProgram)
        KillProcess(kSmsProgram);
}

void TFrmMain::FormCreate()
{
    // Dates are "yyyy-MM-dd" everywhere through Dates::; nothing to switch here.
    resize(1024, 720);
    CentreOnScreen(*this);
}

void TFrmMain::buildLayout()
{
    Image = new TMainImage(this);
    setCentralWidget(Image);

    // Shown only while telephone numbers are re-formatted.
    pnProgressBar = new QFrame(Image);
    pnProgressBar->setFrameShape(QFrame::Panel);
    pnProgressBar->setFrameShadow(QFrame::Raised);
    pnProgressBar->setAutoFillBackground(true);
    pnProgressBar->setFixedSize(400, 48);
    ProgressBar = new QProgressBar(pnProgressBar);
    auto *inPanel = new QVBoxLayout(pnProgressBar);
    inPanel->addWidget(ProgressBar);
    auto *centre = new QGridLayout(Image);
    centre->addWidget(pnProgressBar, 0, 0, Qt::AlignCenter);
    pnProgressBar->hide();

    statusStrip = new QStatusBar(this);
    statusStrip->setSizeGripEnabled(false);
    setStatusBar(statusStrip);
    struct PanelDef { const char *text; int width; bool centred; };
    const PanelDef defs[kPanels] = {
        {"관리자", 50, true}, {"", 100, true}, {"권한", 50, false}, {"", 80, false},
        {"판매자", 50, true}, {"", 200, false}, {"버전", 200, false}, {"", 50, false},
    };
    for (int i = 0; i < kPanels; ++i) {
        auto *l = new QLabel(QString::fromUtf8(defs[i].text), statusStrip);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        l->setAlignment((defs[i].centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        if (i + 1 < kPanels) {
            l->setFixedWidth(defs[i].width);
            statusStrip->addPermanentWidget(l);
        } else {
            l->setMinimumWidth(defs[i].width);
            statusStrip->addPermanentWidget(l, 1); // the last panel takes the rest of the bar
        }
        m_panels << l;
    }
}

QAction *TFrmMain::addItem(QMenu *menu, const QString &caption, int tag, const QString &name)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    a->setProperty(kTag, tag);
    m_items.insert(name, a);
    return a;
}

void TFrmMain::addSeparator(QMenu *menu) { menu->addSeparator()->setProperty(kTag, 0); }

QMenu *TFrmMain::addMenu(QMenu *parent, const QString &caption, int tag, const QString &name)
{
    QMenu *m = parent ? parent->addMenu(caption) : MainMenu->addMenu(caption);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    m->menuAction()->setProperty(kTag, tag);
    m_items.insert(name, m->menuAction());
    return m;
}

void TFrmMain::buildMenu()
{
    MainMenu = menuBar();
    MainMenu->setNativeMenuBar(false);

    struct Item { const char *caption; int tag; const char *name; void (TFrmMain::*slot)(); };
    // A null caption is a separator.
    auto fill = [this](QMenu *menu, std::initializer_list<Item> items) {
        for (const Item &it : items) {
            if (!it.caption) {
                addSeparator(menu);
                continue;
            }
            QAction *a = addItem(menu, QString::fromUtf8(it.caption), it.tag, QString::fromUtf8(it.name));
            // Each item is one action: a file another program holds is told in one box.
            connect(a, &QAction::triggered, this, [this, slot = it.slot] { RunCommand(ActionFailedSentence(), [&] { (this->*slot)(); }); });
        }
    };

    fill(addMenu(nullptr, QStringLiteral("관     리"), 4, QStringLiteral("menuManage")),
         {{"회원 관리", 3, "menuCustomer", &TFrmMain::menuCustomerClick},
          {"금전 출납", 1, "menuAccount", &TFrmMain::menuAccountClick},
          {nullptr, 0, nullptr, nullptr},
          {"로그 오프", 4, "menuLogOff", &TFrmMain::menuLogOffClick},
          {"종  료", 4, "menuQuit", &TFrmMain::menuQuitClick}});
    fill(addMenu(nullptr, QStringLiteral("프로그램"), 4, QStringLiteral("menuProgram")),
         {{"기초 항목", 1, "menuProInit", &TFrmMain::menuProInitClick},
          {"프로그램 등록", 1, "menuProgItems", &TFrmMain::menuProgItemsClick},
          {"일일 입장권", 1, "menuTicket", &TFrmMain::menuTicketClick}});
    fill(addMenu(nullptr, QStringLiteral("기초항목"), 4, QStringLiteral("menuBasic")),
         {{"상품등록", 2, "menuGoods", &TFrmMain::menuGoodsClick},
          {"트레이너 등록", 2, "menuDamdang", &TFrmMain::menuDamdangClick},
          {"관리자 등록", 3, "menuManager", &TFrmMain::menuManagerClick},
          {"우편번호 등록", 2, "menuZipcode", &TFrmMain::menuZipcodeClick},
          {nullptr, 0, nullptr, nullptr},
          {"기초설정", 1, "menuSetup", &TFrmMain::menuSetupClick},
          {"사용자", 1, "menuUser", &TFrmMain::menuUserClick}});
    buildReportMenu(addMenu(nullptr, QStringLiteral("보고서"), 4, QStringLiteral("menuReport")));
    fill(addMenu(nullptr, QStringLiteral("자료관리"), 4, QStringLiteral("menuData")),
         {{"자료 백업", 2, "menuBackup", &TFrmMain::menuBackupClick},
          {"자료 정리", 2, "menuDataRebuild", &TFrmMain::menuDataRebuildClick},
          {"자료 복구", 1, "menuRestore", &TFrmMain::menuRestoreClick},
          {nullptr, 0, nullptr, nullptr},
          {"금년생일 정리", 1, "menuEventDay", &TFrmMain::menuEventDayClick},
          {nullptr, 0, nullptr, nullptr},
          {"방문자료 삭제", 1, "menuClearVisit", &TFrmMain::menuClearVisitClick},
          {"등록자료 삭제", 1, "menuClearRegist", &TFrmMain::menuClearRegistClick},
          {"일일입장 삭제", 1, "menuClearTicket", &TFrmMain::menuClearTicketClick},
          {"판매자료 삭제", 1, "menuClearSalesList", &TFrmMain::menuClearSalesListClick},
          {"고객매출자료 삭제", 1, "menuClearCustomerPay", &TFrmMain::menuClearCustomerPayClick},
          {"고객 주민등록번호 삭제", 1, "menuClearCustomerJuno", &TFrmMain::menuClearCustomerJunoClick},
          {nullptr, 0, nullptr, nullptr},
          {"전화번호 형식 정리", 1, "MenuTel", &TFrmMain::MenuTelClick}});
    fill(addMenu(nullptr, QStringLiteral("도움말"), 4, QStringLiteral("menuHelpTop")),
         {{"About", 4, "menuAbout", &TFrmMain::menuAboutClick},
          {"도움말", 4, "menuHelp", &TFrmMain::menuHelpClick},
          {nullptr, 0, nullptr, nullptr},
          {"프로그램 업데이트", 4, "menuUpdate", &TFrmMain::menuUpdateClick},
          {"유틸리티 다운로드", 4, "menuUtilDown", &TFrmMain::menuUtilDownClick},
          {"우편번호 다운로드", 4, "menuZipcodeDown", &TFrmMain::menuZipcodeDownClick},
          {"음성 파일 다운로드", 4, "menuSoundDownload", &TFrmMain::menuSoundDownloadClick}});
}

void TFrmMain::buildReportMenu(QMenu *report)
{
    // Sub-menus appear in the order of their first command.
    QHash<QString, QMenu *> groups;
    const QHash<QString, QString> groupNames = {
        {QStringLiteral("회원 관련"), QStringLiteral("menuReportCustomer")},
        {QStringLiteral("미방문 유효 회원 검색"), QStringLiteral("menuNoneVisitList")},
        {QStringLiteral("프로그램 관련"), QStringLiteral("menuReportProgram")},
        {QStringLiteral("판매 관련"), QStringLiteral("menuReportSales")},
        {QStringLiteral("방문 관련"), QStringLiteral("menuReportVisit")},
        {QStringLiteral("라카 관련"), QStringLiteral("menuReportLocker")},
    };
    for (const ReportCommand &cmd : ReportCommands()) {
        QMenu *menu = report;
        if (!cmd.group.isEmpty()) {
            menu = groups.value(cmd.group);
            if (!menu)
                groups.insert(cmd.group, menu = addMenu(report, cmd.group, 1, groupNames.value(cmd.group)));
        }
        if (!cmd.subGroup.isEmpty()) {
            QMenu *sub = groups.value(cmd.subGroup);
            if (!sub)
                groups.insert(cmd.subGroup, sub = addMenu(menu, cmd.subGroup, 1, groupNames.value(cmd.subGroup)));
            menu = sub;
        }
        if (cmd.separatorBefore)
            addSeparator(menu);
        QAction *a = addItem(menu, cmd.caption, 1, cmd.name);
        // The item's name finds its row in the report table.
        connect(a, &QAction::triggered, this, [this, a] {
            RunCommand(ActionFailedSentence(), [&] {
                if (const ReportCommand *cmd = FindReportCommand(a->objectName()))
                    RunReportCommand(*cmd, this);
            });
        });
    }
}

QList<QAction *> TFrmMain::allMenuActions() const
{
    QList<QAction *> out;
    std::function<void(const QList<QAction *> &)> walk = [&](const QList<QAction *> &actions) {
        for (QAction *a : actions) {
            out << a;
            if (QMenu *m = a->menu())
                walk(m->actions());
        }
    };
    walk(MainMenu->actions());
    return out;
}

int TFrmMain::tagOf(const QAction *a) { return a ? a->property(kTag).toInt() : 0; }

// ------------------------------------------------------------------ activation and rights

void TFrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_activated && !m_activationQueued) {
        m_activationQueued = true;
        // Run from the event loop: the first activation may close the window.
        QMetaObject::invokeMethod(this, &TFrmMain::FormActivate, Qt::QueuedConnection);
    }
}

void TFrmMain::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (!LoggedIn) {
        close();
        return;
    }
    setWindowState(windowState() | Qt::WindowMaximized);

    const QString own = AppPaths::homeFile(QStringLiteral("pic/main.jpg"));
    QPixmap p;
    if (QFileInfo::exists(own) && p.load(own))
        Image->setPicture(p, true);

    GetSalerInfo(SalerInfo);
    ShowBusinessName();
    m_panels[5]->setText(SalerInfo.FSangho + QStringLiteral(" ☎ ") + SalerInfo.FTel);
    m_panels[6]->setText(GetVersionText());
    m_panels[7]->setText(QStringLiteral(" 데이터 경로:") + DataPath);
    ApplyMenuRights();
}

void TFrmMain::ApplyMenuRights()
{
    m_panels[1]->setText(LoginUserName);
    m_panels[3]->setText(LoginUserLevel);
    const int minimum = MinimumMenuTag(LoggedIn, LoginUserLevel);
    for (QAction *a : allMenuActions()) {
        const int tag = tagOf(a);
        if (tag < 4)
            a->setEnabled(tag >= minimum);
    }
}

void TFrmMain::bringToFront()
{
    if (isVisible()) {
        if (isMinimized())
            setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        raise();
        activateWindow();
    }
    // While the log-in (or any modal screen) is up, that window comes forward too.
    QWidget *front = this;
    if (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal->isMinimized())
            modal->setWindowState((modal->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        modal->raise();
        modal->activateWindow();
        front = modal;
    }
    qInfo("Vantorel: brought to the front (%s)", qPrintable(front->objectName()));
}

// ------------------------------------------------------------------ closing

void TFrmMain::closeEvent(QCloseEvent *e)
{
    if (LoggedIn) {
        try {
            StampLastExec();
            CheckAutoBackup();
        } catch (const DbError &err) {
            ShowDbError(QStringLiteral("종료 전 작업을 마치지 못했습니다."), err);
        }
    }
    e->accept();
}

void TFrmMain::CheckAutoBackup()
{
    if (!Dm)
        return;
    RunAutoBackupCheck(Dm->Database, this);
    if (Dm->DbSetUp->active())
        Dm->DbSetUp->refresh(); // BackupDate as stored
}

// ------------------------------------------------------------------ commands

void TFrmMain::ShowHelpFile()
{
    const QString file = AppPaths::homeFile(kHelpFile);
    if (QFileInfo::exists(file)) {
        ProcessService::instance().start(QStringLiteral("xdg-open"), {file}, AppPaths::home());
        return;
    }
    if (Dlg::messageDlg(QStringLiteral("도움말 파일이 없습니다. \r다운로드 할까요?"), Dlg::Type::Confirmation,
                        Dlg::Yes | Dlg::No) == Dlg::mrYes) {
        OpenScreen(QStringLiteral("menuHelpDown"), this);
    }
}

void TFrmMain::RunUpdateUtility()
{
    const QString file = AppPaths::homeFile(kUpdateUtility);
    if (QFileInfo::exists(file)) {
        // The desk ends right after, without stamp and backup, so the utility can replace it;
        // when the utility cannot start, the desk stays as it was.
        if (ProcessService::instance().start(file, {}, AppPaths::home()))
            LoggedIn = false;
        else
            Dlg::error(QStringLiteral("업데이트 유틸리티를 실행할 수 없습니다."));
        return;
    }
    if (Dlg::messageDlg(QStringLiteral("업데이트 유틸리티가 없습니다.\r\r유틸리티를 다운로드 할까요?"),
                        Dlg::Type::Information, Dlg::Yes | Dlg::No) == Dlg::mrYes) {
        OpenScreen(QStringLiteral("menuUtilDown"), this);
    }
}

void TFrmMain::ReLogin() { RunReLogIn(this); }

void TFrmMain::menuLogOffClick()
{
    ReLogin();
    ApplyMenuRights();
}

void TFrmMain::menuQuitClick() { close(); }

void TFrmMain::menuCustomerClick() { OpenScreen(QStringLiteral("menuCustomer"), this); }
void TFrmMain::menuProInitClick() { OpenScreen(QStringLiteral("menuProInit"), this); }
void TFrmMain::menuProgItemsClick() { OpenScreen(QStringLiteral("menuProgItems"), this); }
void TFrmMain::menuManagerClick() { OpenScreen(QStringLiteral("menuManager"), this); }
void TFrmMain::menuDataRebuildClick() { OpenScreen(QStringLiteral("menuDataRebuild"), this); }
void TFrmMain::menuEventDayClick() { OpenScreen(QStringLiteral("menuEventDay"), this); }

void TFrmMain::menuHelpClick() { ShowHelpFile(); }

void TFrmMain::menuUpdateClick()
{
    RunUpdateUtility();
    if (!LoggedIn)
        close();
}

// Screens registered by their folders under the menu item's name; an item whose screen is not
// registered does nothing.
void TFrmMain::menuAccountClick() { OpenScreen(QStringLiteral("menuAccount"), this); }
void TFrmMain::menuTicketClick() { OpenScreen(QStringLiteral("menuTicket"), this); }
void TFrmMain::menuGoodsClick() { OpenScreen(QStringLiteral("menuGoods"), this); }
void TFrmMain::menuDamdangClick() { OpenScreen(QStringLiteral("menuDamdang"), this); }
void TFrmMain::menuZipcodeClick() { OpenScreen(QStringLiteral("menuZipcode"), this); }
void TFrmMain::menuSetupClick() { OpenScreen(QStringLiteral("menuSetup"), this); }
void TFrmMain::ShowBusinessName()
{
    QString name;
    if (Dm && Dm->DbUser && Dm->DbUser->active())
        name = Dm->DbUser->fieldByName(QStringLiteral("Sangho")).asString().trimmed();
    setWindowTitle(name.isEmpty() ? Dlg::appTitle() : name);
}

// A changed name shows at once.
void TFrmMain::menuUserClick()
{
    OpenScreen(QStringLiteral("menuUser"), this);
    ShowBusinessName();
}
void TFrmMain::menuBackupClick() { OpenScreen(QStringLiteral("menuBackup"), this); }
void TFrmMain::menuRestoreClick()
{
    OpenScreen(QStringLiteral("menuRestore"), this);
    ShowBusinessName(); // the restored data may name another business
}
void TFrmMain::menuClearVisitClick() { OpenScreen(QStringLiteral("menuClearVisit"), this); }
void TFrmMain::menuClearRegistClick() { OpenScreen(QStringLiteral("menuClearRegist"), this); }
void TFrmMain::menuClearTicketClick() { OpenScreen(QStringLiteral("menuClearTicket"), this); }
void TFrmMain::menuClearSalesListClick() { OpenScreen(QStringLiteral("menuClearSalesList"), this); }
void TFrmMain::menuClearCustomerPayClick() { OpenScreen(QStringLiteral("menuClearCustomerPay"), this); }
void TFrmMain::menuClearCustomerJunoClick() { OpenScreen(QStringLiteral("menuClearCustomerJuno"), this); }
void TFrmMain::MenuTelClick() { OpenScreen(QStringLiteral("MenuTel"), this); }
void TFrmMain::menuAboutClick() { OpenScreen(QStringLiteral("menuAbout"), this); }
void TFrmMain::menuUtilDownClick() { OpenScreen(QStringLiteral("menuUtilDown"), this); }
void TFrmMain::menuZipcodeDownClick()
{
    OpenScreen(QStringLiteral("menuZipcodeDown"), this);
    if (!LoggedIn)
        close();
}
void TFrmMain::menuSoundDownloadClick() { OpenScreen(QStringLiteral("menuSoundDownload"), this); }
