/*
 * Edits the current programme row through data-bound fields, with four code fields that are filled
 * from look-up lists. Enter in a code field lays the one shared grid over the form with that
 * field's list; a pick copies code and name into the programme row and moves the focus on, and Esc
 * goes back to the code field. The table m_items describes the four cases, and m_pickItem
 * remembers which of them is open. Keys arrive through eventFilter, which has to see them before
 * the edits and the grid do.
 */
#include "masterdata/uProgramInPut.h"
#include "masterdata/EntryLayout.h"
#include "data/widgets/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "common/Dialogs.h"
#include "data/UserAction.h"
#include "masterdata/EntryKeys.h"
#include "common/StringUtils.h"
#include "data/uDm.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmProgramInPut::TFrmProgramInPut(QWidget *parent) : TMasterEntryDialog(parent)
{
    setObjectName(QStringLiteral("FrmProgramInPut"));
    setWindowTitle(QStringLiteral("프로그램 [등록/수정]"));
    buildLayout();
}

// Creates the edits first, as their creation order is the tab order, then the layout, then the
// pick grid and the table that ties each code edit to its list.
void TFrmProgramInPut::buildLayout()
{
    Table *p = Dm->DbProgram;
    auto edit = [this, p](const QString &field, const char *objectName) {
        auto *e = new DbEdit(this);
        e->setObjectName(QLatin1String(objectName));
        e->setField(p, field);
        return e;
    };
    // Like edit above, but for fields the user sees and does not type into.
    auto shown = [this, p](const QString &field, const char *objectName) {
        auto *e = new DbReadOnlyEdit(this);
        e->setObjectName(QLatin1String(objectName));
        e->setField(p, field);
        return e;
    };
    // Created in tab order.
    edtProgramCode = shown(QStringLiteral("ProgramCode"), "DBEdit1");
    edtProgramName = edit(QStringLiteral("ProgramName"), "DBEdit2");
    edtGubunCode = edit(QStringLiteral("GubunCode"), "DBEdit3");
    edtGubun = shown(QStringLiteral("Gubun"), "DBEdit4");
    edtDaesangCode = edit(QStringLiteral("DaesangCode"), "DBEdit5");
    edtDaesang = shown(QStringLiteral("Daesang"), "DBEdit6");
    edtTimeCode = edit(QStringLiteral("TimeCode"), "DBEdit7");
    edtProgramTime = shown(QStringLiteral("ProgramTime"), "DBEdit8");
    edtWeekCode = edit(QStringLiteral("WeekCode"), "DBEdit9");
    edtWeek = shown(QStringLiteral("Week"), "DBEdit10");
    edtPay = edit(QStringLiteral("Pay"), "DBEdit11");
    createButtons();

    // The code is the program's; the copied names change only by a pick.
    edtProgramCode->setFocusPolicy(Qt::NoFocus);
    // Disabled so that a name cannot drift from its code by typing; pick writes both together.
    for (DbReadOnlyEdit *e : {edtGubun, edtDaesang, edtProgramTime, edtWeek})
        e->setEnabled(false);

    auto *grid = new QGridLayout;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("코  드")), 0, 0);
    grid->addWidget(edtProgramCode, 0, 1);
    grid->addWidget(label(QStringLiteral("프로그램명")), 1, 0);
    grid->addWidget(edtProgramName, 1, 1, 1, 2);
    const QString itemLabels[] = {QStringLiteral("구분명"), QStringLiteral("대상"), QStringLiteral("기간"),
                                  QStringLiteral("요일")};
    // The three arrays run in parallel: position i holds the label, code edit and name edit of one
    // item, placed in grid row 2 + i.
    DbEdit *codes[] = {edtGubunCode, edtDaesangCode, edtTimeCode, edtWeekCode};
    DbReadOnlyEdit *names[] = {edtGubun, edtDaesang, edtProgramTime, edtWeek};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(label(itemLabels[i]), 2 + i, 0);
        grid->addWidget(codes[i], 2 + i, 1);
        grid->addWidget(names[i], 2 + i, 2);
        codes[i]->setMaximumWidth(60);
    }
    lblPickHint = label(Dlg::displayText(QStringLiteral("<- 왼쪽 입력란에서\r\n     엔터하면 선택할 \r\n     수 있습니다.")));
    // Spans the four item rows, 2 to 5, beside the name edits.
    grid->addWidget(lblPickHint, 2, 3, 4, 1);
    grid->addWidget(label(QStringLiteral("금 액")), 6, 0);
    grid->addWidget(edtPay, 6, 1, 1, 2);

    LayOutEntryDialog(this, grid, btnOk, btnCancel);

    // Outside the layout: it lies over the edits while a list is picked from.
    gridPick = new DbGrid(this);
    gridPick->setObjectName(QStringLiteral("DBGrid1"));
    gridPick->hide();
    // Needed so that Enter and Esc in the grid reach this dialog; double clicks come through the
    // signal below.
    gridPick->installEventFilter(this);
    connect(gridPick, &DbGrid::rowActivated, this, &TFrmProgramInPut::gridPickDblClick);

    // The order is fixed: the key slots in the class pass 0 to 3 for GubunCode, DaesangCode,
    // TimeCode and WeekCode. The two numbers are the grid's top and height, and the last entry is
    // where the focus goes after a pick, which leads the user from item to item and finally to the
    // price.
    m_items = {
        {edtGubunCode, edtGubun, Dm->DbGubun, QStringLiteral("GubunCode"), QStringLiteral("Gubun"), QStringLiteral("GubunCode"),
         QStringLiteral("Gubun"), 65, 200, edtDaesangCode},
        {edtDaesangCode, edtDaesang, Dm->DbDaesang, QStringLiteral("DaesangCode"), QStringLiteral("Daesang"),
         QStringLiteral("DaesangCode"), QStringLiteral("Daesang"), 85, 200, edtTimeCode},
        {edtTimeCode, edtProgramTime, Dm->DbProgramTime, QStringLiteral("TimeCode"), QStringLiteral("ProgramTime"),
         QStringLiteral("TimeCode"), QStringLiteral("ProgramTime"), 105, 170, edtWeekCode},
        {edtWeekCode, edtWeek, Dm->DbWeek, QStringLiteral("WeekCode"), QStringLiteral("Week"), QStringLiteral("WeekCode"),
         QStringLiteral("Week"), 135, 100, edtPay},
    };

    for (DbEdit *e : {edtProgramName, edtGubunCode, edtDaesangCode, edtTimeCode, edtWeekCode, edtPay})
        m_keys->add(e, EntryKeys::UpDown);
    m_keys->add(edtProgramName, EntryKeys::All);
    m_keys->add(edtPay, EntryKeys::All);
    // Qt runs the filter installed last first, so this dialog sees a key before filters set on
    // these edits earlier.
    for (DbEdit *e : codes)
        e->installEventFilter(this);
    addAmountBox(edtPay, QStringLiteral("금액"));
    resize(480, 300);
}

