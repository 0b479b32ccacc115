/*
 * Runs the group send window: it gathers recipients from the desk's list, a spreadsheet, a text
 * file or by hand, holds the message and the saved messages, and stores its settings. The loaders
 * share one path: beginLoad() locks the window, reading and filling report through loadProgress(),
 * and endLoad() unlocks it. Since loadProgress() processes events during a load, m_loading keeps a
 * second load out and m_loadStop lets the running one break off. The message's length decides
 * between the short and the long kind, and with it how the number of affordable messages is worked
 * out.
 */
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
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/GroupWindowParts.h"
#include "sms/MessageEdit.h"
#include "sms/Recipients.h"
#include "sms/uNumIntEdit.h"
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

// Set by TFrmBrisquel when it creates the window and cleared by the window's destructor; null
// while there is none.
TFrmDariq *FrmDariq = nullptr;

namespace {
const QString kLogInSection = QStringLiteral("SMSID");

// The English locale groups with commas whatever the system's locale is: 12345 becomes "12,345".
QString thousands(qint64 n) { return QLocale(QLocale::English).toString(n); }
} // namespace

TFrmDariq::TFrmDariq(QWidget *parent) : TSendForm(parent), d(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("FrmDariq"));
    // The window deletes itself once its closing is accepted, so a holder needs a QPointer, as
    // TFrmBrisquel has.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    // Comes before the rest, which writes into the widgets created here.
    buildLayout();
    connectSending();

    // FormCreate
    setWindowTitle(QStringLiteral("단체 메세지 보내기 [") + GetVersionText() + QStringLiteral("]"));
    // While these are 0, edtMessageChange() leaves the count box alone.
    fJanpay = 0;
    fDanga = 0;
    // A library that cannot be bound does not stop the window from opening; the first status panel
    // shows the state and its tip the reason.
    FsmsDllHandle = LoadSmsLibrary(this);
    d->statusPanels[0]->setText(FsmsDllHandle.loaded() ? QStringLiteral("DLL OK") : QStringLiteral("DLL 실패"));
    d->statusPanels[0]->setToolTip(FsmsDllHandle.error());
    ReadFormSettings();
    // Must be set before msgListPath() is used, which joins it to the file name without adding a
    // slash.
    path = AppPaths::home() + QLatin1Char('/');
    // A missing file is normal before anything was saved and stays silent; only one that exists
    // but cannot be read is reported.
    if (QFile::exists(msgListPath()) && !MsgList::load(msgListPath(), m_messages))
        Dlg::error(QStringLiteral("저장된 메세지 파일을 읽을 수 없습니다."), QStringLiteral("알림"));
    showSavedMessages();
    d->recipients->setLayout11();
    // Row 0 holds the captions, so two rows mean one recipient row. It is still blank, hence the
    // total of 0 below.
    d->recipients->grid()->setRowCount(2);
    d->recipients->fillNewRow(1);
    showTotal(0);
}

TFrmDariq::~TFrmDariq()
{
    // FormDestroy; a run still under way ends without a word.
    if (m_run) {
        closeConnection(true);
        endRun();
    }
    // Freed only after a run was ended above, because the gateway is called through this binding's
    // function table.
    FreeSmsLibrary(FsmsDllHandle);
    // Cleared only if it still points here, so that a newer window registered in the meantime is
    // kept.
    if (FrmDariq == this)
        FrmDariq = nullptr;
}

