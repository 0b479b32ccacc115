/*
 * Sets up the shared list form for the trainer table and supplies the dialog that edits a row. The
 * entry dialog works on the table's current row through its bound boxes, but its birth date is
 * unbound, so the entry callback copies that into the field after the dialog is accepted.
 */
#include "masterdata/uDamdang.h"
#include "common/Dialogs.h"
#include "data/uDm.h"
#include "masterdata/uDamdangInput.h"

TFrmDamdang::TFrmDamdang(QWidget *parent) : TMasterListForm(parent)
{
    MasterListDef def;
    // Dm must be set before this form is built.
    def.table = Dm->DbDamdang;
    def.codeField = QStringLiteral("DamdangNo");
    def.codeOrder = true;
    def.deleteQuestion = QStringLiteral("선택된 트레이너를 삭제하시겠습니까?");
    def.askOnEmpty = true;
    def.runEntry = [this](bool) {
        TFrmDamdangInput dlg(this);
        // A cancelled dialog answers false before the birth date field is touched.
        if (Dlg::execModal(&dlg) != QDialog::Accepted)
            return false;
        // A birth date the user left as shown is no change: another desk's stays.
        if (dlg.birthDayChanged())
            Dm->DbDamdang->fieldByName(QStringLiteral("BirthDay")).setAsString(dlg.birthDayText());
        return true;
    };
    MasterListPanel::Texts texts;
    texts.add = QStringLiteral("신규");
    texts.addHint = QStringLiteral("담당자를 신규로 등록합니다.\r\n단축키 : INSERT");
    texts.changeHint = QStringLiteral("선택한 담당자 정보를 수정합니다.\r\n단축키 :Enter");
    texts.removeHint = QStringLiteral("선택된 담당자를  삭제합니다.\r\n단축키 : DELETE ");
    setup(QStringLiteral("FrmDamdang"), QStringLiteral("트레이너"), def, texts,
          QStringLiteral("화면을 닫습니다.\r\n단축키:ESC"));
    // These are the panel's own widgets under this form's names, not second copies.
    btnInput = panel->btnAdd;
    btnEdit = panel->btnEdit;
    btnDelete = panel->btnDelete;
    grid = panel->grid;
    resize(800, 440);
}

void ShowTrainerScreen(QWidget *owner)
{
    TFrmDamdang screen(owner);
    Dlg::execModal(&screen);
}
