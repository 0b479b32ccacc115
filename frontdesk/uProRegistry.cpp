/*
 * Edits one enrolment row of DbRegistry in a modal dialog and saves it. NewEnrolment() and
 * ChangeEnrolment() put the row into insert or edit state before the dialog opens. Programme,
 * trainer and amounts are bound to that row, while dates and times live in plain boxes that
 * FormActivate() fills and gather() reads. eventFilter() sends Enter and Esc to the handlers of
 * single boxes and of the pick list, which copies a programme or trainer into the row.
 * btnOkClick() checks, saves and closes; done() cancels a row still open, whichever way the dialog
 * ends.
 */
#include "frontdesk/uProRegistry.h"
#include "masterdata/EntryLayout.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/SelectOnEntry.h"
#include "data/widgets/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "common/Dialogs.h"
#include "frontdesk/Enrolment.h"
#include "masterdata/NumberBoxes.h"
#include "data/UserAction.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include "masterdata/MasterEntry.h"
#include "common/StringUtils.h"
#include "data/RowValues.h"
#include "data/uDm.h"
#include "common/Money.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// m_keys has to exist before buildLayout(), which registers the boxes with it; m_numbers is made
// inside buildLayout() because it needs btnCancel.
TFrmProRegistry::TFrmProRegistry(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmProRegistry"));
    setWindowTitle(QStringLiteral("프로그램 등록"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmProRegistry::buildLayout()
{
    // The boxes are bound during construction, so Dm and its table must exist before the dialog is
    // created.
    Table *reg = Dm->DbRegistry;
    auto edit = [this, reg](const QString &field) {
        auto *e = new DbEdit(this);
        e->setField(reg, field);
        return e;
    };
    auto shown = [this, reg](const QString &field) {
        auto *e = new DbReadOnlyEdit(this);
        e->setField(reg, field);
        return e;
    };
    edtMemberNo = shown(QStringLiteral("Gono"));
    edtName = shown(QStringLiteral("Name"));
    edtGdate = new TDateEdit(this);
    // Created in tab order.
    edtProgramName = shown(QStringLiteral("ProgramName"));
    edtTrainer = edit(QStringLiteral("DamdangName"));
    sDate = new TDateEdit(this);
    eDate = new TDateEdit(this);
    // These two texts last until the dialog is first shown; then the row's StartTime and EndTime
    // replace them.
    sTime = new QLineEdit(QStringLiteral("00:00"), this);
    eTime = new QLineEdit(QStringLiteral("24:00"), this);
    edtAmount = edit(QStringLiteral("Outpay"));
    cboPayKind = new DbComboBox(this);
    cboPayKind->addItems({QStringLiteral("현금"), QStringLiteral("신용카드")});
    cboPayKind->setField(reg, QStringLiteral("PayGubun"));
    edtPaid = edit(QStringLiteral("InPay"));
    edtOutstanding = edit(QStringLiteral("MiPay"));
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    const std::pair<QWidget *, const char *> names[] = {
        {edtMemberNo, "DBEdit1"}, {edtName, "DBEdit2"}, {edtGdate, "edtGdate"}, {edtProgramName, "DBEdit3"}, {edtTrainer, "DBEdit4"},
        {sDate, "sDate"}, {eDate, "eDate"}, {sTime, "sTime"}, {eTime, "eTime"}, {edtAmount, "DBEdit5"},
        {cboPayKind, "DBComboBox1"}, {edtPaid, "DBEdit6"}, {edtOutstanding, "DBEdit7"}, {btnOk, "btnOk"},
        {btnCancel, "btnCancel"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));

    // Tab skips these three, so tabbing starts at the programme name; a mouse click still reaches
    // them.
    edtMemberNo->setFocusPolicy(Qt::ClickFocus);
    edtName->setFocusPolicy(Qt::ClickFocus);
    edtGdate->setFocusPolicy(Qt::ClickFocus);
    for (QLineEdit *t : {sTime, eTime}) {
        // The mask fixes the shape and not the range: 24:00 fits, and so does 99:99.
        t->setInputMask(QStringLiteral("09:99;_")); // the hour's first digit may be left blank
        selectWholeOnEntry(t); // a time typed replaces the one shown
        t->setMaximumWidth(70);
    }

    auto *g = new QGridLayout;
    int row = 0;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    // Adds one grid row: the caption in column 0, the boxes side by side in column 1. The hint, or
    // a stretch where there is none, takes the spare width and keeps the boxes at the left. row is
    // captured by reference and grows with each call, so the order of calls is the order on
    // screen.
    auto line = [&](const QString &caption, std::initializer_list<QWidget *> ws, QWidget *hint = nullptr) {
        if (!caption.isEmpty())
            g->addWidget(label(caption), row, 0);
        auto *h = new QHBoxLayout;
        for (QWidget *w : ws)
            h->addWidget(w);
        if (hint)
            h->addWidget(hint, 1);
        else
            h->addStretch(1);
        g->addLayout(h, row, 1);
        ++row;
    };
    line(QStringLiteral("회원번호"), {edtMemberNo, edtName});
    line(QStringLiteral("등 록 일"), {edtGdate});
    line(QStringLiteral("프로그램"), {edtProgramName},
         label(Dlg::displayText(QStringLiteral("<-- 공백상태에서 엔터하면\r\n      프로그램을 선택할 수 있습니다."))));
    line(QStringLiteral("트레이너"), {edtTrainer},
         label(Dlg::displayText(QStringLiteral("<-- 공백상태에서 엔터하면\r\n      담당 트레이너를 선택할 수 있습니다."))));
    line(QStringLiteral("유효기간"), {sDate, label(QStringLiteral("~")), eDate});
    line(QStringLiteral("이용시간"), {sTime, label(QStringLiteral("~")), eTime});
    line(QStringLiteral("금액"), {edtAmount});
    line(QStringLiteral("입금액"), {cboPayKind, edtPaid});
    line(QStringLiteral("잔금"), {edtOutstanding});
    LayOutEntryDialog(this, g, btnOk, btnCancel);

    gridPick = new DbGrid(this); // over the edits while it is shown, outside the layout
    gridPick->setObjectName(QStringLiteral("DBGrid1"));
    // The position stays while showList() enlarges the grid: 500 by 300 from (87, 68) ends at
    // (587, 368), inside the 634 by 401 dialog.
    gridPick->setGeometry(87, 68, 90, 52);
    gridPick->hide();
    gridPick->installEventFilter(this);
    connect(gridPick, &DbGrid::rowActivated, this, &TFrmProRegistry::gridPickDblClick);

    connect(btnOk, &QPushButton::clicked, this, &TFrmProRegistry::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmProRegistry::btnCancelClick);
    connect(sDate, &TDateEdit::acceptDate, this, &TFrmProRegistry::sDateAcceptDate);

    // Programme, trainer, start date and paid amount have their own Enter handling in
    // eventFilter(), so they are not registered with All.
    for (QWidget *w : {static_cast<QWidget *>(edtGdate), static_cast<QWidget *>(edtProgramName),
                       static_cast<QWidget *>(edtTrainer), static_cast<QWidget *>(sDate), static_cast<QWidget *>(edtPaid)})
        m_keys->add(w, EntryKeys::UpDown);
    for (QWidget *w : {static_cast<QWidget *>(eDate), static_cast<QWidget *>(sTime), static_cast<QWidget *>(eTime),
                       static_cast<QWidget *>(edtAmount), static_cast<QWidget *>(edtOutstanding)})
        m_keys->add(w, EntryKeys::All);
    // Up and Down change the choice in a combo box, so it gets EnterNext and not All.
    m_keys->add(cboPayKind, EntryKeys::EnterNext);
    m_keys->add(edtGdate, EntryKeys::All);
    // Qt calls the filter installed last first, so the form sees a key before any filter put on
    // the same box earlier.
    for (QWidget *w : {static_cast<QWidget *>(edtProgramName), static_cast<QWidget *>(edtTrainer),
                       static_cast<QWidget *>(sDate), static_cast<QWidget *>(edtPaid), static_cast<QWidget *>(edtAmount)})
        w->installEventFilter(this);
    m_numbers = new NumberBoxes(this, btnCancel);
    // Label, rule and message of each amount come from the enrolment rules, so a change of wording
    // or limits belongs there and not in this dialog.
    for (auto [edit, box] : {std::pair{edtAmount, EnrolmentBox::Amount}, std::pair{edtPaid, EnrolmentBox::Paid},
                             std::pair{edtOutstanding, EnrolmentBox::Outstanding}}) {
        const EnrolmentAmountRule &r = EnrolmentAmountRuleOf(box);
        m_numbers->add(edit, r.label, r.rule, r.notANumber);
    }
    resize(634, 401);
}

void TFrmProRegistry::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmProRegistry::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    Table *reg = Dm->DbRegistry;
    // These five boxes have no field binding, so they are loaded by hand. What is typed in them
    // reaches the save through gather(), not through the row.
    edtGdate->setText(reg->fieldByName(QStringLiteral("GDate")).asString());
    sDate->setText(reg->fieldByName(QStringLiteral("StartDate")).asString());
    eDate->setText(reg->fieldByName(QStringLiteral("EndDate")).asString());
    sTime->setText(reg->fieldByName(QStringLiteral("StartTime")).asString());
    eTime->setText(reg->fieldByName(QStringLiteral("EndTime")).asString());
}

// ---- pick list ----

void TFrmProRegistry::showList(bool programmes)
{
    // Stored before the list opens, because a pick and Esc both read it to know which table and
    // which box the list belongs to.
    CallDatasource = programmes;
    gridPick->setDataSet(programmes ? static_cast<DataSet *>(Dm->DbProgram) : Dm->DbDamdang);
    gridPick->resize(500, 300);
    // The grid shares the dialog with the edits: it is raised to cover them, and takes the focus
    // so that Enter and Esc arrive at its handlers.
    gridPick->raise();
    gridPick->show();
    gridPick->setFocus();
}

void TFrmProRegistry::hideList()
{
    gridPick->resize(268, 187);
    gridPick->hide();
}

// The true returned for Enter makes eventFilter() use up the key, so it does not also press the
// dialog's default button.
bool TFrmProRegistry::edtProgramNameKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    showList(true);
    return true;
}

bool TFrmProRegistry::edtTrainerKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    showList(false);
    return true;
}