void TFrmDariq::buildLayout()
{
    resize(1008, 632);
    auto *root = new QVBoxLayout(this);
    d->logIn = new GroupLogInBar(this);
    root->addWidget(d->logIn);
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    d->message = new GroupMessagePanel(this);
    body->addWidget(d->message);
    // Right side: symbols and saved messages above, recipients below.
    auto *right = new QVBoxLayout;
    d->tabs = new GroupSymbolTabs(this);
    right->addWidget(d->tabs);
    d->recipients = new GroupRecipients(this);
    right->addWidget(d->recipients, 1);
    body->addLayout(right, 1);

    d->statusBar = new QStatusBar(this);
    // Taken by reference, so the labels land in d->statusPanels itself, where the lines below and
    // statusPanel() find them by index.
    for (auto &p : d->statusPanels) {
        p = new QLabel(d->statusBar);
        d->statusBar->addWidget(p);
    }
    d->statusPanels[0]->setFixedWidth(50);
    QLabel **panels = d->statusPanels;
    panels[1]->setText(QStringLiteral("환불/해지 문의 : ") + GatewaySettings::firmTel() + QStringLiteral(" (다리크)"));
    panels[2]->setText(QStringLiteral("예약/기타 : 예약 확인/취소 , 정보수정등 (분류항목 개인으로 선택하세요)"));
    panels[3]->setText(QStringLiteral("단가 : SMS = 19원,  LMS = 50원 (2015.02월 기준)"));
    root->addWidget(d->statusBar);

    GroupLogInBar *bar = d->logIn;
    GroupRecipients *list = d->recipients;
    GroupSymbolTabs *tabs = d->tabs;
    connect(bar->closeButton(), &QPushButton::clicked, this, &TFrmDariq::btnQuitClick);
    GatewayWeb::connectButtons(this, {bar->chargeButton(), bar->reportButton(), bar->reservationButton(),
                                      bar->joinButton(), bar->userIdBox(), d->message->embeddedBrowserCheck(), nullptr});
    connect(list->addButton(), &QPushButton::clicked, this, &TFrmDariq::AddRecipientRow);
    connect(list->deleteButton(), &QPushButton::clicked, this, &TFrmDariq::btnDeleteClick);
    connect(list->excelButton(), &QPushButton::clicked, this, &TFrmDariq::btnOpenExcelClick);
    connect(list->textButton(), &QPushButton::clicked, this, &TFrmDariq::btnOPenTextClick);
    connect(list->selectAllAction(), &QAction::triggered, this, &TFrmDariq::MenuSelAllClick);
    connect(list->selectNoneAction(), &QAction::triggered, this, &TFrmDariq::MenuSelNoneClick);
    connect(list->invertAction(), &QAction::triggered, this, &TFrmDariq::MenuSelReveseClick);
    connect(list->saveAction(), &QAction::triggered, this, &TFrmDariq::MenuSaveClick);
    connect(tabs->symbolGrid(), &QTableWidget::cellClicked, this, &TFrmDariq::StringGridClickCell);
    connect(d->message->messageBox(), &QPlainTextEdit::textChanged, this, &TFrmDariq::edtMessageChange);
    connect(tabs->saveButton(), &QPushButton::clicked, this, &TFrmDariq::btnAddEmoticonClick);
    connect(tabs->deleteButton(), &QPushButton::clicked, this, &TFrmDariq::btnDelEmoticonClick);
    // The clicked cell is dropped because DBGridDblClick() asks the tabs for the current row
    // itself.
    connect(tabs->savedGrid(), &QTableWidget::cellDoubleClicked, this, [this](int, int) { DBGridDblClick(); });
}

GroupLogInBar *TFrmDariq::logInBar() const { return d->logIn; }
GroupMessagePanel *TFrmDariq::messagePanel() const { return d->message; }
GroupSymbolTabs *TFrmDariq::symbolTabs() const { return d->tabs; }
GroupRecipients *TFrmDariq::recipients() const { return d->recipients; }
QStatusBar *TFrmDariq::statusBar() const { return d->statusBar; }
QLabel *TFrmDariq::statusPanel(int i) const { return d->statusPanels[i]; }

// ------------------------------------------------------------------ grid

void TFrmDariq::showTotal(int n) { d->message->totalLabel()->setText(thousands(n)); }

// Returns false when a load is already running. A caller that gets true must reach endLoad() on
// every way out, or the window stays locked.
bool TFrmDariq::beginLoad()
{
    if (m_loading)
        return false;
    m_loading = true;
    m_loadStop = false;
    // Read before anything is locked, so that endLoad() can put the button back as it was instead
    // of simply enabling it.
    m_sendWasEnabled = d->message->sendButton()->isEnabled();
    lockForRun(true);
    d->message->sendButton()->setEnabled(false);
    d->recipients->grid()->setEnabled(false);
    // Painting is off while the cells are set; endLoad() turns it on again.
    d->recipients->grid()->setUpdatesEnabled(false);
    d->recipients->progressBar()->setRange(0, 1000);
    d->recipients->progressBar()->setValue(0);
    setSendRunning(true); // channel messages wait until the list is in
    m_loadPump.start();
    return true;
}

