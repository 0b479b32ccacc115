#include "common/AppState.h"

QString LoginUserName;
QString LoginUserLevel;
bool LoggedIn = false;
int ReportKind = 0;
QString ReportStartDate;
QString ReportEndDate;
QString ReportProgramCode;
QString SortField;
QString SortOrder;
TMyCollection *FilterList = nullptr;
int NoVisitDays = 0;
