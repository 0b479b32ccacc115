#include "common/AnalysisScreenHook.h"

namespace {
AnalysisScreenOpener g_opener;
std::function<void(TMyCollection *)> g_filterClear;
}

void SetAnalysisScreenOpener(AnalysisScreenOpener opener) { g_opener = std::move(opener); }

void ShowAnalysisScreen(QWidget *owner, const ReportRequest &request, const QString &caption)
{
    if (g_opener)
        g_opener(owner, request, caption);
}

void SetFilterListClear(std::function<void(TMyCollection *)> clear) { g_filterClear = std::move(clear); }

void ClearFilterListItems(TMyCollection *list)
{
    if (list && g_filterClear)
        g_filterClear(list);
}
