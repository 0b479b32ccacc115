#include "cashbook/uGaejung.h"
#include "cashbook/uGaejungInput.h"
#include "common/Dialogs.h"
#include "data/uDm.h"

TFrmGaejung::TFrmGaejung(QWidget *parent) : TMasterListForm(parent)
{
    MasterListDef def;
    def.table = Dm->DbGaejung;
    def.codeField = QStringLiteral("GaejungCode");
    def.codeOrder = false;
    def.columns = {QStringLiteral("GaejungCode"), QStringLiteral("GaejungName"), QStringLiteral("InorOut")};
    def.deleteQuestion = QStringLiteral("계정코드를 삭제하시겠습니까?");
    def.askOnEmpty = true;
    def.initRow = [](Table &t) { t.fieldByName(QStringLiteral("InorOut")).setAsString(QStringLiteral("지출")); };
    def.runEntry = [this](bool) {
        TFrmGaejungInput dlg(this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    setup(QStringLiteral("FrmGaejung"), QStringLiteral("계정"), def, MasterListPanel::Texts{}, {});
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
