#include "masterdata/RegisterMasterdataScreens.h"
#include "common/ScreenRegistry.h"
#include "masterdata/uProgram.h"
#include "masterdata/uProgramInit.h"

void RegisterMasterdataScreens()
{
    RegisterModalScreen<TFrmProgramInit>(QStringLiteral("menuProInit"));
    RegisterModalScreen<TFrmProgram>(QStringLiteral("menuProgItems"));
}
