#include "masterdata/uProgramInPut.h"
#include "data/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "common/Dialogs.h"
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

void TFrmProgramInPut::buildLayout()
{
    Table *p = Dm->DbProgram;
    auto edit = [this, p](const QString &field) {
        auto *e = new DbEdit(this);
        e->setField(p, field);
        return e;
    };
    auto shown = [this, p](const QString &field) {
        auto *e = new DbReadOnlyEdit(this);
        e->setField(p, field);
        return e;
    };
    // Created in tab order.
    DBEdit1 = shown(QStringLiteral("ProgramCode"));
    DBEdit2 = edit(QStringLiteral("ProgramName"));
    DBEdit3 = edit(QStringLiteral("GubunCode"));
    DBEdit4 = shown(QStringLiteral("Gubun"));
    DBEdit5 = edit(QStringLiteral("DaesangCode"));
    DBEdit6 = shown(QStringLiteral("Daesang"));
    DBEdit7 = edit(QStringLiteral("TimeCode"));
    DBEdit8 = shown(QStringLiteral("ProgramTime"));
    DBEdit9 = edit(QStringLiteral("WeekCode"));
    DBEdit10 = shown(QStringLiteral("Week"));
    DBEdit11 = edit(QStringLiteral("Pay"));
    createButtons();

    // The code is the program's; the copied names change only by a pick.
    DBEdit1->setFocusPolicy(Qt::NoFocus);
    for (DbReadOnlyEdit *e : {DBEdit4, DBEdit6, DBEdit8, DBEdit10})
        e->setEnabled(false);

    auto *grid = new QGridLayout;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    grid->addWidget(label(QStringLiteral("코  드")), 0, 0);
    grid->addWidget(DBEdit1, 0, 1);
    grid->addWidget(label(QStringLiteral("프로그램명")), 1, 0);
    grid->addWidget(DBEdit2, 1, 1, 1, 2);
    const QString itemLabels[] = {QStringLiteral("구분명"), QStringLiteral("대상"), QStringLiteral("기간"),
                                  QStringLiteral("요일")};
    DbEdit *codes[] = {DBEdit3, DBEdit5, DBEdit7, DBEdit9};
    DbReadOnlyEdit *names[] = {DBEdit4, DBEdit6, DBEdit8, DBEdit10};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(label(itemLabels[i]), 2 + i, 0);
        grid->addWidget(codes[i], 2 + i, 1);
        grid->addWidget(names[i], 2 + i, 2);
        codes[i]->setMaximumWidth(60);
    }
    lblPickHint = label(Dlg::displayText(QStringLiteral("<- 왼쪽 입력란에서\r\n     엔터하면 선택할 \r\n     수 있습니다.")));
    grid->addWidget(lblPickHint, 2, 3, 4, 1);
    grid->addWidget(label(QStringLiteral("금 액")), 6, 0);
    grid->addWidget(DBEdit11, 6, 1, 1, 2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addStretch(1);
    box->addLayout(buttons);

    // Outside the layout: it lies over the edits while a list is picked from.
    DBGrid1 = new DbGrid(this);
    DBGrid1->hide();
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &DbGrid::rowActivated, this, &TFrmProgramInPut::DBGrid1DblClick);

    m_items = {
        {DBEdit3, DBEdit4, Dm->DbGubun, QStringLiteral("GubunCode"), QStringLiteral("Gubun"), QStringLiteral("GubunCode"),
         QStringLiteral("Gubun"), 65, 200, DBEdit5},
        {DBEdit5, DBEdit6, Dm->DbDaesang, QStringLiteral("DaesangCode"), QStringLiteral("Daesang"),
         QStringLiteral("DaesangCode"), QStringLiteral("Daesang"), 85, 200, DBEdit7},
        {DBEdit7, DBEdit8, Dm->DbProgramTime, QStringLiteral("TimeCode"), QStringLiteral("ProgramTime"),
         QStringLiteral("TimeCode"), QStringLiteral("ProgramTime"), 105, 170, DBEdit9},
        {DBEdit9, DBEdit10, Dm->DbWeek, QStringLiteral("WeekCode"), QStringLiteral("Week"), QStringLiteral("WeekCode"),
         QStringLiteral("Week"), 135, 100, DBEdit11},
    };

    for (DbEdit *e : {DBEdit2, DBEdit3, DBEdit5, DBEdit7, DBEdit9, DBEdit11})
        m_keys->add(e, EntryKeys::UpDown);
    m_keys->add(DBEdit2, EntryKeys::All);
    m_keys->add(DBEdit11, EntryKeys::All);
    for (DbEdit *e : codes)
        e->installEventFilter(this);
    addAmountBox(DBEdit11);
    resize(480, 300);
}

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
    DBGrid1->setDataSet(it.list);
    DBGrid1->setGeometry(200, it.top, 170, it.height);
    DBGrid1->raise();
    DBGrid1->show();
    DBGrid1->setFocus();
}

void TFrmProgramInPut::hidePickList()
{
    DBGrid1->hide();
    m_pickItem = -1;
}

void TFrmProgramInPut::pick()
{
    if (m_pickItem < 0)
        return;
    const PickItem &it = m_items[m_pickItem];
    if (it.list->hasRow()) {
        Table *p = Dm->DbProgram;
        try {
            const QVariant name = it.list->fieldByName(it.listName).value();
            DataSet::convertForField(p->fieldByName(it.rowName).info(), name); // refused before anything is written
            p->fieldByName(it.rowCode).setValue(it.list->fieldByName(it.listCode).value());
            p->fieldByName(it.rowName).setValue(it.list->fieldByName(it.listName).value());
        } catch (const DbError &e) {
            // A list entry that is no value of the programme's field ("abc" months) is refused.
            Dlg::error(e.message());
            return;
        }
    }
    QWidget *next = it.next;
    hidePickList();
    next->setFocus();
}

void TFrmProgramInPut::DBGrid1DblClick()
{
    pick();
}

bool TFrmProgramInPut::DBGrid1KeyPress(int key)
{
    if (!isEnterKey(key))
        return false;
    pick();
    return true;
}

bool TFrmProgramInPut::DBGrid1KeyDown(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    QWidget *back = m_pickItem >= 0 ? m_items[m_pickItem].code : nullptr;
    hidePickList();
    if (back)
        back->setFocus();
    return true;
}

void TFrmProgramInPut::DBEdit11Enter()
{
    DBEdit11->setText(StrRemoveAll(DBEdit11->text(), QStringLiteral(",")));
}

bool TFrmProgramInPut::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(e)->key();
        if (o == DBGrid1 && (DBGrid1KeyPress(key) || DBGrid1KeyDown(key)))
            return true;
        for (int i = 0; i < m_items.size(); ++i)
            if (o == m_items[i].code && codeEditKey(i, key))
                return true;
    }
    if (e->type() == QEvent::FocusIn && o == DBEdit11)
        DBEdit11Enter();
    return TMasterEntryDialog::eventFilter(o, e);
}
