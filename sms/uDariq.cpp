#include "sms/uDariq.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/TableData.h"
#include "common/TableExport.h"
#include "common/widgets/WorkProgress.h"
#include "common/widgets/DateEdit.h"
#include "sms/FormSize.h"
#include "sms/GatewayWeb.h"
#include "sms/MessageEdit.h"
#include "sms/Recipients.h"
#include "sms/uNumIntEdit.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TFrmDariq *FrmDariq = nullptr;

namespace {
const QString kLogInSection = QStringLiteral("SMSID");
const QString kReady = QStringLiteral("준비");
const int kWidths11[11] = {50, 48, 80, 40, 40, 41, 80, 80, 80, 80, 38};

QString thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }

// Width of a box that shows n digits whole.
int charsWidth(const QWidget *w, int n)
{
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 16;
}

// The grid as wide as its columns, with room for the scroll bar of a long list.
void showAllColumns(QTableWidget *grid)
{
    int w = 2 * grid->frameWidth() + grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    for (int c = 0; c < grid->columnCount(); ++c)
        w += grid->columnWidth(c);
    grid->setMinimumWidth(w);
}

QPushButton *button(const QString &text, QWidget *parent)
{
    return new QPushButton(text, parent);
}
} // namespace

TFrmDariq::TFrmDariq(QWidget *parent) : TSendForm(parent)
{
    setObjectName(QStringLiteral("FrmDariq"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    buildLayout();
    connectSending();

    // FormCreate
    setWindowTitle(QStringLiteral("단체 메세지 보내기 [") + GetVersionText() + QStringLiteral("]"));
    fJanpay = 0;
    fDanga = 0;
    FsmsDllHandle = LoadSmsLibrary(this);
    StatusPanels[0]->setText(FsmsDllHandle.loaded() ? QStringLiteral("DLL OK") : QStringLiteral("DLL 실패"));
    StatusPanels[0]->setToolTip(FsmsDllHandle.error());
    FillSymbolGrid();
    ReadFormSettings();
    path = AppPaths::home() + QLatin1Char('/');
    if (QFile::exists(msgListPath()) && !MsgList::load(msgListPath(), m_messages))
        Dlg::error(QStringLiteral("저장된 메세지 파일을 읽을 수 없습니다."), QStringLiteral("알림"));
    showSavedMessages();
    setLayout11();
    AdvGrid->setRowCount(2);
    fillNewRow(1);
    showTotal(0);
}

TFrmDariq::~TFrmDariq()
{
    // FormDestroy; a run still under way ends without a word.
    if (m_run) {
        closeConnection(true);
        endRun();
    }
    FreeSmsLibrary(FsmsDllHandle);
    if (FrmDariq == this)
        FrmDariq = nullptr;
}

void TFrmDariq::buildLayout()
{
    resize(1008, 632);
    auto *root = new QVBoxLayout(this);

    // Top panel: log-in, web buttons, balance.
    auto *top = new QHBoxLayout;
    edtUserId = new QLineEdit(this);
    edtpassword = new QLineEdit(this);
    edtpassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {edtUserId, edtpassword})
        e->setMinimumWidth(charsWidth(e, 12));
    btnLogIn = button(QStringLiteral("로그인"), this);
    btnCharge = button(QStringLiteral("요금충전"), this);
    BtnReport = button(QStringLiteral("전송결과"), this);
    btnYeyak = button(QStringLiteral("예약/기타"), this);
    btnYeyak->setToolTip(QStringLiteral("예약 확인/취소\r정보 수정\r분류항목을 개인으로 선택하세요"));
    btnQuit = button(QStringLiteral("닫기"), this);
    btnJanpay = button(QStringLiteral("잔액 조회"), this);
    btnReg = button(QStringLiteral("신규가입"), this);
    dspTotalJanpay = new TNumIntEdit(this);
    dspJanCount = new TNumIntEdit(this);
    for (TNumIntEdit *e : {dspTotalJanpay, dspJanCount})
        e->setReadOnly(true);
    // Two rows, so that the log-in boxes show what is typed at the window's own width: the
    // log-in with its buttons, then the web pages and the balance.
    top->addWidget(new QLabel(QStringLiteral("아이디"), this));
    top->addWidget(edtUserId);
    top->addWidget(new QLabel(QStringLiteral("비밀번호"), this));
    top->addWidget(edtpassword);
    for (QPushButton *b : {btnLogIn, btnJanpay, btnReg})
        top->addWidget(b);
    top->addStretch(1);
    top->addWidget(btnQuit);
    auto *second = new QHBoxLayout;
    for (QPushButton *b : {btnCharge, BtnReport, btnYeyak})
        second->addWidget(b);
    second->addStretch(1);
    second->addWidget(new QLabel(QStringLiteral("현재잔액 :"), this));
    second->addWidget(dspTotalJanpay);
    second->addWidget(new QLabel(QStringLiteral("가능건수 :"), this));
    second->addWidget(dspJanCount);
    root->addLayout(top);
    root->addLayout(second);

    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Left panel: sender, message, send box.
    auto *left = new QVBoxLayout;
    dspLen = new QLabel(QStringLiteral("0/1000"), this);
    auto *sender = new QGroupBox(QStringLiteral("보내는 사람"), this);
    auto *senderGrid = new QGridLayout(sender);
    edtUserName = new QLineEdit(this);
    edtUserName->setPlaceholderText(QStringLiteral("발송자 정보"));
    edtSenderTel1 = new QLineEdit(this);
    edtSenderTel2 = new QLineEdit(this);
    edtSenderTel3 = new QLineEdit(this);
    senderGrid->addWidget(edtUserName, 0, 0, 1, 3);
    int column = 0;
    for (QLineEdit *e : {edtSenderTel1, edtSenderTel2, edtSenderTel3}) {
        e->setMinimumWidth(charsWidth(e, e == edtSenderTel1 ? 3 : 4));
        senderGrid->addWidget(e, 1, column++);
    }
    for (QLineEdit *e : {edtUserName, edtSenderTel1, edtSenderTel2, edtSenderTel3})
        e->setReadOnly(true);
    edtMessage = new QPlainTextEdit(this);
    auto *sendBox = new QGroupBox(QStringLiteral("발송 예약 일시"), this);
    auto *sendGrid = new QGridLayout(sendBox);
    edtDate = new TDateEdit(this);
    edtDate->setDate(Clock::today()); // until the log-in proposes the send time
    edtTime = new QLineEdit(this);
    edtTime->setInputMask(QStringLiteral("90:00;_"));
    edtTime->setText(QStringLiteral("  :  "));
    auto *gubun = new QGroupBox(QStringLiteral("구분"), this);
    auto *gubunRow = new QHBoxLayout(gubun);
    gubunSms = new QRadioButton(QStringLiteral("SMS"), gubun);
    gubunLms = new QRadioButton(QStringLiteral("LMS"), gubun);
    gubunSms->setChecked(true);
    gubunRow->addWidget(gubunSms);
    gubunRow->addWidget(gubunLms);
    btnSend = button(QStringLiteral("전송"), this);
    btnSend->setEnabled(false);
    dspTotal = new QLabel(QStringLiteral("0"), this);
    dspCurrent = new QLabel(QStringLiteral("0"), this);
    cbEmbedBr = new QCheckBox(QStringLiteral("프로그램 안에서 웹 페이지 열기"), this);
    sendGrid->addWidget(edtDate, 0, 0);
    sendGrid->addWidget(edtTime, 0, 1);
    sendGrid->addWidget(gubun, 1, 0, 1, 2);
    sendGrid->addWidget(btnSend, 2, 0, 1, 2);
    sendGrid->addWidget(new QLabel(QStringLiteral("전체 :"), this), 3, 0);
    sendGrid->addWidget(dspTotal, 3, 1);
    sendGrid->addWidget(new QLabel(QStringLiteral("발송 :"), this), 4, 0);
    sendGrid->addWidget(dspCurrent, 4, 1);
    left->addWidget(dspLen);
    left->addWidget(sender);
    left->addWidget(edtMessage, 1);
    left->addWidget(sendBox);
    left->addWidget(cbEmbedBr);
    // The message side stays narrow, so that the recipient grid shows all its columns.
    auto *leftPanel = new QWidget(this);
    leftPanel->setLayout(left);
    left->setContentsMargins(0, 0, 0, 0);
    leftPanel->setMaximumWidth(charsWidth(leftPanel, 26));
    edtMessage->setMinimumWidth(charsWidth(edtMessage, 20));
    body->addWidget(leftPanel);

    // Right side: symbols and saved messages above, recipients below.
    auto *right = new QVBoxLayout;
    PageControl = new QTabWidget(this);
    StringGrid = new QTableWidget(4, 10, this);
    StringGrid->horizontalHeader()->hide();
    StringGrid->verticalHeader()->hide();
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 10; ++c)
        StringGrid->setColumnWidth(c, 58);
    for (int r = 0; r < 4; ++r)
        StringGrid->setRowHeight(r, 26);
    PageControl->addTab(StringGrid, QStringLiteral("특수문자 입력"));
    auto *savedPage = new QWidget(this);
    auto *savedLayout = new QVBoxLayout(savedPage);
    auto *savedTop = new QHBoxLayout;
    edtTitle = new QLineEdit(QStringLiteral("메세지 제목"), savedPage);
    edtTitle->setMaxLength(20);
    btnAddEmoticon = button(QStringLiteral("입력된 메세지 저장"), savedPage);
    btnDelEmoticon = button(QStringLiteral(" 메세지 삭제"), savedPage);
    savedTop->addWidget(edtTitle);
    savedTop->addWidget(btnAddEmoticon);
    savedTop->addWidget(btnDelEmoticon);
    DBGrid = new QTableWidget(0, 3, savedPage);
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("No."), QStringLiteral("제목"), QStringLiteral("내용")});
    DBGrid->verticalHeader()->hide();
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    savedLayout->addLayout(savedTop);
    savedLayout->addWidget(DBGrid);
    PageControl->addTab(savedPage, QStringLiteral("메세지 내용 저장"));
    right->addWidget(PageControl);

    auto *lower = new QHBoxLayout;
    auto *gridColumn = new QVBoxLayout;
    AdvGrid = new QTableWidget(this);
    AdvGrid->horizontalHeader()->hide();
    AdvGrid->verticalHeader()->hide();
    AdvGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setValue(0);
    gridColumn->addWidget(AdvGrid, 1);
    gridColumn->addWidget(ProgressBar);
    lower->addLayout(gridColumn, 1);
    auto *buttons = new QVBoxLayout;
    btnAdd = button(QStringLiteral("명단 추가"), this);
    btnDelete = button(QStringLiteral("명단 삭제"), this);
    btnOpenExcel = button(QStringLiteral("엑셀 파일"), this);
    btnOPenText = button(QStringLiteral("텍스트 파일"), this);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnOpenExcel);
    buttons->addWidget(new QLabel(Dlg::displayText(QStringLiteral("엑셀 형식:\r\n일련번호,\r\n선택,\r\n성명,\r\n전화번호")), this));
    buttons->addWidget(btnOPenText);
    buttons->addWidget(new QLabel(Dlg::displayText(QStringLiteral("형식:\r\n성명:전화번호;\r\n(콜론, 쎄미콜론)")), this));
    buttons->addStretch(1);
    lower->addLayout(buttons);
    right->addLayout(lower, 1);
    body->addLayout(right, 1);

    PopupMenu = new QMenu(this);
    MenuSelAll = PopupMenu->addAction(QStringLiteral("전체 선택"));
    MenuSelNone = PopupMenu->addAction(QStringLiteral("전체 해제"));
    MenuSelRevese = PopupMenu->addAction(QStringLiteral("선택 반전"));
    MenuSave = PopupMenu->addAction(QStringLiteral("명단 저장"));

    StatusBar = new QStatusBar(this);
    for (auto &p : StatusPanels) {
        p = new QLabel(StatusBar);
        StatusBar->addWidget(p);
    }
    StatusPanels[0]->setFixedWidth(50);
    StatusPanels[1]->setText(QStringLiteral("환불/해지 문의 : ") + GatewaySettings::firmTel() + QStringLiteral(" (다리크)"));
    StatusPanels[2]->setText(QStringLiteral("예약/기타 : 예약 확인/취소 , 정보수정등 (분류항목 개인으로 선택하세요)"));
    StatusPanels[3]->setText(QStringLiteral("단가 : SMS = 19원,  LMS = 50원 (2015.02월 기준)"));
    root->addWidget(StatusBar);

    connect(btnQuit, &QPushButton::clicked, this, &TFrmDariq::btnQuitClick);
    GatewayWeb::connectButtons(this, {btnCharge, BtnReport, btnYeyak, btnReg, edtUserId, cbEmbedBr, nullptr});
    connect(btnAdd, &QPushButton::clicked, this, &TFrmDariq::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmDariq::btnDeleteClick);
    connect(btnOpenExcel, &QPushButton::clicked, this, &TFrmDariq::btnOpenExcelClick);
    connect(btnOPenText, &QPushButton::clicked, this, &TFrmDariq::btnOPenTextClick);
    connect(MenuSelAll, &QAction::triggered, this, &TFrmDariq::MenuSelAllClick);
    connect(MenuSelNone, &QAction::triggered, this, &TFrmDariq::MenuSelNoneClick);
    connect(MenuSelRevese, &QAction::triggered, this, &TFrmDariq::MenuSelReveseClick);
    connect(MenuSave, &QAction::triggered, this, &TFrmDariq::MenuSaveClick);
    connect(AdvGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu->popup(AdvGrid->viewport()->mapToGlobal(p)); });
    connect(StringGrid, &QTableWidget::cellClicked, this, &TFrmDariq::StringGridClickCell);
    connect(edtMessage, &QPlainTextEdit::textChanged, this, &TFrmDariq::edtMessageChange);
    connect(btnAddEmoticon, &QPushButton::clicked, this, &TFrmDariq::btnAddEmoticonClick);
    connect(btnDelEmoticon, &QPushButton::clicked, this, &TFrmDariq::btnDelEmoticonClick);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGridDblClick(); });
    edtTitle->installEventFilter(this);
}

