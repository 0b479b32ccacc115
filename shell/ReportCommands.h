#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "common/AnalysisScreenHook.h"

class QWidget;
class TMyCollection;

// The commands of the "보고서" menu as one table: each chooses a report code, asks what the
// report needs, records the choice in the report state (uGloval.h) and opens the analysis screen
// with it as a ReportRequest.

enum class ReportAsk {
    None,      // nothing to ask
    Period,    // the period dialog
    Days,      // a fixed number of days
    AskDays,   // a number of days typed by the user
    Programme, // the programme dialog
};

struct ReportCommand
{
    QString group;      // sub-menu of "보고서"; empty: directly in "보고서"
    QString subGroup;   // sub-menu inside the group, or empty
    QString caption;    // menu item, as shown
    QString name;       // menu item's object name ("menuCustlist")
    int code;           // report code
    ReportAsk ask;
    int days;           // ReportAsk::Days only
    QString title;      // caption of the analysis screen (for Days, AskDays and Programme: its tail)
    bool separatorBefore;
};

// The 29 commands in menu order.
const QList<ReportCommand> &ReportCommands();
const ReportCommand *FindReportCommand(const QString &name);

// Runs one command with the main window as owner of its dialogs and screen.
void RunReportCommand(const ReportCommand &cmd, QWidget *owner);

// Report 103 for N days: "N일 이상 미방문 고객".
void ShowNoVisitReport(QWidget *owner, int days);
// "X일 미방문": a plain decimal whole number from 0 to 2147483647 (blanks around it allowed).
bool ParseNoVisitDays(const QString &text, int &days);

void ClearReportPeriod();  // empties ReportStartDate and ReportEndDate
void ResetReportFilter();  // empties SortField, SortOrder and every item of FilterList

// SetAnalysisScreenOpener, ShowAnalysisScreen and SetFilterListClear: common/AnalysisScreenHook.h.
