/*
 * Shows an analysis report in a grid and lets the user filter, sort, print, save or message its
 * rows. The rows are in the shared query Dm->QrAnalyze, which OpenAnalysis fills from m_request;
 * filtering and sorting change that request and run the report again instead of rearranging the
 * grid. ShowAnalyze keeps a fixed order: run, set the caption, show, because the first show loads
 * the column layout stored under the caption. A failed run leaves the query closed, which
 * resultOpen() tells the code that reads it. Messages and labels use a second query, Dm->DmQuery,
 * opened when asked for.
 */
#include "reports/uAnalyze.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "data/widgets/GridTable.h"
#include "common/Clock.h"
#include "common/CustList.h"
#include "common/Dialogs.h"
#include "common/widgets/PrintJob.h"
#include "common/widgets/WorkProgress.h"
#include "common/IniFile.h"
#include "common/ScreenRegistry.h"
#include "common/SmsHandOff.h"
#include "common/TableExport.h"
#include "common/TablePrinter.h"
#include "data/DataSetModel.h"
#include "data/DataSetTable.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "reports/AnalysisOutput.h"
#include "reports/uFillter.h"
#include "reports/uLabelPrint.h"
#include "reports/uQuerySQL.h"
#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Every type not listed counts as text, dates kept as text included; menuFillterClick then looks
// closer with KindOfTextColumn.
ColumnKind kindOf(char type)
{
    switch (type) {
    case 'N': case 'I': case '+': return ColumnKind::Number;
    case 'L': return ColumnKind::Logical;
    }
    return ColumnKind::Text;
}

} // namespace

TFrmAnalyze::TFrmAnalyze(QWidget *owner, const ReportRequest &request) : QDialog(owner), m_request(request)
{
    setObjectName(QStringLiteral("TFrmAnalyze"));
    // The screen starts unsorted and with its own empty condition list, whatever the caller's
    // request carried.
    m_request.sortField.clear();
    m_request.sortOrder.clear();
    // Copies made by dated() carry this same pointer, so they see the current conditions but must
    // not outlive the screen.
    m_request.filters = &m_filters;

    dspsdate = new QLabel(this);
    dspedate = new QLabel(this);
    dspCnt = new QLabel(this);
    btnSms = new QPushButton(QStringLiteral("메세지"), this);
    btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnPrint = new QPushButton(QStringLiteral("출력"), this);
    btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("기  간 :"), this));
    top->addWidget(dspsdate);
    top->addWidget(new QLabel(QStringLiteral("~"), this));
    top->addWidget(dspedate);
    top->addSpacing(24);
    top->addWidget(new QLabel(QStringLiteral("자료수:"), this));
    top->addWidget(dspCnt);
    top->addStretch();
    for (QPushButton *b : {btnSms, btnSave, btnPrint, btnQuit}) {
        b->setAutoDefault(false);
        pressOnEnter(b);
        top->addWidget(b);
    }

    DBGrid = new DbGrid(this);
    if (Dm)
        DBGrid->setDataSet(Dm->QrAnalyze);
    DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid->installEventFilter(this);

    popupMenu = new QMenu(this);
    // Adds to the top menu only, so the two sort entries, which sit in a submenu, are made by hand
    // below.
    auto item = [&](const QString &text, const char *name, void (TFrmAnalyze::*slot)()) {
        QAction *a = popupMenu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    menuFillter = item(QStringLiteral("조건지정"), "menuFillter", &TFrmAnalyze::menuFillterClick);
    menuDisFillter = item(QStringLiteral("조건 해제"), "menuDisFillter", &TFrmAnalyze::menuDisFillterClick);
    QMenu *sort = popupMenu->addMenu(QStringLiteral("자료정렬"));
    menuUpSort = sort->addAction(QStringLiteral("오름차순"));
    menuDownSort = sort->addAction(QStringLiteral("내림차순"));
    connect(menuUpSort, &QAction::triggered, this, &TFrmAnalyze::menuUpSortClick);
    connect(menuDownSort, &QAction::triggered, this, &TFrmAnalyze::menuDownSortClick);
    menuFieldHide = item(QStringLiteral("선택필드 숨기기"), "menuFieldHide", &TFrmAnalyze::menuFieldHideClick);
    menuFieldView = item(QStringLiteral("숨긴필드 보이기"), "menuFieldView", &TFrmAnalyze::menuFieldViewClick);
    MenuSMS = item(QStringLiteral("문자 메세지 발송"), "MenuSMS", &TFrmAnalyze::MenuSMSClick);
    menuPrnLabel = item(QStringLiteral("우편라벨 인쇄"), "menuPrnLabel", &TFrmAnalyze::menuPrnLabelClick);
    // A scroll area reports this position relative to its viewport, so it is mapped from there and
    // not from the grid's frame.
    connect(DBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { popupMenu->popup(DBGrid->viewport()->mapToGlobal(p)); });

    lstFilters = new QListWidget(this);
    lstSort = new QListWidget(this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lstFilters, 2);
    bottom->addWidget(lstSort, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(DBGrid, 1);
    all->addLayout(bottom);
    lstFilters->setMaximumHeight(90);
    lstSort->setMaximumHeight(90);

    connect(btnSms, &QPushButton::clicked, this, &TFrmAnalyze::MenuSMSClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmAnalyze::btnSaveClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAnalyze::btnprintClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmAnalyze::btnQuitClick);
    resize(1000, 700);
}

TFrmAnalyze::~TFrmAnalyze()
{
    // Covers an end without a closeEvent. After one, m_closed keeps this from touching the shared
    // query, which may by then hold another screen's rows.
    if (!m_closed && resultOpen()) {
        SaveGridLayout();
        Dm->QrAnalyze->close();
    }
}

bool TFrmAnalyze::resultOpen() const { return Dm && Dm->QrAnalyze->active(); }

// Reports with the same caption share one stored layout, and changing the caption while the screen
// is open would save under another section.
QString TFrmAnalyze::layoutSection() const { return QStringLiteral("A") + windowTitle(); }

void TFrmAnalyze::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Being shown again must not load the stored layout over the columns the user has arranged
    // since.
    if (!m_activated) {
        m_activated = true;
        FormActivate();
    }
}