// ------------------------------------------------------------------ grid

void TFrmDariq::setCell(int row, int col, const QString &text)
{
    QTableWidgetItem *it = AdvGrid->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        AdvGrid->setItem(row, col, it);
    }
    it->setText(text);
    if (row == 0) {
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
    } else if (col == 0) {
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else if (col == 1) {
        it->setTextAlignment(Qt::AlignCenter);
    }
}

QString TFrmDariq::cell(int row, int col) const
{
    const QTableWidgetItem *it = AdvGrid->item(row, col);
    return it ? it->text() : QString();
}

bool TFrmDariq::isChecked(int row) const
{
    const QTableWidgetItem *it = AdvGrid->item(row, 1);
    return it && it->checkState() == Qt::Checked;
}

void TFrmDariq::setChecked(int row, bool on)
{
    QTableWidgetItem *it = AdvGrid->item(row, 1);
    if (!it) {
        it = new QTableWidgetItem;
        AdvGrid->setItem(row, 1, it);
    }
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TFrmDariq::writeCaptions()
{
    AdvGrid->clearSpans();
    if (AdvGrid->columnCount() == 11) {
        const QStringList caps = {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"),
                                  QStringLiteral("전화 번호"), QString(), QString(), QStringLiteral("생일"),
                                  QStringLiteral("기념일"), QStringLiteral("예약일"), QStringLiteral("만료일"),
                                  QStringLiteral("결과")};
        for (int c = 0; c < 11; ++c)
            setCell(0, c, caps.at(c));
        AdvGrid->setSpan(0, 3, 1, 3);
    } else {
        const QStringList caps = {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"),
                                  QStringLiteral("전화 번호"), QStringLiteral("결과")};
        for (int c = 0; c < 5; ++c)
            setCell(0, c, caps.at(c));
    }
}

void TFrmDariq::setLayout11()
{
    AdvGrid->clear();
    AdvGrid->setRowCount(1);
    AdvGrid->setColumnCount(11);
    for (int c = 0; c < 11; ++c)
        AdvGrid->setColumnWidth(c, kWidths11[c]);
    showAllColumns(AdvGrid);
    writeCaptions();
}

void TFrmDariq::setLayout5()
{
    AdvGrid->clear();
    AdvGrid->setRowCount(1);
    AdvGrid->setColumnCount(5);
    for (int c = 0; c < 5; ++c)
        AdvGrid->setColumnWidth(c, kWidths11[c]);
    AdvGrid->setColumnWidth(3, 120);
    AdvGrid->setColumnWidth(4, kWidths11[10]);
    writeCaptions();
}

void TFrmDariq::fillNewRow(int row)
{
    setCell(row, 0, QString::number(row));
    setChecked(row, true);
    setCell(row, 2, QString());
    setCell(row, 3, QString());
    setCell(row, AdvGrid->columnCount() - 1, kReady);
}

void TFrmDariq::showTotal(int n) { dspTotal->setText(thousands(n)); }

// A fresh cell of a data row, made whole before it goes into the grid (one change signal).
void TFrmDariq::newCell(int row, int col, const QString &text)
{
    if (text.isEmpty() && col != AdvGrid->columnCount() - 1)
        return; // an empty cell needs no item
    auto *it = new QTableWidgetItem(text);
    if (col == 0)
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AdvGrid->setItem(row, col, it);
}

void TFrmDariq::newCheck(int row)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    it->setCheckState(Qt::Checked);
    it->setTextAlignment(Qt::AlignCenter);
    AdvGrid->setItem(row, 1, it);
}

