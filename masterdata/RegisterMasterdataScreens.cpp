#include "masterdata/RegisterMasterdataScreens.h"
#include "common/ScreenRegistry.h"
#include "data/uDm.h"
#include "masterdata/uZipcode.h"

void RegisterMasterdataScreens()
{
    RegisterScreen(QStringLiteral("menuZipcode"), [](QWidget *owner) {
        if (Dm)
            ShowZipcodeScreen(owner);
    });
}
