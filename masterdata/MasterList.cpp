#include "masterdata/MasterList.h"
#include "common/widgets/OkCancelRow.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "masterdata/MasterCode.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A new row still holding the code it was given, which another desk has stored meanwhile, gets
// the next free code, read inside the write that posts it. Returns the code it got then, or
// empty when the code stays as given.
QString keepGivenCodeFree(const MasterListDef &def, const QString &given)
{
    Table &t = *def.table;
    if (given.isEmpty() || t.state() != DataSet::dsInsert)
        return {};
    Field code = t.fieldByName(def.codeField);
    if (code.asString() != given || !MasterCodeStored(t, def.codeField, given))
        return {};
    const QString next = NextFreeMasterCode(t, def.codeField, def.codeOrder);
    code.setAsString(next);
    return next;
}

// Shows the entry on the row in insert or edit state; posts it on a confirmed entry, cancels it
// on every other way out, also when the engine refuses the post. given: the code of a new row.
bool finishEntry(const MasterListDef &def, bool adding, const QString &given = {})
{
    Table &t = *def.table;
    try {
        // The row is dropped on every way out but a post, before any box is shown.
        const PendingRowGuard pending(t);
        if (def.runEntry && def.runEntry(adding)) {
            QString stored;
            RunUserAction(*t.database(), {&t}, [&] {
                stored = keepGivenCodeFree(def, given);
                t.post();
            });
            // The user saw one code and the row has another: say so, as for a member's number.
            if (!stored.isEmpty())
                Dlg::showMessage(RecodedMasterText(given, stored));
            return true;
        }
        return false;
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("자료를 저장하지 못했습니다."), e);
        return false;
    }
}

} // namespace

namespace MasterList {

bool addRow(const MasterListDef &def)
{
    Table &t = *def.table;
    // The code is found before the row exists, so a code that cannot be read appends nothing.
    QString code;
    try {
        if (!def.codeField.isEmpty())
            code = NextMasterCode(t, def.codeField, def.codeOrder);
        t.append();
        if (!code.isEmpty())
            t.fieldByName(def.codeField).setAsString(code);
        if (def.initRow)
            def.initRow(t);
    } catch (const DbError &e) {
        if (t.editing())
            t.cancel();
        ShowDbError(QStringLiteral("새 자료를 추가하지 못했습니다."), e);
        return false;
    }
    return finishEntry(def, true, code);
}

bool changeRow(const MasterListDef &def)
{
    Table &t = *def.table;
    if (t.isEmpty())
        return false; // an edit here would append a row nobody asked for
    try {
        t.edit();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("자료를 고치지 못했습니다."), e);
        return false;
    }
    return finishEntry(def, false);
}

bool deleteRow(const MasterListDef &def)
{
    Table &t = *def.table;
    if (t.isEmpty() && !def.askOnEmpty)
        return false;
    if (!Dlg::confirm(def.deleteQuestion))
        return false;
    try {
        t.deleteRecord();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("자료를 삭제하지 못했습니다."), e);
        return false;
    }
    return true;
}

} // namespace MasterList

// ---- MasterListPanel ----

MasterListPanel::MasterListPanel(const MasterListDef &def, const Texts &texts, QWidget *parent)
    : QWidget(parent), m_def(def)
{
    buildLayout(texts);
    m_keyActions[Qt::Key_Insert] = [this] { if (btnAdd->isEnabled()) addRow(); };
    m_keyActions[Qt::Key_Return] = [this] { if (btnEdit->isEnabled()) changeRow(); };
    m_keyActions[Qt::Key_Enter] = m_keyActions[Qt::Key_Return];
    m_keyActions[Qt::Key_Delete] = [this] { if (btnDelete->isEnabled()) deleteRow(); };
    m_keyActions[Qt::Key_Escape] = [this] { emit closeRequested(); };
}

void MasterListPanel::buildLayout(const Texts &texts)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (!texts.title.isEmpty()) {
        lblTitle = new QLabel(texts.title, this);
        lblTitle->setAlignment(Qt::AlignCenter);
        lblTitle->setFrameShape(QFrame::Panel);
        lblTitle->setFrameShadow(QFrame::Raised);
        lblTitle->setMinimumHeight(24);
        box->addWidget(lblTitle);
    }
    m_buttonRow = new QHBoxLayout;
    auto button = [this](const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false); // Enter in the grid changes the row
        pressOnEnter(b);
        if (!hint.isEmpty())
            b->setToolTip(Dlg::displayText(hint));
        m_buttonRow->addWidget(b);
        return b;
    };
    btnAdd = button(texts.add, texts.addHint);
    btnEdit = button(texts.change, texts.changeHint);
    btnDelete = button(texts.remove, texts.removeHint);
    m_buttonRow->addStretch(1);
    box->addLayout(m_buttonRow);

    grid = new DbGrid(this);
    grid->setDataSet(m_def.table);
    if (!m_def.columns.isEmpty())
        grid->setColumns(m_def.columns);
    grid->installEventFilter(this);
    box->addWidget(grid, 1);

    connect(btnAdd, &QPushButton::clicked, this, &MasterListPanel::addRow);
    connect(btnEdit, &QPushButton::clicked, this, &MasterListPanel::changeRow);
    connect(btnDelete, &QPushButton::clicked, this, &MasterListPanel::deleteRow);
}

void MasterListPanel::focusGrid()
{
    grid->setFocus();
}

void MasterListPanel::addRow()
{
    MasterList::addRow(m_def);
    focusGrid();
}

void MasterListPanel::changeRow()
{
    MasterList::changeRow(m_def);
    focusGrid();
}

void MasterListPanel::deleteRow()
{
    MasterList::deleteRow(m_def);
    focusGrid();
}

bool MasterListPanel::gridKey(int key)
{
    auto it = m_keyActions.constFind(key);
    if (it == m_keyActions.constEnd())
        return false;
    auto action = it.value(); // the action may replace the map's entries
    action();
    return true;
}

bool MasterListPanel::eventFilter(QObject *o, QEvent *e)
{
    if (o == grid && e->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(e);
        if (!(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && gridKey(ke->key()))
            return true;
    }
    return QWidget::eventFilter(o, e);
}

// ---- TMasterListForm ----

TMasterListForm::TMasterListForm(QWidget *parent) : QDialog(parent)
{
    setFont(KorFont::gulim(9));
}

void TMasterListForm::setup(const QString &formName, const QString &caption, const MasterListDef &def,
                            const MasterListPanel::Texts &texts, const QString &closeHint)
{
    setObjectName(formName);
    setWindowTitle(caption);
    auto *box = new QVBoxLayout(this);
    panel = new MasterListPanel(def, texts, this);
    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setAutoDefault(false);
    pressOnEnter(btnClose);
    if (!closeHint.isEmpty())
        btnClose->setToolTip(Dlg::displayText(closeHint));
    panel->buttonRow()->addWidget(btnClose);
    box->addWidget(panel);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(panel, &MasterListPanel::closeRequested, this, &QDialog::reject);
    resize(640, 440);
    panel->grid->setFocus();
}