bool TFrmDariq::beginLoad()
{
    if (m_loading)
        return false;
    m_loading = true;
    m_loadStop = false;
    m_sendWasEnabled = btnSend->isEnabled();
    lockForRun(true);
    btnSend->setEnabled(false);
    AdvGrid->setEnabled(false);
    AdvGrid->setUpdatesEnabled(false);
    ProgressBar->setRange(0, 1000);
    ProgressBar->setValue(0);
    setSendRunning(true); // channel messages wait until the list is in
    m_loadPump.start();
    return true;
}

bool TFrmDariq::loadProgress(int permille)
{
    if (m_loadPump.elapsed() >= 30) {
        ProgressBar->setValue(permille);
        QCoreApplication::processEvents();
        m_loadPump.restart();
    }
    return !m_loadStop;
}

void TFrmDariq::endLoad()
{
    ProgressBar->setValue(0);
    AdvGrid->setUpdatesEnabled(true);
    AdvGrid->setEnabled(true);
    btnSend->setEnabled(m_sendWasEnabled);
    lockForRun(false);
    m_loading = false;
    if (m_closeAfterLoad)
        QTimer::singleShot(0, this, &QWidget::close);
    setSendRunning(false); // last: waiting channel messages may replace this window
}

void TFrmDariq::reportLeftOut(qint64 leftOut)
{
    if (leftOut > 0)
        Dlg::error(Recipients::RowsLeftOutText(maxListRows, leftOut), QStringLiteral("알림"));
}

