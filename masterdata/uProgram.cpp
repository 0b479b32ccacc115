/*
 * Sets up the programme list by describing it to the shared list form: which table and code field
 * it uses, how a new row starts and which dialog edits it. The two Show functions run their
 * screens modally from the stack, so each screen is gone when its function returns.
 */
#include "masterdata/uProgram.h"
#include "common/Dialogs.h"
#include "data/uDm.h"
#include "masterdata/uProgramInPut.h"
#include "masterdata/uProgramInit.h"

TFrmProgram::TFrmProgram(QWidget *parent) : TMasterListForm(parent)
{
    MasterListDef def;
    def.table = Dm->DbProgram;
    def.codeField = QStringLiteral("ProgramCode");
    def.codeOrder = true;
    def.deleteQuestion = QStringLiteral("선태된 프로그램이 삭제 됩니다.\r\r 삭제할까요?");
    def.initRow = [](Table &t) { t.fieldByName(QStringLiteral("Pay")).setAsFloat(0); };
    // The flag is ignored because the dialog edits the table's current row in either case; only an
    // accepted dialog counts as success.
    def.runEntry = [this](bool) {
        TFrmProgramInPut dlg(this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    MasterListPanel::Texts texts;
    texts.addHint = QStringLiteral("프로그램을 추가로 등록합니다.\r\n단축키 : INSERT");
    texts.changeHint = QStringLiteral("선택한  프로그램  내용를 수정합니다.\r\n단축키 :Enter");
    texts.removeHint = QStringLiteral("선택된  프로그램을  삭제합니다.\r\n단축키 : DELETE ");
    setup(QStringLiteral("FrmProgram"), QStringLiteral("프로그램  구성"), def, texts,
          QStringLiteral("화면을 닫습니다.\r\n단축키:ESC"));
    // Taken over after setup, from the panel that owns these widgets.
    btnInsert = panel->btnAdd;
    btnEdit = panel->btnEdit;
    btnDelete = panel->btnDelete;
    grid = panel->grid;
}

void ShowProgramScreen(QWidget *owner)
{
    TFrmProgram screen(owner);
    Dlg::execModal(&screen);
}

void ShowProgramInitScreen(QWidget *owner)
{
    TFrmProgramInit screen(owner);
    Dlg::execModal(&screen);
}
