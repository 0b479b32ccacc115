#include "members/RegisterMemberScreens.h"
#include "common/ScreenRegistry.h"
#include "members/uBirthDayCalcu.h"
#include "members/uCustomer.h"
#include "members/uGoInput.h"

void RegisterMemberScreens()
{
    RegisterModalScreen<TFrmCustomer>(QStringLiteral("menuCustomer"));
    RegisterModalScreen<TFrmBirthDayCalcu>(QStringLiteral("menuEventDay"));
    RegisterMemberEntryDialog();
}
