/*
 * Runs the cash-book screen: a read-only list of a period on the shared query QrAnalyze, with its
 * sums below. Changes go through the separate cursor DbAccount, which is moved to the listed entry
 * by its Num. After a change the list is opened again, since the query does not follow the cursor.
 * Closing the screen closes the shared query.
 */
#include "cashbook/uAccount.h"
#include "data/widgets/GridTable.h"
#include "cashbook/CashLedger.h"
#include "cashbook/uAcDelete.h"
#include "cashbook/uAccountEdit.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uAccountPrint.h"
#include "cashbook/uGaejung.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/FormatFloat.h"
#include "common/KorFont.h"
#include "common/TableExport.h"
#include "data/DataSetTable.h"
#include "data/widgets/DbControls.h"
#include "data/UserAction.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/WorkProgress.h"
#include "common/widgets/DateBox.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const kSumFormat = ",0.;-,0.";

const char *const kExportFilter = "Text files (*.txt);;Comma separated values (*.csv);;HTML file (*.htm);;"
                                  "Rich Text Format (*.rtf);;Microsoft Excel Workbook (*.xls)";

// The format of a chosen export name: the one whose extension the name ends in (case aside, dot
// or not), plain text otherwise.
TableExport::Format exportFormatOf(const QString &name)
{
    using F = TableExport::Format;
    // The last three characters are compared, so "book.XLS" and "bookxls" both choose Xls.
    for (F f : {F::Text, F::Csv, F::Html, F::Rtf, F::Xls})
        if (name.right(3).compare(TableExport::extension(f), Qt::CaseInsensitive) == 0)
            return f;
    return F::Text;
}
} // namespace

TFrmAccount::TFrmAccount(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAccount"));
    setWindowTitle(QStringLiteral("금전출납부"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

TFrmAccount::~TFrmAccount()
{
    // Covers a screen destroyed without passing through done(); Dm is tested because it may be
    // gone by then.
    if (Dm && Dm->QrAnalyze->active())
        Dm->QrAnalyze->close();
}

void TFrmAccount::buildLayout()
{
    sDate = new DateBox(this);
    eDate = new DateBox(this);
    auto *dates = new QVBoxLayout;
    dates->addWidget(sDate);
    dates->addWidget(eDate);
    auto *bar = new QHBoxLayout;
    bar->addLayout(dates);
    auto button = [this, bar](const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        // Clicking a button leaves the focus in the grid, so the grid's Enter, Insert, Delete and
        // Escape keys go on working.
        b->setFocusPolicy(Qt::NoFocus);
        // Ten buttons beside the period: at the screen's size they give up some of their usual
        // width (down to their text's) rather than lie over the period boxes.
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(text) + 16);
        bar->addWidget(b);
        return b;
    };
    btnTerm = button(QStringLiteral("검색"));
    btnGaejung = button(QStringLiteral("계정"));
    btnReFresh = button(QStringLiteral("고침"));
    btnPrint = button(QStringLiteral("출력"));
    btnInsert = button(QStringLiteral("추가"));
    btnEdit = button(QStringLiteral("수정"));
    btnDelete = button(QStringLiteral("삭제"));
    // Carries the same caption as the button before it, but opens the period delete, while that
    // one deletes the current entry.
    btnAcDelete = button(QStringLiteral("삭제"));
    btnExport = button(QStringLiteral("저장"));
    btnExport->setObjectName(QStringLiteral("FlatSpeedButton1"));
    btnQuit = button(QStringLiteral("닫기"));
    bar->addStretch(1);

    gridAccount = new DbGrid(this);
    gridAccount->setObjectName(QStringLiteral("DBGrid1"));
    gridAccount->installEventFilter(this);

    // A child of the grid outside any layout, so it lies over the rows at a fixed place and moves
    // nothing when it appears.
    pnlProgress = new QFrame(gridAccount);
    pnlProgress->setFrameShape(QFrame::Box);
    pnlProgress->setAutoFillBackground(true);
    auto *pbox = new QVBoxLayout(pnlProgress);
    pbox->addWidget(new QLabel(QStringLiteral("입출금 내역을 정리중입니다.... 잠시만 기다려 주세요......."), pnlProgress));
    barProgress = new QProgressBar(pnlProgress);
    pbox->addWidget(barProgress);
    pnlProgress->setGeometry(40, 60, 420, 70);
    pnlProgress->hide();

    auto sum = [this]() {
        auto *e = new QLineEdit(this);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtInSum = sum();
    edtOutSum = sum();
    edtDiffSum = sum();
    auto *sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral("기간 입출금 합계"), this));
    sums->addWidget(new QLabel(QStringLiteral("수입"), this));
    sums->addWidget(edtInSum);
    sums->addWidget(new QLabel(QStringLiteral("지출"), this));
    sums->addWidget(edtOutSum);
    sums->addWidget(new QLabel(QStringLiteral("차액"), this));
    sums->addWidget(edtDiffSum);

    auto *box = new QVBoxLayout(this);
    box->addLayout(bar);
    box->addWidget(gridAccount, 1);
    box->addLayout(sums);

    connect(btnTerm, &QPushButton::clicked, this, &TFrmAccount::btnTermClick);
    connect(btnGaejung, &QPushButton::clicked, this, &TFrmAccount::btnGaejungClick);
    connect(btnReFresh, &QPushButton::clicked, this, &TFrmAccount::btnReFreshClick);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAccount::btnPrintClick);
    connect(btnInsert, &QPushButton::clicked, this, &TFrmAccount::btnInsertClick);
    connect(btnEdit, &QPushButton::clicked, this, &TFrmAccount::btnEditClick);
    connect(btnDelete, &QPushButton::clicked, this, &TFrmAccount::btnDeleteClick);
    connect(btnAcDelete, &QPushButton::clicked, this, &TFrmAccount::btnAcDeleteClick);
    connect(btnExport, &QPushButton::clicked, this, &TFrmAccount::btnExportClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmAccount::btnQuitClick);
    connect(eDate, &TDateEdit::acceptDate, this, &TFrmAccount::eDateAcceptDate);
    connect(gridAccount, &DbGrid::rowActivated, this, &TFrmAccount::btnEditClick);
    resize(900, 600);
}

