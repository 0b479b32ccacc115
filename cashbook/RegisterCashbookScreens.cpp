/*
 * Registers the cash-book screen's opening function under the key "menuAccount".
 */
#include "cashbook/RegisterCashbookScreens.h"
#include "cashbook/uAccount.h"
#include "common/ScreenRegistry.h"

void RegisterCashbookScreens()
{
    RegisterScreen(QStringLiteral("menuAccount"), ShowAccountScreen);
}
