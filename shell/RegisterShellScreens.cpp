#include "shell/RegisterShellScreens.h"
#include "common/ScreenRegistry.h"
#include "shell/uDataRebuild.h"
#include "shell/uUserList.h"

void RegisterShellScreens()
{
    RegisterModalScreen<TFrmUserList>(QStringLiteral("menuManager"));
    RegisterModalScreen<TFrmDataRebuild>(QStringLiteral("menuDataRebuild"));
}