void TFrmAnalyze::FormActivate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    dspsdate->setText(m_request.startDate);
    dspedate->setText(m_request.endDate);
    LoadGridLayout();
    // Only the message commands are switched off here; the label command stays on and finds out
    // for itself whether there is a list.
    const bool sms = HasMailList(m_request.code);
    MenuSMS->setEnabled(sms);
    btnSms->setEnabled(sms);
}

void TFrmAnalyze::closeEvent(QCloseEvent *e)
{
    if (resultOpen()) {
        // Saving comes before closing, since the hidden columns' names are read from the open
        // query.
        SaveGridLayout();
        Dm->QrAnalyze->close();
    }
    m_closed = true;
    QDialog::closeEvent(e);
}

void TFrmAnalyze::LoadGridLayout()
{
    if (!resultOpen()) {
        dspCnt->setText(QStringLiteral("0")); // a run that failed lists nothing
        return;
    }
    if (QFileInfo::exists(IniFileName)) {
        IniFile ini(IniFileName);
        DBGrid->restoreLayout(ini, layoutSection());
        // A stored "Gono;Name" hides two columns; an empty entry hides none, as empty parts are
        // dropped.
        const QStringList hidden =
            ini.readString(layoutSection(), QStringLiteral("Hidden")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Every column is set, not just the hidden ones, so one hidden earlier comes back when its
        // name is not in the list. Grid columns are matched to fields through fieldAt(), because
        // the two need not share an index.
        for (int c = 0; c < DBGrid->dataModel()->columnCount(); ++c) {
            const int f = DBGrid->dataModel()->fieldAt(c);
            DBGrid->setColumnHidden(c, hidden.contains(Dm->QrAnalyze->fieldInfo(f).name, Qt::CaseInsensitive));
        }
    }
    // A count, not a walk over the rows.
    dspCnt->setText(QLocale(QLocale::English).toString(Dm->QrAnalyze->recordCount()));
}

void TFrmAnalyze::SaveGridLayout()
{
    if (!resultOpen() || IniFileName.isEmpty())
        return;
    IniFile ini(IniFileName);
    DBGrid->saveLayout(ini, layoutSection());
    // Names are kept, not positions, so the entry still fits when the columns stand in another
    // order.
    QStringList hidden;
    for (int c = 0; c < DBGrid->dataModel()->columnCount(); ++c)
        if (DBGrid->isColumnHidden(c))
            hidden << Dm->QrAnalyze->fieldInfo(DBGrid->dataModel()->fieldAt(c)).name;
    // Written even when nothing is hidden; otherwise an older entry would hide its columns again
    // next time.
    ini.writeString(layoutSection(), QStringLiteral("Hidden"), hidden.join(QLatin1Char(';')));
}

void TFrmAnalyze::ShowFilterList()
{
    lstFilters->clear();
    for (int i = 0; i < m_filters.count(); ++i)
        lstFilters->addItem(m_filters.at(i).Name + QStringLiteral("  :  ") + m_filters.at(i).FilterLabel);
}

// The day is set on a copy at each run, so a screen left open past midnight works with the new
// date.
ReportRequest TFrmAnalyze::dated() const
{
    ReportRequest req = m_request;
    req.today = Clock::today();
    return req;
}

void TFrmAnalyze::runReport()
{
    try {
        OpenAnalysis(dated());
    } catch (const DbError &e) {
        // Closing the query keeps rows of an earlier run from standing under the new conditions,
        // and makes resultOpen() false.
        if (Dm)
            Dm->QrAnalyze->close();
        ShowDbError(ReadFailedSentence(), e);
    }
}

// Loading the layout also renews the row count, which shows 0 when the run failed.
void TFrmAnalyze::rerun()
{
    runReport();
    LoadGridLayout();
}

// The pointer leads into the open query's field list, so callers copy what it points to before
// they run the report again. Null means no open result or no matching field.
const FieldInfo *TFrmAnalyze::selectedField() const
{
    if (!resultOpen())
        return nullptr;
    const int f = Dm->QrAnalyze->fieldIndex(DBGrid->selectedFieldName());
    return f < 0 ? nullptr : &Dm->QrAnalyze->fieldInfo(f);
}

void TFrmAnalyze::menuFillterClick()
{
    const FieldInfo *selected = selectedField();
    if (!selected)
        return;
    // A copy, because the report is reopened further down.
    const FieldInfo info = *selected;
    const QString label = info.label.isEmpty() ? info.name : info.label;
    {
        TFrmFillter dlg(this, label);
        const QVariant cell = DBGrid->dataModel()->rawValue(DBGrid->currentIndex().row(), DBGrid->currentIndex().column());
        // The stored value as plain text, decimals included: the display rounds amounts, and a
        // rounded start would leave out the very row it came from.
        dlg.edtStart->setText(cell.typeId() == QMetaType::Double
                                  ? QString::number(cell.toDouble(), 'f', QLocale::FloatingPointShortest)
                                  : cell.toString());
        // Dates and times are kept as text: such a column compares its bounds as what they name.
        TextColumn column{kindOf(info.type), {}};
        // A column stored as text may hold dates or times; the query is looked at to settle which,
        // so that bounds are not compared as mere letters.
        if (column.kind == ColumnKind::Text)
            column = KindOfTextColumn(*Dm->QrAnalyze, Dm->QrAnalyze->fieldIndex(info.name));
        // Uses the same kind that MakeRangeCondition gets below, so the dialog and the condition
        // judge a bound alike.
        dlg.boundRefusal = [kind = column.kind](const QString &typed) { return RangeBoundRefusal(kind, typed); };
        if (Dlg::execModal(&dlg) == QDialog::Accepted) {
            // The condition goes into the list only if it could be made; otherwise its message is
            // shown and the list stays as it was.
            TMyCollectionItem item;
            QString message;
            if (MakeRangeCondition(label, info.name, column.kind, dlg.edtStart->text(), dlg.edtEnd->text(), item,
                                   &message)) {
                PutCondition(m_filters, item);
                if (const QString note = OddValuesNote(label, column); !note.isEmpty())
                    Dlg::showMessage(note);
            } else {
                Dlg::showMessage(message);
            }
        }
    }
    // Reached after a cancel too; the conditions are then unchanged and the report is simply read
    // again.
    ShowFilterList();
    rerun();
}

void TFrmAnalyze::menuDisFillterClick()
{
    // Drops all conditions at once but leaves the sort, which is held in m_request.
    m_filters.clear();
    ShowFilterList();
    rerun();
}

// One column sorts at a time. The choice stays in m_request, so later filter runs keep it until
// another sort replaces it.
void TFrmAnalyze::sortBy(bool ascending)
{
    const FieldInfo *selected = selectedField();
    if (!selected)
        return;
    const FieldInfo info = *selected;
    lstSort->clear();
    lstSort->addItem((ascending ? QStringLiteral("오름차순 정렬 : ") : QStringLiteral("내림차순 정렬 : "))
                      + (info.label.isEmpty() ? info.name : info.label));
    m_request.sortField = info.name;
    m_request.sortOrder = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    rerun();
}

void TFrmAnalyze::menuFieldHideClick()
{
    // Without a current cell the column is -1 and nothing is hidden.
    const int c = DBGrid->currentIndex().column();
    if (c >= 0)
        DBGrid->setColumnHidden(c, true);
}

void TFrmAnalyze::menuFieldViewClick()
{
    for (int c = 0; c < DBGrid->dataModel()->columnCount(); ++c)
        DBGrid->setColumnHidden(c, false);
}

std::unique_ptr<DataSetTable> TFrmAnalyze::gridTable() const { return GridTable(*DBGrid); }

QString TFrmAnalyze::printTitle() const { return AnalysisPrintTitle(windowTitle(), m_request.startDate, m_request.endDate); }

// Defaulted here, where the table and printer types are complete, as their unique_ptr members need
// for deletion.
AnalysisPrint::AnalysisPrint() = default;
AnalysisPrint::AnalysisPrint(AnalysisPrint &&) noexcept = default;
AnalysisPrint::~AnalysisPrint() = default;

// With no open result the job comes back without a printer, which callers must check. The printer
// refers to the table, so the two travel together; both are on the heap, and moving the job leaves
// their addresses as they were.
AnalysisPrint TFrmAnalyze::preparePrint() const
{
    AnalysisPrint job;
    if (!resultOpen())
        return job;
    job.table = gridTable();
    TablePrintSetup setup = AnalysisPrintSetup(printTitle(), Dates::toText(Clock::today()));
    // The indexes count the columns of the table being printed, not the fields of the query.
    setup.repeatColumns = AnalysisKeyColumns(job.table->columns());
    job.printer = std::make_unique<TablePrinter>(*job.table, setup);
    return job;
}

// Prints straight to the device, with no preview; false also covers a result that is not open.
bool TFrmAnalyze::printTo(QPagedPaintDevice *device, const PrintProgress &progress)
{
    AnalysisPrint job = preparePrint();
    return job.printer && job.printer->print(device, progress);
}

void TFrmAnalyze::btnprintClick()
{
    if (!resultOpen())
        return;
    // The progress box comes at once: the rows are read while it shows (its "취소" stops that
    // too). A read that fails is told in one box and no preview opens.
    std::shared_ptr<AnalysisPrint> job;
    // The job is shared so that the preview's callback keeps table and printer alive for as long
    // as the preview may ask for pages.
    const bool ready = RunCommand(ReadFailedSentence(), [&] { job = std::make_shared<AnalysisPrint>(preparePrint()); });
    if (!ready || !job || !job->printer)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Portrait);
    PrintPreviewSetup setup;
    setup.name = QStringLiteral("AnalyzePreview");
    setup.docName = printTitle();
    // The callback returns false only when reading failed; the result of print() itself is not
    // looked at.
    ShowPrintPreview(printer, this, setup, [job](QPrinter *p, const PrintProgress &progress) {
        try {
            job->printer->print(p, progress);
            return true;
        } catch (const DbError &e) {
            ReportReadFailure(e);
            return false;
        }
    });
}

