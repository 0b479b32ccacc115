#pragma once
#include <QtGlobal>
#include <functional>

// How far a printout has got, for the progress the user sees while it is made: first its rows
// are laid out on pages (rowsDone of rows), then its pages are drawn (pagesDone of pages, pages
// 0 until then). While rows are still being read and their count is not known, rows is -1.
// The callback answers false when the user stopped the printout; the printout then ends at once,
// before its next row or page.
struct PrintStep
{
    qint64 rowsDone = 0;
    qint64 rows = 0;
    int pagesDone = 0;
    int pages = 0;
};
using PrintProgress = std::function<bool(const PrintStep &)>;

// Calls progress when there is one; true (go on) without one.
inline bool ReportPrintStep(const PrintProgress &progress, const PrintStep &step)
{
    return !progress || progress(step);
}
