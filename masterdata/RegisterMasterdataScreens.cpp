/*
 * Ties each menu name to the screen it opens, either as a dialog class or as a function that shows
 * the screen.
 */
#include "masterdata/RegisterMasterdataScreens.h"
#include "common/ScreenRegistry.h"
#include "data/uDm.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uProgram.h"
#include "masterdata/uProgramInit.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"
#include "masterdata/uZipcode.h"

void RegisterMasterdataScreens()
{
    RegisterModalScreen<TFrmProgramInit>(QStringLiteral("menuProInit"));
    RegisterModalScreen<TFrmProgram>(QStringLiteral("menuProgItems"));
    RegisterScreen(QStringLiteral("menuTicket"), ShowTicketScreen);
    RegisterScreen(QStringLiteral("menuGoods"), ShowGoodsScreen);
    RegisterScreen(QStringLiteral("menuDamdang"), ShowTrainerScreen);
    // Dm is tested when the menu item is chosen, not at registration; without it the choice does
    // nothing.
    RegisterScreen(QStringLiteral("menuZipcode"), [](QWidget *owner) {
        if (Dm)
            ShowZipcodeScreen(owner);
    });
}