void TFrmAnalyze::btnSaveClick()
{
    if (!resultOpen())
        return;
    int index = 1;
    QString name = Dlg::service().saveFileNameIndexed(QStringLiteral("저장"), QString(), AnalysisExportFilter(), index);
    // The number is checked before the cast, so nothing outside the five formats gets through.
    // Choosing CSV, the second entry, gives 2.
    if (name.isEmpty() || index < 1 || index > 5)
        return;
    const auto format = TableExport::Format(index);
    std::unique_ptr<DataSetTable> table = gridTable();
    QString error;
    if (!WriteTableShowingProgress(this, *table, format, TableExport::withExtension(name, format), &error, windowTitle()))
        Dlg::error(error);
}

// The list is opened from the current request, so the conditions set on the screen apply to the
// recipients as well.
void TFrmAnalyze::MenuSMSClick()
{
    try {
        OpenAnalysisMailList(dated());
    } catch (const DbError &e) {
        // A list that failed to open is closed, so its leftovers cannot be taken for recipients.
        Dm->DmQuery->close();
        ShowDbError(ReadFailedSentence(), e);
        return;
    }
    Query *list = Dm->DmQuery;
    if (!list->active() || list->isEmpty())
        return;
    // BuildSendList reads from the current row on, so the cursor has to be at the top first.
    list->first();
    const QList<CustList::Row> rows = BuildSendList(*list);
    if (smsSendList()) {
        smsSendList()(this, rows);
        return;
    }
    // Without the hand-off the list is still kept where the SMS program reads it.
    CustList::save(rows);
    Dlg::showMessage(QStringLiteral("문자 메세지 프로그램을 사용할 수 없습니다."));
}

