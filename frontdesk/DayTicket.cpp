/*
 * Fills, totals, saves and prints a one-day admission sale. The sale row is filled from the chosen
 * ticket kind, the total follows the persons box, and the finished values are written as one user
 * action. Printing is separate from saving: the lines are laid out first as plain data, then drawn
 * on a painter scaled to 0.1 mm. The printer comes from a replaceable factory that is shared by
 * the whole process.
 */
#include "frontdesk/DayTicket.h"
#include "common/Clock.h"
#include "common/FormatFloat.h"
#include "common/KorFont.h"
#include "common/Money.h"
#include "common/StringUtils.h"
#include "data/RowValues.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

// Reads the current row of tickets and leaves its position alone, so the caller must have it on
// the chosen kind. All date and time fields come from the one now, so they cannot disagree around
// midnight.
void FillDayTicketRow(Table &sale, Table &tickets, const QDateTime &now)
{
    const double price = tickets.fieldByName(QStringLiteral("Pay")).asFloat();
    sale.fieldByName(QStringLiteral("GDate")).setAsString(Dates::toText(now.date()));
    sale.fieldByName(QStringLiteral("GMonth")).setAsString(Dates::monthText(now.date()));
    sale.fieldByName(QStringLiteral("GWeek")).setAsString(KorWeekDay(now.date()));
    sale.fieldByName(QStringLiteral("GTime")).setAsString(Dates::timeText(now.time()));
    sale.fieldByName(QStringLiteral("SangCode")).setAsString(tickets.fieldByName(QStringLiteral("ProgramCode")).asString());
    sale.fieldByName(QStringLiteral("SangPumName")).setAsString(tickets.fieldByName(QStringLiteral("ProgramName")).asString());
    sale.fieldByName(QStringLiteral("Danga")).setAsFloat(price);
    sale.fieldByName(QStringLiteral("su")).setAsFloat(1);
    sale.fieldByName(QStringLiteral("OutPay")).setAsFloat(price);
}

// Both results are left untouched when the text is refused. "3" at a price of 5000 gives 3 persons
// and a total of 15000; a blank text gives 1 and 5000.
bool DayTicketTotal(const QString &persons, double price, qint64 &personsOut, double &total)
{
    if (persons.trimmed().isEmpty()) {
        personsOut = 1;
    } else {
        const auto n = Money::parseWhole(persons);
        if (!n || *n < 1)
            return false;
        personsOut = *n;
    }
    total = price * double(personsOut);
    return true;
}

qint64 SaveDayTicket(SqliteDb &db, const RowValues &sale)
{
    // Set inside the action and returned only after it has completed; an exception skips the
    // return.
    qint64 saved = 0;
    RunUserAction(db, {}, [&] { saved = WriteRowValues(db, sale); });
    return saved;
}

bool PrintsDayTicket(const QString &printerSetting)
{
    return printerSetting == QStringLiteral("SRP-350");
}

QVector<TicketLine> DayTicketLines(const QString &name, double price, double persons, double total,
                                   const QString &business, const QDateTime &now)
{
    const QString f = QStringLiteral("0,");
    return {
        {-10, 60, QStringLiteral("  일 일 입 장 권  ")},
        {-80, 40, QStringLiteral("  종  목: ") + name},
        {-130, 40, QStringLiteral("  금  액: ") + FormatFloat(f, price)},
        {-180, 40, QStringLiteral("  인원수: ") + FormatFloat(f, persons) + QStringLiteral(" 명")},
        {-230, 40, QStringLiteral("  합  계: ") + FormatFloat(f, total) + QStringLiteral(" 원")},
        {-290, 30, QStringLiteral("  저희 ") + business + QStringLiteral("를")},
        {-330, 30, QStringLiteral("  이용해 주셔서 감사합니다.")},
        {-380, 35, QStringLiteral("  ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
}

// The painter's pen and font are restored at the end, so the caller's settings survive a normal
// return.
void DrawDayTicket(QPainter &p, const QVector<TicketLine> &lines)
{
    p.save();
    p.setPen(Qt::black);
    for (const TicketLine &l : lines) {
        QFont font = KorFont::font(QStringLiteral("굴림체"), 10);
        font.setPixelSize(l.height); // in the painter's units: 0.1 mm
        p.setFont(font);
        // The line's top lies at -y on a page whose y grows downwards.
        const QRectF cell(10, -l.y, 10000, l.height * 2);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.text);
    }
    p.restore();
}

// An inch is 254 units of 0.1 mm. An offset of 100 pixels at 508 dpi is 100 * 254 / 508 = 50
// units, so a start of 0 becomes -50.
QPointF TicketOrigin(const QPointF &start, const QPointF &offsetPixels, double dpiX, double dpiY)
{
    return {start.x() - offsetPixels.x() * 254.0 / dpiX, start.y() - offsetPixels.y() * 254.0 / dpiY};
}

namespace {

TicketPrinterFactory &ticketPrinterFactory()
{
    // Empty until a factory is set, and an empty function tests false, which selects the default
    // printer.
    static TicketPrinterFactory f;
    return f;
}

} // namespace

void SetTicketPrinterFactory(TicketPrinterFactory f)
{
    ticketPrinterFactory() = std::move(f);
}

std::unique_ptr<QPrinter> TicketPrinter()
{
    if (ticketPrinterFactory())
        return ticketPrinterFactory()();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

// Returns Refused at each early exit, before any outcome is asked of the printer.
PrintOutcome PrintDayTicket(const QVector<TicketLine> &lines)
{
    std::unique_ptr<QPrinter> printer = TicketPrinter();
    if (!printer)
        return PrintOutcome::Refused;
    NamePrintJob(*printer, QStringLiteral("일일입장권"));
    // Declared after the printer so that it is destroyed first; a painter must not outlive its
    // device.
    QPainter p;
    if (!p.begin(printer.get()))
        return PrintOutcome::Refused;
    // Units of 0.1 mm, counted from the paper's corner rather than the printable area's.
    const double dpiX = printer->logicalDpiX(), dpiY = printer->logicalDpiY();
    // Scaling comes before the translation, so the origin below is given in 0.1 mm and not in
    // pixels.
    p.scale(dpiX / 254.0, dpiY / 254.0);
    const QPointF offset = printer->pageLayout().paintRectPixels(printer->resolution()).topLeft();
    p.translate(TicketOrigin(QPointF(0, 0), offset, dpiX, dpiY));
    try {
        DrawDayTicket(p, lines);
    } catch (...) {
        p.end(); // the document is closed also when drawing fails
        throw;
    }
    // Ending the painter finishes the document, so the outcome is asked for only afterwards.
    if (!p.end())
        return PrintOutcome::Refused;
    return PrintJobOutcome(*printer);
}