// Cheap enough to call often: the bar moves and events run only when 30 ms have passed since the
// last time. A false result tells the caller to break off; the stop can be requested by an event
// handled in here.
bool TFrmDariq::loadProgress(int permille)
{
    if (m_loadPump.elapsed() >= 30) {
        d->recipients->progressBar()->setValue(permille);
        QCoreApplication::processEvents();
        m_loadPump.restart();
    }
    return !m_loadStop;
}

void TFrmDariq::endLoad()
{
    d->recipients->progressBar()->setValue(0);
    d->recipients->grid()->setUpdatesEnabled(true);
    d->recipients->grid()->setEnabled(true);
    d->message->sendButton()->setEnabled(m_sendWasEnabled);
    lockForRun(false);
    m_loading = false;
    // A close put off during the load is carried out now. The timer leaves it to the event loop,
    // because this method still has work to do.
    if (m_closeAfterLoad)
        QTimer::singleShot(0, this, &QWidget::close);
    setSendRunning(false); // last: waiting channel messages may replace this window
}

void TFrmDariq::reportLeftOut(qint64 leftOut)
{
    // Not a failure: what was loaded stands, the user is told what was not.
    if (leftOut > 0)
        Dlg::messageBox(Recipients::RowsLeftOutText(maxListRows, leftOut), QStringLiteral("알림"), Dlg::Ok,
                        Dlg::Type::Information);
}

void TFrmDariq::dropRowsLive()
{
    // Removing the items of a large grid takes a while: done from the end, a piece at a time.
    while (d->recipients->grid()->rowCount() > 1) {
        // The caption row is kept: 5000 rows shrink to 2952, then 904, then 1.
        d->recipients->grid()->setRowCount(qMax(1, d->recipients->grid()->rowCount() - 2048));
        // Called just to let events run, with the bar left where it is. The result can be ignored,
        // as the filling loops check for a stop themselves.
        loadProgress(d->recipients->progressBar()->value());
    }
}

void TFrmDariq::LoadCustList(const QList<CustList::Row> &MemTableList)
{
    if (!beginLoad())
        return;
    // The list is already in memory, so filling takes the whole bar, starting at 0.
    const qint64 leftOut = fillCustRows(MemTableList, 0);
    endLoad();
    reportLeftOut(leftOut);
}

