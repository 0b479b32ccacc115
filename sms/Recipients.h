#pragma once
#include "common/CustList.h"
#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// How the group form's recipients are read from the desk's list, from text files and from
// spreadsheets, and how the message's length decides between SMS and LMS. No widgets here.
namespace Recipients {

// One row of the 11-column layout, as LoadCustList fills it.
struct ListRecipient
{
    QString name;
    QString tel1, tel2, tel3; // first 3 digits, the middle, last 4 digits
    QString birthday, anniversary, reservation, expiry;
    bool operator==(const ListRecipient &) const = default;
};

// The desk's list rows that have a mobile number (10 or more digits starting "01"), in order.
// Names are trimmed, "고객" when empty; dates as "MM월dd일", the reservation "MM.dd. hh:mm".
QList<ListRecipient> FromCustList(const QList<CustList::Row> &rows);
// One row of the desk's list; false when it has no mobile number.
bool FromCustRow(const CustList::Row &row, ListRecipient &out);

// A name and the number as typed in the file (checked only when sending).
struct NamedNumber
{
    QString name;
    QString tel;
    bool operator==(const NamedNumber &) const = default;
};

// Lines "name:number;" of a text file in the Korean code page, UTF-8 or UTF-16, any line ending. A line
// without ":" is skipped; the name is what stands before the first ":", one trailing ";" goes.
QList<NamedNumber> FromTextFile(const QByteArray &bytes);

// A text list as read from a file.
struct TextList
{
    QList<NamedNumber> rows;
    qint64 rowsLeftOut = 0; // accepted lines past maxRows
    bool stopped = false;   // progress asked to stop
    QString error;          // Korean, when the file is text of no kind read here
};
// The same lines read a piece at a time: at most maxRows are kept; past them the lines that
// would be accepted are only counted, so a large file costs no more memory than the rows kept.
// The text is UTF-16 when it begins with a byte order mark ("유니코드"), else UTF-8 unless a line
// before the limit is not (then the Korean code page); other text (zero bytes) is refused. A name
// and a number take a few dozen bytes: of a longer line only its first kMaxTextLineBytes are
// read (cut between two characters), so a list written on one line costs no more either.
constexpr qsizetype kMaxTextLineBytes = 512;
TextList ReadTextList(QIODevice &in, int maxRows, const std::function<bool(int permille)> &progress = {});

// The most rows a recipient list loads into the grid; rows past it are counted and reported.
constexpr int kMaxListRows = 200000;

// A spreadsheet list as read: the header row, then the rows below it (short rows not padded).
struct SheetList
{
    QList<QStringList> rows;
    qint64 rowsLeftOut = 0; // rows past maxBodyRows, not read
    QString error;          // Korean, when the file cannot be read
    bool stopped = false;   // progress asked to stop
};
// The list of a spreadsheet (.xls or .xlsx by content): its first sheet, and the sheets that go
// on with it (the same header row, as "명단 저장" writes lists of more than one sheet).
SheetList ReadSpreadsheetList(const QString &path, int maxBodyRows = kMaxListRows,
                              const std::function<bool(int permille)> &progress = {});
// The same, for callers that only need the rows; error receives the Korean message.
QList<QStringList> ReadSpreadsheet(const QString &path, QString *error);
// The rows below the header row, each cut or padded to 'columns' cells.
QList<QStringList> SheetBody(const QList<QStringList> &sheet, int columns);
// Name (column 2) and number (column 3) of each row below the header that has either. A list
// saved from the 11-column grid keeps the number in three cells, which are joined again with "-".
QList<NamedNumber> SheetRecipients(const QList<QStringList> &sheet);
// "명단은 200,000명까지 불러옵니다. ..." for a list cut at 'kept' rows.
QString RowsLeftOutText(qint64 kept, qint64 leftOut);

// --- the message box ---
constexpr int kSmsMaxBytes = 90;
constexpr int kMessageMaxChars = 1000;
int MessageBytes(const QString &text);      // bytes in the Korean code page
QString ByteCounterText(int bytes);          // "92/1000"
bool IsLms(int bytes);                        // more than 90 bytes
// The symbol grid's four rows of ten cells, and what a click on a cell appends to the message.
QString SymbolCell(int row, int col);
QString SymbolInsert(int row, int col);
// The placeholders a message can hold, filled per recipient when sending.
QStringList Placeholders();

} // namespace Recipients