// Returns true only for Enter, which tells eventFilter to swallow the key; other keys go on to the
// edit for normal typing.
bool TFrmProgramInPut::codeEditKey(int item, int key)
{
    if (!isEnterKey(key))
        return false;
    showPickList(item);
    return true;
}

void TFrmProgramInPut::showPickList(int item)
{
    const PickItem &it = m_items[item];
    m_pickItem = item;
    // One grid serves all four lists, so its data set and place are set anew at each opening. For
    // item 0 it covers x 200 to 370 and y 65 to 265.
    gridPick->setDataSet(it.list);
    gridPick->setGeometry(200, it.top, 170, it.height);
    // Raised because the grid is outside the layout and must lie over the edits, then shown before
    // it is given the focus.
    gridPick->raise();
    gridPick->show();
    gridPick->setFocus();
}

void TFrmProgramInPut::hidePickList()
{
    gridPick->hide();
    // Marks that no list is open, which makes a late call of pick do nothing.
    m_pickItem = -1;
}

void TFrmProgramInPut::pick()
{
    if (m_pickItem < 0)
        return;
    const PickItem &it = m_items[m_pickItem];
    // With an empty list nothing is copied, but the list still closes and the focus moves on, so
    // the user is not stuck in it.
    if (it.list->hasRow()) {
        Table *p = Dm->DbProgram;
        try {
            const QVariant name = it.list->fieldByName(it.listName).value();
            // Called only for the exception it may throw. The name is tested before the code is
            // written, otherwise a refused name would leave the new code beside the old name.
            DataSet::convertForField(p->fieldByName(it.rowName).info(), name); // refused before anything is written
            p->fieldByName(it.rowCode).setValue(it.list->fieldByName(it.listCode).value());
            p->fieldByName(it.rowName).setValue(it.list->fieldByName(it.listName).value());
        } catch (const DbError &e) {
            // A list entry that is no value of the programme's field ("abc" months) is refused.
            ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
            // Leaves the list open with m_pickItem unchanged, so another entry can be picked at
            // once.
            return;
        }
    }
    QWidget *next = it.next;
    hidePickList();
    // Set after hiding, because Qt moves the focus by itself when the focused widget is hidden.
    next->setFocus();
}

void TFrmProgramInPut::gridPickDblClick()
{
    pick();
}

bool TFrmProgramInPut::gridPickKeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    pick();
    return true;
}

bool TFrmProgramInPut::gridPickKeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    // Read before hidePickList, which resets m_pickItem and with it the way back to the edit.
    QWidget *back = m_pickItem >= 0 ? m_items[m_pickItem].code : nullptr;
    hidePickList();
    if (back)
        back->setFocus();
    return true;
}

void TFrmProgramInPut::edtPayEnter()
{
    // "30,000" becomes "30000", so digits can be typed without minding the separators.
    edtPay->setText(StrRemoveAll(edtPay->text(), QStringLiteral(",")));
}

bool TFrmProgramInPut::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(e)->key();
        // Enter is tried first, then Esc; a key used by either stops here and does not also reach
        // the grid or the dialog.
        if (o == gridPick && (gridPickKeyPress(key) || gridPickKeyDown(key)))
            return true;
        for (int i = 0; i < m_items.size(); ++i)
            if (o == m_items[i].code && codeEditKey(i, key))
                return true;
    }
    // Not swallowed: the edit still needs the event to take the focus.
    if (e->type() == QEvent::FocusIn && o == edtPay)
        edtPayEnter();
    return TMasterEntryDialog::eventFilter(o, e);
}
