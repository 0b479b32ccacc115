/*
 * Sets up the shared master list form for the ticket table and opens it as a modal screen. The
 * constructor describes table, key field, prompts and entry dialog, passes them to setup, and then
 * takes the panel's widgets as its own members.
 */
#include "masterdata/uTicket.h"
#include "common/Dialogs.h"
#include "data/uDm.h"
#include "masterdata/uTicketInput.h"

TFrmTicket::TFrmTicket(QWidget *parent) : TMasterListForm(parent)
{
    MasterListSpec spec;
    spec.table = Dm->DbTicket;
    spec.codeField = QStringLiteral("ProgramCode");
    spec.codeOrder = true;
    spec.deleteQuestion = QStringLiteral("입장권을 삭제히시겠습니까?");
    spec.initRow = [](Table &t) { t.fieldByName(QStringLiteral("Pay")).setAsFloat(0); };
    spec.runEntry = [this](bool) {
        // The dialog lives only for this call, and anything but Accepted gives false.
        TFrmTicketInput dlg(this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    MasterListPanel::Texts texts;
    texts.addHint = QStringLiteral("입장권을 추가로 등록합니다.\r\n단축키 : INSERT");
    texts.changeHint = QStringLiteral("선택한 입장권 내용를 수정합니다.\r\n단축키 :Enter");
    texts.removeHint = QStringLiteral("선택된 입장권을  삭제합니다.\r\n단축키 : DELETE ");
    setup(QStringLiteral("FrmTicket"), QStringLiteral("입장권 등록"), spec, texts,
          QStringLiteral("화면을 닫습니다.\r\n단축키:ESC"));
    // These are second pointers to the panel's widgets, not new ones.
    btnInput = panel->btnAdd;
    btnEdit = panel->btnEdit;
    btnDelete = panel->btnDelete;
    DBGrid = panel->grid;
}

void ShowTicketScreen(QWidget *owner)
{
    TFrmTicket screen(owner);
    Dlg::execModal(&screen);
}
