#pragma once
#include "masterdata/PriceEntry.h"

// "상품 [등록/수정]": the code, name and price of the current row of DbSangMast, which the goods
// list has put into insert or edit state and posts on "적용".
class TFrmSangpumInput : public TPriceEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmSangpumInput(QWidget *parent = nullptr);
};