void TFrmDariq::dropRowsLive()
{
    // Removing the items of a large grid takes a while: done from the end, a piece at a time.
    while (AdvGrid->rowCount() > 1) {
        AdvGrid->setRowCount(qMax(1, AdvGrid->rowCount() - 2048));
        loadProgress(ProgressBar->value());
    }
}

void TFrmDariq::growTo(int row)
{
    // Rows are added a piece at a time as well: adding a hundred thousand at once holds the window.
    if (row >= AdvGrid->rowCount())
        AdvGrid->setRowCount(row + 4096);
}

void TFrmDariq::LoadCustList(const QList<CustList::Row> &MemTableList)
{
    if (!beginLoad())
        return;
    const qint64 leftOut = fillCustRows(MemTableList, 0);
    endLoad();
    reportLeftOut(leftOut);
}

bool TFrmDariq::LoadCustListFile(const QString &fileName)
{
    if (!beginLoad())
        return false;
    // Reading the file is the first half of the bar, filling the grid the second.
    QList<CustList::Row> rows;
    const CustList::Result r = CustList::load(rows, fileName, [this](int permille) { return loadProgress(permille / 2); });
    if (!r.ok()) {
        endLoad();
        if (r.error != CustList::Error::Stopped)
            Dlg::error(r.message, QStringLiteral("알림"));
        return false;
    }
    const qint64 leftOut = fillCustRows(rows, 500);
    endLoad();
    reportLeftOut(leftOut);
    return true;
}

