#include "reports/RegisterReportScreens.h"

void RegisterReportScreens() {}
