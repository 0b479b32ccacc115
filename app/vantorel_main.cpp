#include "shell/StartUp.h"
#include "cashbook/RegisterCashbookScreens.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "masterdata/RegisterMasterdataScreens.h"
#include "members/RegisterMemberScreens.h"
#include "reports/RegisterReportScreens.h"
#include "shell/RegisterShellScreens.h"
#include "sms/handoff/uVoSmsConst.h"
#include "data/widgets/DeskApplication.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    DeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    RegisterShellScreens();
    RegisterMasterdataScreens();
    RegisterMemberScreens();
    RegisterFrontdeskScreens();
    RegisterReportScreens();
    RegisterCashbookScreens();
    RegisterSmsHandOff();
    return RunVantorel(app);
}