qint64 TFrmDariq::fillCustRows(const QList<CustList::Row> &MemTableList, int from)
{
    dropRowsLive();
    setLayout11();
    const int cap = qMax(0, maxListRows);
    AdvGrid->setRowCount(2);
    int row = 0;
    qint64 leftOut = 0;
    Recipients::ListRecipient r;
    for (qsizetype i = 0; i < MemTableList.size(); ++i) {
        if ((i & 255) == 0 && !loadProgress(from + int(i * (1000 - from) / MemTableList.size())))
            break; // the window is closing
        if (!Recipients::FromCustRow(MemTableList.at(i), r))
            continue;
        if (row >= cap) {
            ++leftOut;
            continue;
        }
        growTo(++row);
        newCell(row, 0, QString::number(row));
        newCheck(row);
        const QString cells[] = {r.name, r.tel1, r.tel2, r.tel3, r.birthday, r.anniversary, r.reservation, r.expiry};
        for (int c = 0; c < 8; ++c)
            newCell(row, c + 2, cells[c]);
        newCell(row, 10, kReady);
    }
    AdvGrid->setRowCount(1 + qMax(1, row)); // the rows not filled go again
    showTotal(row);
    return leftOut;
}

void TFrmDariq::AddRecipientRow()
{
    // A grid loaded from a file keeps its 5 columns; only the captions are written again.
    if (AdvGrid->rowCount() == 2) {
        writeCaptions();
        if (isChecked(1)) {
            AdvGrid->setRowCount(3);
            fillNewRow(2);
        } else {
            fillNewRow(1);
        }
        return;
    }
    AdvGrid->setRowCount(AdvGrid->rowCount() + 1);
    fillNewRow(AdvGrid->rowCount() - 1);
}

