/*
 * Plugs the analysis screen and the filter list's clearing into hooks for other code.
 */
#include "reports/RegisterReportScreens.h"
#include "common/AnalysisScreenHook.h"
#include "reports/uAnalyze.h"
#include "reports/uMyList.h"

void RegisterReportScreens()
{
    SetAnalysisScreenOpener(ShowAnalyze);
    SetFilterListClear([](TMyCollection *list) { list->clear(); });
}