// Copies the list's current row into the enrolment row; reached from the grid's rowActivated
// signal and from Enter through gridPickKeyPress(). With an empty list, or an enrolment row that
// is not being edited, nothing is copied, but the list still closes and the focus moves on.
void TFrmProRegistry::gridPickDblClick()
{
    Table *reg = Dm->DbRegistry;
    DataSet *list = CallDatasource ? static_cast<DataSet *>(Dm->DbProgram) : Dm->DbDamdang;
    if (list->hasRow() && reg->editing()) {
        auto copy = [&](const char *field) {
            reg->fieldByName(QLatin1String(field)).setValue(list->fieldByName(QLatin1String(field)).value());
        };
        if (CallDatasource) {
            // Each name is used for reading and for writing, so a field added here must exist in
            // both tables. ProgramTime is what proposeEndDate() later takes as the number of
            // months.
            for (const char *f : {"ProgramCode", "ProgramName", "GubunCode", "Gubun", "WeekCode", "Week", "TimeCode",
                                  "ProgramTime", "DaesangCode", "Daesang"})
                copy(f);
            // The price is proposed as due and as fully paid: a Pay of 90000 gives OutPay 90000
            // and InPay 90000. MiPay is worked out on Enter in the paid box.
            double pay = list->fieldByName(QStringLiteral("Pay")).asFloat();
            reg->fieldByName(QStringLiteral("OutPay")).setAsFloat(pay);
            reg->fieldByName(QStringLiteral("InPay")).setAsFloat(pay);
        } else {
            copy("DamdangNo");
            copy("DamdangName");
        }
    }
    hideList();
    // Hiding the focused grid would leave the next focus to Qt, so it is set here to the box that
    // follows the one just filled.
    if (CallDatasource)
        edtTrainer->setFocus();
    else
        sDate->setFocus();
}