void TFrmDariq::btnDeleteClick()
{
    const int row = AdvGrid->currentRow();
    if (row < 1 || row >= AdvGrid->rowCount())
        return;
    AdvGrid->removeRow(row);
    for (int r = row; r < AdvGrid->rowCount(); ++r)
        setCell(r, 0, QString::number(r));
}

void TFrmDariq::btnOpenExcelClick()
{
    const QString f = Dlg::service().openFileName(QString(), QString(), QStringLiteral("엑셀파일 (*.xls *.xlsx)"));
    if (!f.isEmpty())
        LoadSpreadsheetList(f);
}

void TFrmDariq::btnOPenTextClick()
{
    const QString f = Dlg::service().openFileName(QString(), QString(), QStringLiteral("텍스트 파일 (*.txt)"));
    if (!f.isEmpty())
        LoadTextList(f);
}

void TFrmDariq::LoadSpreadsheetList(const QString &fileName)
{
    if (!beginLoad())
        return;
    // Reading is the first half of the bar, filling the grid the second.
    const Recipients::SheetList sheet = Recipients::ReadSpreadsheetList(
        fileName, maxListRows, [this](int permille) { return loadProgress(permille / 2); });
    if (sheet.stopped || !sheet.error.isEmpty()) {
        endLoad();
        if (!sheet.error.isEmpty())
            Dlg::error(sheet.error, QStringLiteral("알림"));
        return;
    }
    fillFileRows(Recipients::SheetRecipients(sheet.rows), 500, false);
    endLoad();
    reportLeftOut(sheet.rowsLeftOut);
}

