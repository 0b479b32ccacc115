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

QString EffectiveLevel(const QString &level)
{
    if (level == Level::unrestricted() || level == Level::restricted())
        return level;
    return Level::minimal();
}
