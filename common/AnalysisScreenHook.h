#pragma once
#include "common/ReportRequest.h"
#include <QString>
#include <functional>

class QWidget;
class TMyCollection;

// The report menu opens the analysis screen through this entry, which the screen's folder sets at
// start-up: created with owner for the request, without order or conditions, the report run,
// caption set, shown modally and freed. Until then a command only records its choice.
using AnalysisScreenOpener = std::function<void(QWidget *owner, const ReportRequest &request, const QString &caption)>;
void SetAnalysisScreenOpener(AnalysisScreenOpener opener);
void ShowAnalysisScreen(QWidget *owner, const ReportRequest &request, const QString &caption);

// FilterList's items are removed by its owner's code (the class lives with the analysis screen).
void SetFilterListClear(std::function<void(TMyCollection *)> clear);
void ClearFilterListItems(TMyCollection *list); // nothing while no clear is set