void TFrmAnalyze::menuPrnLabelClick()
{
    bool has = false;
    try {
        has = OpenAnalysisMailList(dated());
    } catch (const DbError &e) {
        Dm->DmQuery->close();
        ShowDbError(ReadFailedSentence(), e);
        return;
    }
    if (!has || !Dm->DmQuery->active() || Dm->DmQuery->isEmpty())
        return;
    // The dialog works on the open query itself, so Dm->DmQuery must not be reopened for anything
    // else while it is up.
    TFrmLabelPrint dlg(this, Dm->DmQuery);
    Dlg::execModal(&dlg);
}

// Only report 101 leads from a row to the member. The entry screen is handed no number: where the
// shared member cursor stands after findKey is the only link, so a member not found opens nothing.
void TFrmAnalyze::memberEntryFromRow()
{
    if (m_request.code != 101 || !resultOpen() || Dm->QrAnalyze->isEmpty())
        return;
    // Number and position are read first, because the run below replaces the rows.
    const QString gono = Dm->QrAnalyze->fieldByName(QStringLiteral("Gono")).asString();
    const int row = Dm->QrAnalyze->recNo();
    Table *members = Dm->DbGomast;
    if (members->active()) {
        // The index has to be on the number before findKey looks that number up.
        members->setIndexFieldNames(QStringLiteral("gono"));
        if (members->findKey({gono}))
            OpenScreen(QStringLiteral("TFrmGoInput"), this);
    }
    rerun();
    // The new result may be shorter: from row 9 with 8 rows left, min(9, 7) puts the cursor on the
    // last one.
    if (row >= 0 && resultOpen())
        Dm->QrAnalyze->moveToRecNo(std::min(row, Dm->QrAnalyze->recordCount() - 1));
}

bool TFrmAnalyze::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // The keypad flag is masked out, so Ctrl with the keypad's Enter counts too, while
            // Ctrl+Shift+Enter does not.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
                memberEntryFromRow();
            return true; // Enter never closes the screen
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The screen opens even when the run failed, with an empty grid and a count of 0, after the error
// has been told.
void ShowAnalyze(QWidget *owner, const ReportRequest &request, const QString &caption)
{
    TFrmAnalyze screen(owner, request);
    screen.runReport();
    screen.setWindowTitle(caption);
    Dlg::execModal(&screen);
}