// Returns true once the list was taken, even if rows beyond the limit were left out. It returns
// false when another load is running, or when reading fails or is stopped; the grid then keeps its
// former rows, since only fillCustRows() clears them.
bool TFrmDariq::LoadCustListFile(const QString &fileName)
{
    if (!beginLoad())
        return false;
    // Reading the file is the first half of the bar, filling the grid the second.
    QList<CustList::Row> rows;
    const CustList::Result r = CustList::load(rows, fileName, [this](int permille) { return loadProgress(permille / 2); });
    if (!r.ok()) {
        // Unlocked first, so the box does not appear over a window that is still locked. A stop
        // gets no box.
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

// Replaces the grid's rows using the 11-column layout, moving the bar from 'from' towards 1000.
// The result is the number of usable entries beyond maxListRows; entries that FromCustRow()
// rejects count neither as filled nor as left out.
qint64 TFrmDariq::fillCustRows(const QList<CustList::Row> &MemTableList, int from)
{
    dropRowsLive();
    d->recipients->setLayout11();
    // A negative limit counts as 0, which leaves out every usable entry.
    const int cap = qMax(0, maxListRows);
    d->recipients->grid()->setRowCount(2);
    int row = 0;
    qint64 leftOut = 0;
    Recipients::ListRecipient r;
    for (qsizetype i = 0; i < MemTableList.size(); ++i) {
        // Reports at every 256th entry. With from = 500 and 1000 entries, i = 256 gives 500 + 256
        // * 500 / 1000 = 628. The division is never by zero, because an empty list does not enter
        // the loop.
        if ((i & 255) == 0 && !loadProgress(from + int(i * (1000 - from) / MemTableList.size())))
            break; // the window is closing
        if (!Recipients::FromCustRow(MemTableList.at(i), r))
            continue;
        // Past the limit the loop goes on only to count, so the user can be told the exact number.
        if (row >= cap) {
            ++leftOut;
            continue;
        }
        // Raised before use, so the first recipient lands in row 1 and the number in column 0
        // equals the row index.
        d->recipients->growTo(++row);
        d->recipients->newCell(row, 0, QString::number(row));
        d->recipients->newCheck(row);
        // These eight go into columns 2 to 9, after the number and the check box; the state text
        // follows in column 10.
        const QString cells[] = {r.name, r.tel1, r.tel2, r.tel3, r.birthday, r.anniversary, r.reservation, r.expiry};
        for (int c = 0; c < 8; ++c)
            d->recipients->newCell(row, c + 2, cells[c]);
        d->recipients->newCell(row, 10, ReadyText());
    }
    // One recipient row stays even for an empty list: 1 + max(1, 0) = 2 rows, with a total of 0.
    d->recipients->grid()->setRowCount(1 + qMax(1, row)); // the rows not filled go again
    showTotal(row);
    return leftOut;
}

void TFrmDariq::AddRecipientRow()
{
    // A grid loaded from a file keeps its 5 columns; only the captions are written again.
    if (d->recipients->grid()->rowCount() == 2) {
        d->recipients->writeCaptions();
        // With a single recipient row its check box decides: checked, the row is kept and a second
        // one is added; unchecked, it counts as unused and is filled anew in place.
        if (d->recipients->isChecked(1)) {
            d->recipients->grid()->setRowCount(3);
            d->recipients->fillNewRow(2);
        } else {
            d->recipients->fillNewRow(1);
        }
        return;
    }
    // In the other cases the row goes to the end: a count of 5 becomes 6 and row 5 is filled. A
    // grid with captions only gets row 1.
    d->recipients->grid()->setRowCount(d->recipients->grid()->rowCount() + 1);
    d->recipients->fillNewRow(d->recipients->grid()->rowCount() - 1);
}

void TFrmDariq::btnDeleteClick()
{
    const int row = d->recipients->grid()->currentRow();
    // The current row is -1 when no cell is current, and row 0 holds the captions; neither may be
    // removed.
    if (row < 1 || row >= d->recipients->grid()->rowCount())
        return;
    d->recipients->grid()->removeRow(row);
    // The rows below have moved up by one, so they are renumbered until column 0 matches the row
    // index again.
    for (int r = row; r < d->recipients->grid()->rowCount(); ++r)
        d->recipients->setCell(r, 0, QString::number(r));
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
    // On a stop or an error the grid keeps its former rows, since they are dropped only in
    // fillFileRows(). A stop without an error text ends silently.
    if (sheet.stopped || !sheet.error.isEmpty()) {
        endLoad();
        if (!sheet.error.isEmpty())
            Dlg::error(sheet.error, QStringLiteral("알림"));
        return;
    }
    // The row limit was already applied while reading, so everything handed over here is shown.
    fillFileRows(Recipients::SheetRecipients(sheet.rows), 500, false);
    endLoad();
    reportLeftOut(sheet.rowsLeftOut);
}

void TFrmDariq::LoadTextList(const QString &fileName)
{
    QFile f(fileName);
    // Opened before beginLoad(), so a file that cannot be opened is reported without locking the
    // window.
    if (!f.open(QIODevice::ReadOnly)) {
        Dlg::error(QStringLiteral("파일을 열 수 없습니다."), QStringLiteral("알림"));
        return;
    }
    if (!beginLoad())
        return;
    // Read a piece at a time, as the first half of the bar; filling the grid is the second.
    const Recipients::TextList list = Recipients::ReadTextList(
        f, maxListRows, [this](int permille) { return loadProgress(permille / 2); });
    if (list.stopped || !list.error.isEmpty()) {
        endLoad();
        if (!list.error.isEmpty())
            Dlg::error(list.error, QStringLiteral("알림"));
        return;
    }
    fillFileRows(list.rows, 500, true);
    endLoad();
    reportLeftOut(list.rowsLeftOut);
}

// Fills the 5-column grid with a file's names and numbers, the bar going from 'from' to 1000.
void TFrmDariq::fillFileRows(const QList<Recipients::NamedNumber> &list, int from, bool keepEmptyRow)
{
    dropRowsLive();
    d->recipients->setLayout5();
    // A text file without any accepted line leaves one empty row; a sheet without rows none.
    d->recipients->grid()->setRowCount(keepEmptyRow ? 2 : 1);
    for (int i = 0; i < list.size(); ++i) {
        // The 64-bit product matters for long lists: i * 500 would pass the int range at about
        // 4.29 million rows.
        if ((i & 255) == 0 && !loadProgress(from + int(qint64(i) * (1000 - from) / list.size())))
            break; // the window is closing
        const int row = i + 1;
        d->recipients->growTo(row);
        d->recipients->newCell(row, 0, QString::number(row));
        d->recipients->newCheck(row);
        d->recipients->newCell(row, 2, list.at(i).name);
        d->recipients->newCell(row, 3, list.at(i).tel);
        d->recipients->newCell(row, 4, ReadyText());
    }
    // Trims what growTo() made in excess. Three names give 4 rows; an empty text list gives 1 + 0
    // + 1 = 2, an empty sheet 1.
    d->recipients->grid()->setRowCount(1 + int(list.size()) + (keepEmptyRow && list.isEmpty() ? 1 : 0));
    showTotal(d->recipients->grid()->rowCount() - 1);
}

void TFrmDariq::MenuSelAllClick()
{
    // Row 0 holds the captions, so the three selection loops start at 1.
    for (int r = 1; r < d->recipients->grid()->rowCount(); ++r)
        d->recipients->setChecked(r, true);
}

void TFrmDariq::MenuSelNoneClick()
{
    for (int r = 1; r < d->recipients->grid()->rowCount(); ++r)
        d->recipients->setChecked(r, false);
}

void TFrmDariq::MenuSelReveseClick()
{
    for (int r = 1; r < d->recipients->grid()->rowCount(); ++r)
        d->recipients->setChecked(r, !d->recipients->isChecked(r));
}

void TFrmDariq::MenuSaveClick()
{
    QString file = Dlg::service().saveFileName(QString(), QString(), QStringLiteral("엑셀파일 (*.xls)"));
    if (file.isEmpty())
        return;
    // The content is written as Xls, so the name has to agree: "list" becomes "list.xls",
    // "LIST.XLS" stays, and "list.xlsx" becomes "list.xlsx.xls".
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QStringLiteral(".xls");
    // The header row carries the captions; the check boxes have no text of their own.
    QList<TableColumn> columns;
    // Taken from the grid as it stands, so the file follows whichever column layout the last load
    // left.
    for (int c = 0; c < d->recipients->grid()->columnCount(); ++c)
        columns << TableColumn{d->recipients->cell(0, c), false};
    SimpleTable table(columns);
    for (int r = 1; r < d->recipients->grid()->rowCount(); ++r) {
        QVariantList values;
        // The check column passes an empty text instead of being skipped, which would shift the
        // later values under the wrong captions.
        for (int c = 0; c < d->recipients->grid()->columnCount(); ++c)
            values << (c == 1 ? QString() : d->recipients->cell(r, c));
        table.addRow(values);
    }
    QString error;
    if (!WriteTableShowingProgress(this, table, TableExport::Format::Xls, file, &error))
        Dlg::error(error, QStringLiteral("알림"));
}

// ------------------------------------------------------------------ message box

bool TFrmDariq::isLms() const { return d->message->isLms(); }

void TFrmDariq::setKind(bool lms) { d->message->setLms(lms); }

void TFrmDariq::StringGridClickCell(int row, int col)
{
    // The symbol is added at the end of the text, wherever the cursor stands.
    const QString text = d->message->messageBox()->toPlainText() + Recipients::SymbolInsert(row, col);
    d->message->messageBox()->setPlainText(text);
    // setPlainText() puts the cursor back at the start, so it is moved to the end for further
    // typing.
    d->message->messageBox()->moveCursor(QTextCursor::End);
    // Runs after edtMessageChange(), which setPlainText() has already triggered, so this estimate
    // settles the kind after a click. It counts two bytes for each UTF-16 unit: 46 units give 92.
    setKind(2 * int(text.size()) > Recipients::kSmsMaxBytes);
}

void TFrmDariq::edtMessageChange()
{
    // Runs on each change of the text, typed or set by code, and so keeps the kind and the count
    // box in step with its length.
    const int n = UpdateMessageCounter(d->message->messageBox(), d->message->byteCounter());
    if (!Recipients::IsLms(n)) {
        setKind(false);
        // Both values must be at least 1, which also rules out dividing by zero. With fJanpay 1000
        // and fDanga 19 the box shows 52.
        if (fJanpay >= 1 && fDanga >= 1)
            d->logIn->countBox()->setValue(fJanpay / fDanga);
    } else {
        setKind(true);
        // The long kind uses the fixed price of 50 that the status bar names, so 1000 gives 20. A
        // change of that price must be made in both places.
        if (fJanpay >= 1)
            d->logIn->countBox()->setValue(fJanpay / 50);
    }
}

// ------------------------------------------------------------------ saved messages

QString TFrmDariq::msgListPath() const { return path + MsgList::fileName(); }

void TFrmDariq::showSavedMessages() { d->tabs->showSavedMessages(m_messages); }

// Tells the user about a failure itself, so callers may ignore the result.
bool TFrmDariq::writeSavedMessages()
{
    if (MsgList::save(msgListPath(), m_messages))
        return true;
    Dlg::error(QStringLiteral("저장된 메세지를 파일에 쓸 수 없습니다."), QStringLiteral("알림"));
    return false;
}

void TFrmDariq::btnAddEmoticonClick()
{
    if (d->tabs->titleBox()->text().isEmpty()) {
        Dlg::error(QStringLiteral("제목을 입력하세요"), QStringLiteral("알림"));
        return;
    }
    // One above the highest number in use, not the count: after 1, 2 and 5 comes 6, so gaps left
    // by deletions cause no duplicate.
    int next = 1;
    for (const auto &m : m_messages)
        next = qMax(next, m.num + 1);
    m_messages << MsgList::Message{next, d->tabs->titleBox()->text(), d->message->messageBox()->toPlainText()};
    showSavedMessages();
    // The new message was appended, so its row is the last one.
    d->tabs->savedGrid()->setCurrentCell(int(m_messages.size()) - 1, 0);
    // Kept on disk at once, so nothing saved is lost when the window goes away.
    writeSavedMessages();
}

void TFrmDariq::btnDelEmoticonClick()
{
    if (m_messages.isEmpty())
        return;
    // The grid row serves directly as index into m_messages, so the grid must show the messages in
    // list order. The check for an empty list comes first, as there would be no valid row.
    const int row = d->tabs->currentSaved(int(m_messages.size()));
    if (!Dlg::confirm(QStringLiteral("선택한 전송 내용를 삭제할까요?")))
        return;
    m_messages.removeAt(row);
    showSavedMessages();
    writeSavedMessages();
}

void TFrmDariq::DBGridDblClick()
{
    if (m_messages.isEmpty())
        return;
    const int row = d->tabs->currentSaved(int(m_messages.size()));
    // Replaces the whole text; the change signal then recounts the bytes and sets the kind.
    d->message->messageBox()->setPlainText(m_messages.at(row).message);
}

bool TFrmDariq::eventFilter(QObject *watched, QEvent *event)
{
    // The log-in keys are tried first. Returning true keeps a handled event from reaching the
    // watched widget.
    if (logInKeys(watched, event))
        return true;
    return TSendForm::eventFilter(watched, event);
}

// ------------------------------------------------------------------ settings and closing

void TFrmDariq::ReadFormSettings()
{
    IniFile ini(GatewaySettings::iniFileName());
    d->logIn->userIdBox()->setText(ini.readString(kLogInSection, QStringLiteral("USERID")));
    // Created once and kept. WriteFormSettings() uses m_place without a check, so this method has
    // to run before it; the constructor sees to that.
    if (!m_place)
        m_place = new WindowPlace(this);
    // Without stored values the position asked for is 100, 300.
    m_place->place(QPoint(ini.readInteger(kLogInSection, QStringLiteral("LEFT"), 100),
                          ini.readInteger(kLogInSection, QStringLiteral("TOP"), 300)));
}

void TFrmDariq::WriteFormSettings()
{
    IniFile ini = GatewaySettings::openIni();
    ini.writeString(kLogInSection, QStringLiteral("USERID"), d->logIn->userIdBox()->text());
    const QPoint at = m_place->toStore();
    ini.writeInteger(kLogInSection, QStringLiteral("LEFT"), at.x());
    ini.writeInteger(kLogInSection, QStringLiteral("TOP"), at.y());
}

void TFrmDariq::saveState()
{
    // The result is ignored on purpose of order: the settings are written even when the messages
    // could not be.
    writeSavedMessages();
    WriteFormSettings();
}

// Goes through close(), so the button gets the same close handling as the window frame's own.
void TFrmDariq::btnQuitClick() { close(); }
