#pragma once
#include "common/PrintProgress.h"
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// What became of a document sent to a printer, and telling the user when it did not print. A
// queue that refuses jobs lets the document end without an error, and a stopped (paused) queue
// takes the job and keeps it, so the outcome is asked of the print system after the document
// ended. Every printout (reports, cash-book reports, labels, the day ticket) goes through here.

enum class PrintOutcome { Printed, Waiting, Refused };

// The default asks CUPS for the outcome of its last request and for the queue's state; a file
// (PDF) is always printed. Tests replace it; nullptr restores the default.
using PrintOutcomeCheck = std::function<PrintOutcome(const QPrinter &printer)>;
void SetPrintOutcomeCheck(PrintOutcomeCheck check);
PrintOutcome PrintJobOutcome(const QPrinter &printer);

// The message for a printout that did not print; what names it ("보고서", "입장권") and more is
// added on a line of its own. Empty when it printed.
QString PrintOutcomeText(PrintOutcome outcome, const QString &what, const QString &more = {});
// Shows that message, when there is one, as a warning.
void TellPrintOutcome(PrintOutcome outcome, const QString &what, const QString &more = {});

// Names a job as the print queue lists it. Every printout is named here: the preview's
// documents by their setup, the day ticket by its own name.
void NamePrintJob(QPrinter &printer, const QString &docName);

// The print preview every printout opens: paint draws the document on the printer it is given
// (the preview's pages, then the chosen printer when the user prints), telling progress how far
// it got. The pages are made before the preview shows, with a progress box counting rows and
// pages; its "취소" stops them, and then no preview is shown and nothing is printed. After
// printing from it the user is told when the print system refused or holds the job.
// name: the dialog's object name; docName: the job's name in the print queue (the caption, or
// what it prints, when empty). paint answers false when it could not make the pages (a read
// that failed, told to the user already): then, as after "취소", nothing is shown or printed.
struct PrintPreviewSetup
{
    QString name;
    QString caption;
    QString docName;
    QString what = QStringLiteral("보고서");
    bool maximised = false;
    bool wholePage = false; // the whole page fitted into the window
};
using PrintPaint = std::function<bool(QPrinter *, const PrintProgress &)>;
void ShowPrintPreview(QPrinter &printer, QWidget *owner, const PrintPreviewSetup &setup, const PrintPaint &paint);