void TFrmDariq::LoadTextList(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        Dlg::error(QStringLiteral("파일을 열 수 없습니다."), QStringLiteral("알림"));
        return;
    }
    if (!beginLoad())
        return;
    QList<Recipients::NamedNumber> lines = Recipients::FromTextFile(f.readAll());
    const qint64 leftOut = qMax<qint64>(0, lines.size() - qMax(0, maxListRows));
    if (leftOut > 0)
        lines.resize(maxListRows);
    fillFileRows(lines, 0, true);
    endLoad();
    reportLeftOut(leftOut);
}

// Fills the 5-column grid with a file's names and numbers, the bar going from 'from' to 1000.
void TFrmDariq::fillFileRows(const QList<Recipients::NamedNumber> &list, int from, bool keepEmptyRow)
{
    dropRowsLive();
    setLayout5();
    // A text file without any accepted line leaves one empty row; a sheet without rows none.
    AdvGrid->setRowCount(keepEmptyRow ? 2 : 1);
    for (int i = 0; i < list.size(); ++i) {
        if ((i & 255) == 0 && !loadProgress(from + int(qint64(i) * (1000 - from) / list.size())))
            break; // the window is closing
        const int row = i + 1;
        growTo(row);
        newCell(row, 0, QString::number(row));
        newCheck(row);
        newCell(row, 2, list.at(i).name);
        newCell(row, 3, list.at(i).tel);
        newCell(row, 4, kReady);
    }
    AdvGrid->setRowCount(1 + int(list.size()) + (keepEmptyRow && list.isEmpty() ? 1 : 0));
    showTotal(AdvGrid->rowCount() - 1);
}

void TFrmDariq::MenuSelAllClick()
{
    for (int r = 1; r < AdvGrid->rowCount(); ++r)
        setChecked(r, true);
}

void TFrmDariq::MenuSelNoneClick()
{
    for (int r = 1; r < AdvGrid->rowCount(); ++r)
        setChecked(r, false);
}

void TFrmDariq::MenuSelReveseClick()
{
    for (int r = 1; r < AdvGrid->rowCount(); ++r)
        setChecked(r, !isChecked(r));
}

void TFrmDariq::MenuSaveClick()
{
    QString file = Dlg::service().saveFileName(QString(), QString(), QStringLiteral("엑셀파일 (*.xls)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QStringLiteral(".xls");
    // The header row carries the captions; the check boxes have no text of their own.
    QList<TableColumn> columns;
    for (int c = 0; c < AdvGrid->columnCount(); ++c)
        columns << TableColumn{cell(0, c), false};
    SimpleTable table(columns);
    for (int r = 1; r < AdvGrid->rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < AdvGrid->columnCount(); ++c)
            values << (c == 1 ? QString() : cell(r, c));
        table.addRow(values);
    }
    QString error;
    if (!WriteTableShowingProgress(this, table, TableExport::Format::Xls, file, &error))
        Dlg::error(error, QStringLiteral("알림"));
}

// ------------------------------------------------------------------ message box

bool TFrmDariq::isLms() const { return gubunLms->isChecked(); }

void TFrmDariq::setKind(bool lms)
{
    (lms ? gubunLms : gubunSms)->setChecked(true);
}

void TFrmDariq::FillSymbolGrid()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c) {
            auto *it = new QTableWidgetItem(Recipients::SymbolCell(r, c));
            it->setTextAlignment(Qt::AlignCenter);
            StringGrid->setItem(r, c, it);
        }
}

void TFrmDariq::StringGridClickCell(int row, int col)
{
    const QString text = edtMessage->toPlainText() + Recipients::SymbolInsert(row, col);
    edtMessage->setPlainText(text);
    edtMessage->moveCursor(QTextCursor::End);
    setKind(2 * int(text.size()) > Recipients::kSmsMaxBytes);
}

void TFrmDariq::edtMessageChange()
{
    const int n = UpdateMessageCounter(edtMessage, dspLen);
    if (!Recipients::IsLms(n)) {
        setKind(false);
        if (fJanpay >= 1 && fDanga >= 1)
            dspJanCount->setValue(fJanpay / fDanga);
    } else {
        setKind(true);
        if (fJanpay >= 1)
            dspJanCount->setValue(fJanpay / 50);
    }
}

