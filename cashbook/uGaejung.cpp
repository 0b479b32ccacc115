#include "cashbook/uGaejung.h"
#include "cashbook/uGaejungInput.h"
#include "common/Dialogs.h"
#include "data/uDm.h"

TFrmGaejung::TFrmGaejung(QWidget *parent) : TMasterListForm(parent)
{
    MasterListSpec spec;
    spec.table = Dm->DbGaejung;
    spec.codeField = QStringLiteral("GaejungCode");
    spec.codeOrder = false;
    spec.columns = {QStringLiteral("GaejungCode"), QStringLiteral("GaejungName"), QStringLiteral("InorOut")};
    spec.deleteQuestion = QStringLiteral("계정코드를 삭제하시겠습니까?");
    spec.askOnEmpty = true;
    spec.initRow = [](Table &t) { t.fieldByName(QStringLiteral("InorOut")).setAsString(QStringLiteral("지출")); };
    spec.runEntry = [this](bool) {
        TFrmGaejungInput dlg(this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    setup(QStringLiteral("FrmGaejung"), QStringLiteral("계정"), spec, MasterListPanel::Texts{}, {});
    // Only the buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
