/*
 * Works out the values the analysis screen needs to save, print and message its rows. The
 * functions keep no state; BuildSendList moves the cursor it is given.
 */
#include "reports/AnalysisOutput.h"
#include "common/Clock.h"
#include "common/KorFont.h"
#include "data/DataSet.h"

QString AnalysisExportFilter()
{
    // The screen casts the chosen entry's position, counted from 1, straight to
    // TableExport::Format, so the order here must not change.
    return QStringLiteral("Text files (*.txt);;Comma separated values (*.csv);;HTML file (*.htm);;"
                          "Rich Text Format (*.rtf);;Microsoft Excel Workbook (*.xls)");
}

QString AnalysisPrintTitle(const QString &caption, const QString &startDate, const QString &endDate)
{
    // The start date alone decides: caption X with 2024-01-01 and 2024-01-31 gives
    // X[2024-01-01~2024-01-31].
    if (startDate.isEmpty())
        return caption;
    return caption + QLatin1Char('[') + startDate + QLatin1Char('~') + endDate + QLatin1Char(']');
}

TablePrintSetup AnalysisPrintSetup(const QString &title, const QString &today)
{
    TablePrintSetup s;
    s.title = title;
    s.beforeText = QStringLiteral("출력일 : ") + today;
    s.font = KorFont::font(QStringLiteral("굴림"), 9);
    s.titleFont = KorFont::font(QStringLiteral("굴림"), 14);
    s.titleFont.setBold(true);
    s.beforeFont = KorFont::font(QStringLiteral("굴림체"), 10);
    s.footerFont = QFont(QStringLiteral("Arial"), 9);
    // QMarginsF takes left, top, right, bottom, so the 10 mm is the top margin.
    s.marginsMm = QMarginsF(0.5, 10.0, 0.5, 0.5);
    return s;
}

QList<int> AnalysisKeyColumns(const QList<TableColumn> &columns)
{
    QList<int> keys;
    // Name in column 1 and Gono in column 3 give 1, 3; neither gives 0; no columns give an empty
    // list.
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].field.compare(QLatin1String("Gono"), Qt::CaseInsensitive) == 0
            || columns[c].field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
            keys << c;
    if (keys.isEmpty() && !columns.isEmpty())
        keys << 0;
    return keys;
}

QList<CustList::Row> BuildSendList(DataSet &mailList)
{
    QList<CustList::Row> rows;
    auto date = [](const QString &text) -> std::optional<QDate> {
        const QDate d = Dates::fromText(text);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    // Leaves the cursor at the end, so a caller wanting the whole list calls first() beforehand.
    for (; mailList.hasRow() && !mailList.eof(); mailList.next()) {
        CustList::Row r;
        r.custName = mailList.fieldByName(QStringLiteral("Name")).asString();
        r.hp = mailList.fieldByName(QStringLiteral("HandPhone")).asString();
        r.yBirthday = date(mailList.fieldByName(QStringLiteral("yBirthDay")).asString());
        r.endDay = date(mailList.fieldByName(QStringLiteral("EndDate")).asString());
        rows << r;
    }
    return rows;
}