void TFrmAccount::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Only the first showing sets the week and loads the list; a later one keeps the period that
    // was typed.
    if (!m_activated)
        FormActivate();
}

void TFrmAccount::FormActivate()
{
    // Set before the list is opened, so a show event arriving meanwhile does not start this a
    // second time.
    m_activated = true;
    WeekRange w = WeekOf(Clock::today());
    sDate->setDate(w.monday);
    eDate->setDate(w.sunday);
    OpenAccountList();
    gridAccount->setFocus();
}

void TFrmAccount::OpenAccountList()
{
    Query *q = Dm->QrAnalyze;
    // A period end that is no date would list nothing or everything: it is said instead. A date
    // typed as "2024-1-5" lists by the stored "yyyy-MM-dd" text.
    if (!sDate->checkTyped() || !eDate->checkTyped())
        return;
    // List and sums are both read with these saved texts, so they cover the same period.
    m_listStart = sDate->dateText();
    m_listEnd = eDate->dateText();
    try {
        ::OpenAccountList(*q, m_listStart, m_listEnd);
    } catch (const DbError &e) {
        // The sum boxes are not touched on this path and keep what they showed before.
        ShowDbError(QStringLiteral("출납 내용을 읽지 못했습니다."), e);
        return;
    }
    const std::pair<const char *, const char *> labels[] = {
        {"GDate", "월일"}, {"GaejungCode", "코드"}, {"GaejungName", "계정명"}, {"InOutText", "출납 내용"},
        {"Inpay", "수입 금액"}, {"Outpay", "지출 금액"}, {"Janpay", "잔 액"}};
    for (const auto &[field, label] : labels) {
        // A field missing from the query gives a negative index and is passed over.
        int i = q->fieldIndex(QString::fromLatin1(field));
        if (i >= 0)
            q->fieldInfo(i).label = QString::fromUtf8(label);
    }
    // The grid is attached to the query once; later openings reuse the connection and only set the
    // columns again.
    if (gridAccount->dataSet() != q)
        gridAccount->setDataSet(q);
    gridAccount->setColumns({QStringLiteral("GDate"), QStringLiteral("GaejungCode"), QStringLiteral("GaejungName"),
                         QStringLiteral("InOutText"), QStringLiteral("Inpay"), QStringLiteral("Outpay"),
                         QStringLiteral("Janpay")});
    showPeriodSums();
}