bool TFrmProRegistry::gridPickKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    gridPickDblClick();
    return true;
}

// Esc must be used up here: passed on to QDialog it would reject the whole dialog instead of
// closing the list. The focus returns to the box that opened the list.
bool TFrmProRegistry::gridPickKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    resize(380, 373);
    hideList();
    if (CallDatasource)
        edtProgramName->setFocus();
    else
        edtTrainer->setFocus();
    return true;
}

// ---- dates and amounts while typing ----

void TFrmProRegistry::proposeEndDate()
{
    // Blanks are removed before parsing, so "2026-12- 01" is read as "2026-12-01". A start that
    // does not parse leaves both date boxes as they are.
    const QDate start = Dates::parse(StrRemoveAll(sDate->text(), QStringLiteral(" ")));
    if (!start.isValid())
        return;
    sDate->setDate(start); // "20261201" is shown as it is stored
    // The months of the programme chosen for this enrolment (copied into the row by the pick).
    int months = Dm->DbRegistry->fieldByName(QStringLiteral("ProgramTime")).asInteger();
    if (months < 1)
        return; // no programme yet: nothing to propose
    // This replaces whatever last day the box holds, one typed earlier included.
    eDate->setDate(ProposeEndDate(start, months));
}

// Handles Enter in the start box. For a wrong date it returns the negated false of fail(), which
// is true: the key is used up and the focus is put back on the box. An empty start passes this
// check.
bool TFrmProRegistry::sDateKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    // A typed start that is no date is said at once, not passed over.
    if (!sDate->text().trimmed().isEmpty() && !Dates::parse(StrRemoveAll(sDate->text(), QStringLiteral(" "))).isValid())
        return !fail(QStringLiteral("기간시작일을 정확히 입력하세요"), sDate);
    proposeEndDate();
    EntryKeys::moveFocus(sDate, true);
    return true;
}

