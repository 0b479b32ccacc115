#pragma once
#include "common/widgets/PrintJob.h"
#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class RowValues;
class SqliteDb;
class Table;

// A day admission ticket sold at the desk: a row of DbInout2 that carries no member, and the
// small printed ticket of the receipt printer.

// Fills the sale row just appended (insert state) from the ticket kind standing in tickets at
// now: one person at the kind's price.
void FillDayTicketRow(Table &sale, Table &tickets, const QDateTime &now);
// The total after the persons box was left: price times persons, an empty persons text counting
// as one person. False when persons is not a whole number of at least one.
bool DayTicketTotal(const QString &persons, double price, qint64 &personsOut, double &total);
// Saves the day-ticket sale the dialog filled as one user action and returns its row id; throws
// DbError with nothing written.
qint64 SaveDayTicket(SqliteDb &db, const RowValues &sale);

// The ticket is printed only for the receipt printer the settings name exactly so.
bool PrintsDayTicket(const QString &printerSetting);

// One printed line: its top at y (0.1 mm, upwards from the ticket's corner, so below it is
// negative), the font height in 0.1 mm, the text.
struct TicketLine
{
    int y = 0;
    int height = 0;
    QString text;
};
QVector<TicketLine> DayTicketLines(const QString &name, double price, double persons, double total,
                                   const QString &business, const QDateTime &now);

// Draws the lines at 1 mm from the left edge in "굴림체". The painter's units are 0.1 mm with y
// growing down the page from the ticket's corner.
void DrawDayTicket(QPainter &p, const QVector<TicketLine> &lines);

// Where the ticket's corner lies in the printable area's coordinates, in 0.1 mm: the printer
// reports the distance of its printable area from the paper's corner in device pixels at dpi,
// converted here to the ticket's units, so that start is counted from the paper's corner.
QPointF TicketOrigin(const QPointF &start, const QPointF &offsetPixels, double dpiX, double dpiY);

// The printer a ticket goes to: the system's default printer, or none (nullptr) when the system
// has no printer. Tests replace it (a PDF file); nullptr restores the default.
using TicketPrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetTicketPrinterFactory(TicketPrinterFactory factory);
std::unique_ptr<QPrinter> TicketPrinter();

// Prints the lines on the ticket printer: refused when there is no printer, it cannot start a
// document or the print system refused the job; waiting when the queue holds it.
PrintOutcome PrintDayTicket(const QVector<TicketLine> &lines);