void TFrmAccount::showPeriodSums()
{
    PeriodSums s;
    try {
        s = AccountSums(Dm->Database, m_listStart, m_listEnd);
    } catch (const DbError &e) {
        // The sums stay at their initial zeros after a failure, so the boxes show 0 and not the
        // figures of an earlier period.
        ShowDbError(QStringLiteral("합계를 읽지 못했습니다."), e);
    }
    const QString f = QString::fromLatin1(kSumFormat);
    edtInSum->setText(FormatFloat(f, s.in));
    edtOutSum->setText(FormatFloat(f, s.out));
    edtDiffSum->setText(FormatFloat(f, s.diff()));
}

void TFrmAccount::rebuildWithProgress()
{
    Table *a = Dm->DbAccount;
    // The table is counted only when the cursor has no rows, because an empty cursor alone does
    // not prove an empty book.
    if (a->isEmpty() && Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt() == 0)
        return;
    pnlProgress->show();
    pnlProgress->raise();
    // Starts at -1 so that step 0 is painted too. With 5000 entries the bar is painted at entry 1,
    // then at 50, 100 and so on, at most 101 times.
    int shownStep = -1;
    try {
        RebuildBalances(*a, [this, &shownStep](int done, int total) {
            // Painting every one of a hundred thousand steps would cost more than the work.
            int step = total > 0 ? int(qint64(done) * 100 / total) : 100;
            if (step == shownStep)
                return;
            shownStep = step;
            barProgress->setMaximum(total);
            barProgress->setValue(done);
            // The rebuild does not return to the event loop between entries, so the panel is
            // painted at once here; a queued update would wait until the end.
            pnlProgress->repaint();
        });
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("잔액을 다시 계산하지 못했습니다."), e);
    }
    // Reached after success and after a reported DbError alike, so the panel does not stay over
    // the grid.
    pnlProgress->hide();
}

void TFrmAccount::btnReFreshClick()
{
    if (Dm->Database.scalar(QStringLiteral("SELECT count(*) FROM Account")).toInt() == 0)
        return; // an empty book: nothing at all, not even the list
    rebuildWithProgress();
    OpenAccountList();
}

void TFrmAccount::btnGaejungClick()
{
    TFrmGaejung dlg(this);
    Dlg::execModal(&dlg);
}

void TFrmAccount::btnPrintClick()
{
    TFrmAccountPrint dlg(this);
    // The period is handed over as typed, without a check here, so the print dialog may start with
    // text that is no date.
    dlg.sDate->setText(sDate->text());
    dlg.eDate->setText(eDate->text());
    Dlg::execModal(&dlg);
}

void TFrmAccount::btnInsertClick()
{
    Table *a = Dm->DbAccount;
    {
        TFrmAccountInPut dlg(this);
        try {
            // The dialog works on this appended row, so it is executed only once the append has
            // succeeded.
            a->append();
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("출납 내용을 추가하지 못했습니다."), e);
            return;
        }
        const PendingRowGuard pending(*a); // closed some other way than its buttons
        dlg.edtGDate->setDate(Clock::today());
        Dlg::execModal(&dlg);
    }
    // The block above has ended the guard first and then the dialog, so the row is no longer
    // pending when the list is read again.
    OpenAccountList();
}

qint64 TFrmAccount::currentNum() const
{
    Query *q = Dm->QrAnalyze;
    // -1 stands for no entry; findEntry refuses negative numbers, so callers need no test of their
    // own.
    if (!q->active() || !q->hasRow())
        return -1;
    return q->fieldByName(QStringLiteral("Num")).value().toLongLong();
}

bool TFrmAccount::findEntry(qint64 num)
{
    if (num < 0)
        return false;
    Table *a = Dm->DbAccount;
    // findKey searches the current index, so the cursor is turned to Num order first. It stays in
    // that order until something sets another, as the balance rebuild does.
    a->setIndexFieldNames(QStringLiteral("Num"));
    return a->findKey({num});
}

