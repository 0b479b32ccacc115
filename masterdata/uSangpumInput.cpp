/*
 * Binds the shared price entry dialog to the goods table, passing three field names and then their
 * captions in the same order.
 */
#include "masterdata/uSangpumInput.h"
#include "data/uDm.h"

TFrmSangpumInput::TFrmSangpumInput(QWidget *parent)
    : TPriceEntryDialog(Dm->DbSangMast,
                        {QStringLiteral("SangCode"), QStringLiteral("SangPumName"), QStringLiteral("Pay"),
                         QStringLiteral("상품코드"), QStringLiteral("상품명"), QStringLiteral("판매가")},
                        parent)
{
    setObjectName(QStringLiteral("FrmSangpumInput"));
    setWindowTitle(QStringLiteral("상품 [등록/수정]"));
}
