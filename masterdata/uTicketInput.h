#pragma once
#include "masterdata/PriceEntry.h"

// "입장권 [추가/수정]": the code, name and price of the current row of DbTicket, which the ticket
// list has put into insert or edit state and posts on "적용".
class TFrmTicketInput : public TPriceEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmTicketInput(QWidget *parent = nullptr);
};