// ------------------------------------------------------------------ saved messages

QString TFrmDariq::msgListPath() const { return path + MsgList::fileName(); }

void TFrmDariq::showSavedMessages()
{
    DBGrid->setRowCount(int(m_messages.size()));
    for (int i = 0; i < m_messages.size(); ++i) {
        const MsgList::Message &m = m_messages.at(i);
        DBGrid->setItem(i, 0, new QTableWidgetItem(QString::number(m.num)));
        DBGrid->setItem(i, 1, new QTableWidgetItem(m.title));
        DBGrid->setItem(i, 2, new QTableWidgetItem(m.message));
    }
}

bool TFrmDariq::writeSavedMessages()
{
    if (MsgList::save(msgListPath(), m_messages))
        return true;
    Dlg::error(QStringLiteral("저장된 메세지를 파일에 쓸 수 없습니다."), QStringLiteral("알림"));
    return false;
}

void TFrmDariq::btnAddEmoticonClick()
{
    if (edtTitle->text().isEmpty()) {
        Dlg::error(QStringLiteral("제목을 입력하세요"), QStringLiteral("알림"));
        return;
    }
    int next = 1;
    for (const auto &m : m_messages)
        next = qMax(next, m.num + 1);
    m_messages << MsgList::Message{next, edtTitle->text(), edtMessage->toPlainText()};
    showSavedMessages();
    DBGrid->setCurrentCell(int(m_messages.size()) - 1, 0);
    // Kept on disk at once, so nothing saved is lost when the window goes away.
    writeSavedMessages();
}

void TFrmDariq::btnDelEmoticonClick()
{
    if (m_messages.isEmpty())
        return;
    const int row = qBound(0, DBGrid->currentRow(), int(m_messages.size()) - 1);
    if (!Dlg::confirm(QStringLiteral("선택한 전송 내용를 삭제할까요?")))
        return;
    m_messages.removeAt(row);
    showSavedMessages();
    writeSavedMessages();
}

void TFrmDariq::edtTitleEnter() { edtTitle->clear(); }

void TFrmDariq::DBGridDblClick()
{
    if (m_messages.isEmpty())
        return;
    const int row = qBound(0, DBGrid->currentRow(), int(m_messages.size()) - 1);
    edtMessage->setPlainText(m_messages.at(row).message);
}

bool TFrmDariq::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtTitle && event->type() == QEvent::FocusIn)
        edtTitleEnter();
    if (logInKeys(watched, event))
        return true;
    return TSendForm::eventFilter(watched, event);
}

// ------------------------------------------------------------------ settings and closing

void TFrmDariq::ReadFormSettings()
{
    IniFile ini(GatewaySettings::iniFileName());
    edtUserId->setText(ini.readString(kLogInSection, QStringLiteral("USERID")));
    // The stored place, pulled onto the screen that holds it as far as the whole window needs
    // (title bar included).
    QRect r(QPoint(ini.readInteger(kLogInSection, QStringLiteral("LEFT"), 100), ini.readInteger(kLogInSection, QStringLiteral("TOP"), 300)),
            size() + QSize(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this)));
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens << s->availableGeometry();
    if (!screens.isEmpty())
        r = FormPlace::fitOnDesktop(r, FormPlace::nearestScreen(r.topLeft(), screens), false);
    move(r.topLeft());
}

void TFrmDariq::WriteFormSettings()
{
    IniFile ini = GatewaySettings::openIni();
    ini.writeString(kLogInSection, QStringLiteral("USERID"), edtUserId->text());
    ini.writeInteger(kLogInSection, QStringLiteral("LEFT"), x());
    ini.writeInteger(kLogInSection, QStringLiteral("TOP"), y());
}

void TFrmDariq::saveState()
{
    writeSavedMessages();
    WriteFormSettings();
}

void TFrmDariq::btnQuitClick() { close(); }
