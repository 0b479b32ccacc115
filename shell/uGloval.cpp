#include "uGloval.h"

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

namespace {
std::function<void()> g_memberEntry;
}

void SetMemberEntryDialog(std::function<void()> showModal) { g_memberEntry = std::move(showModal); }