void TFrmProRegistry::sDateAcceptDate()
{
    proposeEndDate();
}

bool TFrmProRegistry::edtPaidKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    // Both boxes take part in the subtraction, so both must pass first. Otherwise the key is used
    // up, MiPay keeps its value and this method does not move the focus on.
    if (!m_numbers->leave(edtAmount) || !m_numbers->leave(edtPaid))
        return true;
    // Read from the boxes as they stand, with 0 where the text yields no number. An amount of
    // 90000 and 50000 paid make MiPay 40000.
    const double amount = Money::parse(edtAmount->text(), true).value_or(0);
    const double paid = Money::parse(edtPaid->text(), true).value_or(0);
    Table *reg = Dm->DbRegistry;
    if (reg->editing())
        reg->fieldByName(QStringLiteral("MiPay")).setAsFloat(amount - paid);
    EntryKeys::moveFocus(edtPaid, true);
    return true;
}

// Turns "90,000" into "90000", so digits can be changed without minding the commas.
void TFrmProRegistry::edtAmountEnter()
{
    edtAmount->setText(StrRemoveAll(edtAmount->text(), QStringLiteral(",")));
}

bool TFrmProRegistry::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        int key = ke->key();
        // Keys held with Ctrl or Alt pass through untouched. A handler returns true just for a key
        // it used, and the event then ends here: the grid does not activate the row a second time
        // on Enter, and QDialog does not see the key.
        if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if ((o == gridPick && (gridPickKeyPress(key) || gridPickKeyDown(key))) || (o == edtProgramName && edtProgramNameKeyPress(key))
                || (o == edtTrainer && edtTrainerKeyPress(key)) || (o == sDate && sDateKeyPress(key))
                || (o == edtPaid && edtPaidKeyPress(key)))
                return true;
        }
    }
    // Unlike a used key, the focus event goes on to the box, which needs it for its cursor and
    // selection.
    if (e->type() == QEvent::FocusIn && o == edtAmount)
        edtAmountEnter();
    return QDialog::eventFilter(o, e);
}

// ---- confirming ----

bool TFrmProRegistry::fail(const QString &text, QWidget *focus)
{
    // The focus is set after the message has been closed. The constant false lets a caller report
    // and return in one statement.
    Dlg::messageDlg(text, Dlg::Type::Information, Dlg::Ok);
    if (focus)
        focus->setFocus();
    return false;
}

