#pragma once
#include <QString>
#include <functional>

class QWidget;
class TMyCollection;

// The report menu opens the analysis screen through this entry, which the screen's folder sets at
// start-up: created with owner, its sort and conditions cleared, the report's query for
// ReportKind run, caption set, shown modally and freed. Until then a command only sets the
// report state.
using AnalysisScreenOpener = std::function<void(QWidget *owner, const QString &caption)>;
void SetAnalysisScreenOpener(AnalysisScreenOpener opener);
void ShowAnalysisScreen(QWidget *owner, const QString &caption);

// FilterList's items are removed by its owner's code (the class lives with the analysis screen).
void SetFilterListClear(std::function<void(TMyCollection *)> clear);
void ClearFilterListItems(TMyCollection *list); // nothing while no clear is set
