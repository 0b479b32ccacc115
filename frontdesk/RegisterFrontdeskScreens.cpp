#include "frontdesk/RegisterFrontdeskScreens.h"
#include "common/DeskDialogs.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uInpay.h"

void RegisterFrontdeskScreens()
{
    DeskDialogs &d = deskDialogs();
    d.payment = RunPaymentForm;
    d.goodsSale = SellGoods;
    d.dayTicket = SellDayTickets;
}