void TFrmAccount::btnEditClick()
{
    // Nothing happens when the list has no current row or the entry is no longer in the table.
    if (!findEntry(currentNum()))
        return;
    // Taken before the dialog, because opening the list again loses the position.
    const int pos = Dm->QrAnalyze->recNo();
    Table *a = Dm->DbAccount;
    {
        TFrmAccountEdit dlg(this);
        try {
            a->edit();
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("출납 내용을 수정하지 못했습니다."), e);
            return;
        }
        const PendingRowGuard pending(*a);
        Dlg::execModal(&dlg);
    }
    OpenAccountList();
    // The place in the list is restored, not the entry, which may have moved if its date changed.
    // Place 9 in a list that shrank to 9 rows becomes 8, the last one.
    if (pos >= 0)
        Dm->QrAnalyze->moveToRecNo(std::min(pos, Dm->QrAnalyze->recordCount() - 1));
}

void TFrmAccount::btnDeleteClick()
{
    if (Dlg::messageDlg(QStringLiteral("출납내용을 삭제합니다.\r\r정말로 삭제 할까요?"), Dlg::Type::Warning,
                        Dlg::Yes | Dlg::No) != Dlg::mrYes)
        return;
    // An entry that is already gone is skipped, and opening the list again below removes it from
    // view.
    if (findEntry(currentNum())) {
        Table *a = Dm->DbAccount;
        try {
            // The entry and the balances after it go together or not at all.
            RunUserAction(Dm->Database, {a}, [a] {
                a->deleteRecord();
                // Deleting an income of 1000 lowers each later balance by 1000. A failure here
                // also fails the surrounding action, and so the delete.
                RebuildBalances(*a);
            });
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("출납 내용을 삭제하지 못했습니다."), e);
        }
    }
    OpenAccountList();
}

void TFrmAccount::btnAcDeleteClick()
{
    {
        TFrmAcDelete dlg(this);
        Dlg::execModal(&dlg);
    }
    // Runs whatever the dialog's result, also after a cancel. After a successful period delete the
    // balances are already rebuilt, so this pass finds few or none to write.
    rebuildWithProgress();
    OpenAccountList();
}

void TFrmAccount::btnExportClick()
{
    if (!Dm->QrAnalyze->active() || !gridAccount->dataModel())
        return;
    const QString name = Dlg::service().saveFileName(QString(), QString(), QString::fromLatin1(kExportFilter));
    // An empty name means that the file dialog was cancelled.
    if (name.isEmpty())
        return;
    // One format decides both the content and the extension, so a name without a known ending is
    // written as text and named accordingly.
    const TableExport::Format format = exportFormatOf(name);
    QString error;
    if (!WriteTableShowingProgress(this, *GridTable(*gridAccount), format, TableExport::withExtension(name, format), &error))
        Dlg::error(error);
}

bool TFrmAccount::gridAccountKeyDown(int key)
{
    // True tells the event filter that the key is used up; other keys, such as the arrows, go on
    // to the grid.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: btnEditClick(); return true;
    case Qt::Key_Escape: btnQuitClick(); return true;
    case Qt::Key_Insert: btnInsertClick(); return true;
    case Qt::Key_Delete: btnDeleteClick(); return true;
    default: return false;
    }
}

bool TFrmAccount::eventFilter(QObject *o, QEvent *e)
{
    // The filter sees the key before the grid does, so Enter and Escape act as this screen's
    // commands and do not reach the grid or the dialog.
    if (o == gridAccount && e->type() == QEvent::KeyPress && gridAccountKeyDown(static_cast<QKeyEvent *>(e)->key()))
        return true;
    return QDialog::eventFilter(o, e);
}

void TFrmAccount::done(int r)
{
    // accept() and reject() both end in done(), so the query is released however the dialog is
    // answered.
    if (Dm->QrAnalyze->active())
        Dm->QrAnalyze->close(); // the shared query is free again for the analysis screen
    QDialog::done(r);
}

void ShowAccountScreen(QWidget *owner)
{
    // The screen lives on the stack for the length of the modal call, so each opening starts with
    // the current week.
    TFrmAccount screen(owner);
    Dlg::execModal(&screen);
}
