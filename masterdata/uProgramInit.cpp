/*
 * Builds one window with four list panels side by side, one for each look-up table that the
 * programme dialog picks from. A local table of names and texts is turned into a definition for
 * each panel, whose entry step is a simple name prompt in place of a dialog. promptName only puts
 * the text into the row's field and reports whether the user went through with it; posting or
 * dropping the row is not done here.
 */
#include "masterdata/uProgramInit.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "data/UserAction.h"
#include "common/widgets/InputQuery.h"
#include "common/KorFont.h"
#include "data/uDm.h"
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// Plain UTF-8 texts for one panel, turned into QString when the panel is built. Add and change
// have their own caption and prompt because the wording differs between them in some lists.
struct LookupList
{
    Table *table;
    const char *codeField, *nameField;
    const char *title;
    const char *addCaption, *addPrompt, *changeCaption, *changePrompt;
    const char *deleteQuestion;
};

// Asks for the row's name. A text the field cannot take (a period that is not a whole number)
// is refused with the field's error and asked for again, starting from what was typed.
bool promptName(Table &t, const QString &field, const QString &caption, const QString &prompt, bool adding)
{
    // A new row starts with an empty box, a change with the stored name. The variable lives
    // outside the loop so that a refused text is still there at the next prompt.
    QString value = adding ? QString() : t.fieldByName(field).asString();
    for (;;) {
        // Cancelling ends the loop with false and leaves the field untouched by this call.
        if (!InputQuery(caption, prompt, value))
            return false;
        try {
            // The field's own conversion is the check: typing "abc" for a whole-number period
            // throws, the error is shown and the prompt returns with "abc" in it.
            t.fieldByName(field).setAsString(value);
            return true;
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
        }
    }
}

} // namespace

TFrmProgramInit::TFrmProgramInit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmProgramInit"));
    setWindowTitle(QStringLiteral("프로그램 기초 항목"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmProgramInit::buildLayout()
{
    // The position matters: panel i is built from entry i, and the members set at the end rely on
    // 0 to 3 being Gubun, Daesang, ProgramTime and Week.
    const LookupList lists[4] = {
        {Dm->DbGubun, "GubunCode", "Gubun", "프로그램 분류", "프로그램 분류", "프로그램명을 입력하세요", "프로그램 분류",
         "프로그램명을 입력하세요", "프로그램이 삭제 됩니다.\r\r 삭제할까요?"},
        {Dm->DbDaesang, "DaesangCode", "Daesang", "프로그램 대상", "프로그램 대상", "프로그램 대상을 입력하세요",
         "프로그램 대상", "프로그램 대상을 입력하세요", "대상이 삭제 됩니다.\r\r 삭제할까요?"},
        {Dm->DbProgramTime, "TimeCode", "ProgramTime", "프로그램 기간", "프로그램 기간",
         "프로그램 기간(숫자만)을 입력하세요", "프로그램 기간", "프로그램 기간을 입력하세요",
         "기간이 삭제 됩니다.\r\r 삭제할까요?"},
        {Dm->DbWeek, "WeekCode", "Week", "프로그램 요일", "이용 요일", "이용가능한 요일을 입력하세요", "프로그램 요일",
         "프로그램 요일을 입력하세요", "요일이 삭제 됩니다.\r\r 삭제할까요?"},
    };
    auto *row = new QHBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        const LookupList &l = lists[i];
        MasterListDef def;
        def.table = l.table;
        def.codeField = QString::fromUtf8(l.codeField);
        def.codeOrder = false; // the last row in the order the rows were added
        def.deleteQuestion = QString::fromUtf8(l.deleteQuestion);
        // The table pointer and the texts are copied into locals because the callback outlives
        // both the loop and the lists array.
        Table *t = l.table;
        QString name = QString::fromUtf8(l.nameField);
        QString addCaption = QString::fromUtf8(l.addCaption), addPrompt = QString::fromUtf8(l.addPrompt);
        QString changeCaption = QString::fromUtf8(l.changeCaption), changePrompt = QString::fromUtf8(l.changePrompt);
        // Captures by value, so each panel keeps its own table and texts after this function has
        // returned.
        def.runEntry = [=](bool adding) {
            return adding ? promptName(*t, name, addCaption, addPrompt, true)
                          : promptName(*t, name, changeCaption, changePrompt, false);
        };
        MasterListPanel::Texts texts;
        texts.title = QString::fromUtf8(l.title);
        panels[i] = new MasterListPanel(def, texts, this);
        // The panels share one window, so a close request from whichever panel closes them all.
        connect(panels[i], &MasterListPanel::closeRequested, this, &QDialog::reject);
        row->addWidget(panels[i]);
    }
    // These members point to the panels' own widgets and can be set only after the loop has
    // created all four.
    btnAddGubun = panels[0]->btnAdd, btnAddDaesang = panels[1]->btnAdd, btnAddTime = panels[2]->btnAdd,
    btnAddWeek = panels[3]->btnAdd;
    btnEditGubun = panels[0]->btnEdit, btnEditDaesang = panels[1]->btnEdit, btnEditTime = panels[2]->btnEdit,
    btnEditWeek = panels[3]->btnEdit;
    btnDeleteGubun = panels[0]->btnDelete, btnDeleteDaesang = panels[1]->btnDelete,
    btnDeleteTime = panels[2]->btnDelete, btnDeleteWeek = panels[3]->btnDelete;
    gridGubun = panels[0]->grid, gridDaesang = panels[1]->grid, gridTime = panels[2]->grid, gridWeek = panels[3]->grid;
    resize(900, 440);
}
