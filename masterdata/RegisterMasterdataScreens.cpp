#include "masterdata/RegisterMasterdataScreens.h"
#include "common/ScreenRegistry.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"

void RegisterMasterdataScreens()
{
    RegisterScreen(QStringLiteral("menuTicket"), ShowTicketScreen);
    RegisterScreen(QStringLiteral("menuGoods"), ShowGoodsScreen);
    RegisterScreen(QStringLiteral("menuDamdang"), ShowTrainerScreen);
}