EnrolmentForm TFrmProRegistry::gather() const
{
    // The values are matched to EnrolmentForm by position. All are strings, so a swapped pair
    // would still compile.
    return {edtGdate->text(), sDate->text(),     eDate->text(),   sTime->text(),
            eTime->text(),    edtAmount->text(), edtPaid->text(), edtOutstanding->text()};
}

void TFrmProRegistry::btnOkClick()
{
    // Everything is checked before anything is written.
    const CheckedEnrolment v = CheckEnrolmentForm(gather());
    if (v.wrong != EnrolmentBox::None) {
        // Indexed by the number of the EnrolmentBox value, with nullptr in the place of None. The
        // order must follow the enumerators, or the focus lands in the wrong box.
        QWidget *const boxes[] = {nullptr, sDate, eDate, edtGdate, sTime, eTime, edtAmount, edtPaid, edtOutstanding};
        fail(v.message, boxes[int(v.wrong)]);
        return;
    }
    // Without a row in insert or edit state there is nothing to save, so the dialog closes as
    // cancelled.
    if (!Dm->DbRegistry->editing()) {
        reject();
        return;
    }
    Table *member = Dm->DbGomast;
    Table *reg = Dm->DbRegistry;
    qint64 saved = 0;
    try {
        // Two sources go into the save: the bound fields, read from the open row, and the checked
        // form in v.
        saved = SaveEnrolment(Dm->Database, PendingRowValues(*reg), v);
    } catch (const DbError &e) {
        // Nothing was written and the row is given up: the dialog has nothing left to save.
        // Closed before the box: its boxes, bound to the row given up, would show another row.
        reject();
        ShowDbError(QStringLiteral("프로그램 등록을 저장하지 못했습니다."), e);
        return;
    }
    // This comes before accept(), because done() cancels a row that is still being edited.
    ShowSavedRow(*reg, saved);
    member->refresh(); // the member's period and totals as saved
    accept();
}

void TFrmProRegistry::btnCancelClick()
{
    FormClose();
    reject();
}

void TFrmProRegistry::FormClose()
{
    // Runs twice on the cancel button, once directly and once from done(); the editing() test
    // leaves the second run nothing to do.
    if (Dm && Dm->DbRegistry->editing())
        Dm->DbRegistry->cancel();
}

// QDialog brings accept(), reject(), Esc and the window's close button through here, so the row is
// settled in this one place and not per button.
void TFrmProRegistry::done(int r)
{
    FormClose();
    QDialog::done(r);
}

// ---- entry points of the member screen ----

void NewEnrolment(QWidget *owner)
{
    Table *member = Dm->DbGomast;
    Table *reg = Dm->DbRegistry;
    if (member->isEmpty())
        return;
    TFrmProRegistry dlg(owner);
    reg->append();
    // Declared after dlg and so destroyed before it: the row is settled while the boxes bound to
    // it still exist.
    const PendingRowGuard pending(*reg);
    reg->fieldByName(QStringLiteral("Gono")).setAsString(member->fieldByName(QStringLiteral("Gono")).asString());
    reg->fieldByName(QStringLiteral("Name")).setAsString(member->fieldByName(QStringLiteral("Name")).asString());
    for (const char *f : {"Outpay", "InPay", "MiPay"})
        reg->fieldByName(QLatin1String(f)).setAsFloat(0);
    // The date and times must be in the row before the dialog is shown, since FormActivate()
    // copies them once. StartDate and EndDate get no default here.
    reg->fieldByName(QStringLiteral("GDate")).setAsString(Dates::toText(Clock::today()));
    reg->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
    reg->fieldByName(QStringLiteral("StartTime")).setAsString(QStringLiteral("00:00"));
    reg->fieldByName(QStringLiteral("EndTime")).setAsString(QStringLiteral("24:00"));
    Dlg::execModal(&dlg);
}

void ChangeEnrolment(QWidget *owner)
{
    Table *reg = Dm->DbRegistry;
    if (reg->isEmpty())
        return;
    TFrmProRegistry dlg(owner);
    dlg.setWindowTitle(QStringLiteral("등록 내용 수정"));
    // The row has to be in edit state before the dialog runs; otherwise btnOkClick() would reject
    // without saving.
    reg->edit();
    const PendingRowGuard pending(*reg);
    Dlg::execModal(&dlg);
}
