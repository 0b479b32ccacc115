#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

// "custlist.db": the recipient list the desk hands to the SMS program, in the memory table's
// binary stream format. Both programs read and write it only through this unit.
//
// The file is a stream of tagged values (little-endian):
//   00 end of list, 01 begin of list, 02/03/04 integer of 1/2/4 bytes (shortest that holds it),
//   05 10-byte x87 extended, 06 string with 1-byte length (ASCII), 08 false, 09 true,
//   0C string with 4-byte length (ASCII), 12 string with 4-byte count of UTF-16 units (UTF-16LE),
//   14 string with 4-byte length (UTF-8).
// In order: "TPF0", version 251; the field definitions (ten values each); the index "indx" on
// Num; the field type numbers; then the rows: 01, status 0, per field 09 for null or 08 and the
// value; 00. A final 00 closes the rows. Dates are day numbers since 1899-12-30.
namespace CustList {

struct Row
{
    std::optional<qint32> num;            // Num: written as the row's position (0, 1, ...)
    std::optional<QString> custName;      // CUSTNAME, 20 bytes of the Korean code page
    std::optional<QString> hp;            // HP, 15 bytes
    std::optional<QDateTime> yeyakDateTime; // YEYAKDATETIME, null in lists from the desk
    std::optional<QDate> yBirthday;       // YBIRTHDAY, this year's birthday
    std::optional<QDate> yMarryDay;       // YMARRYDAY, null in lists from the desk
    std::optional<QDate> endDay;          // ENDDAY, end of the membership

    bool operator==(const Row &) const = default;
};

constexpr int kCustNameBytes = 20;
constexpr int kHpBytes = 15;

QString fileName();    // "custlist.db"
QString defaultPath(); // in the home folder

// A text as the string field stores it: cut to maxBytes of the Korean code page (a cut inside a
// two-byte character drops that character) and read back, ending at a zero character.
QString storedText(const QString &text, int maxBytes);

// The bytes of the file. Num is written as each row's position; texts are stored as above.
QByteArray encode(const QList<Row> &rows);

enum class Error { None, OpenFailed, WriteFailed, TooLarge, Truncated, Malformed, Stopped };

struct Result
{
    Error error = Error::None;
    QString message; // Korean, for the box the caller shows; empty when ok
    bool ok() const { return error == Error::None; }
};

// Written atomically (a temporary file renamed over the old one) with mode 0600.
Result save(const QList<Row> &rows, const QString &path = defaultPath());

// Told how far a long read has got, in thousandths; returning false stops it (Error::Stopped).
using Progress = std::function<bool(int permille)>;

// Reads a whole list. A truncated or malformed file, or one of other fields, is refused and
// leaves rows empty.
Result decode(const QByteArray &bytes, QList<Row> &rows, const Progress &progress = {});
Result load(QList<Row> &rows, const QString &path = defaultPath(), const Progress &progress = {});

// The 10-byte x87 extended form of a double (finite values), and back. Exposed for tests.
QByteArray toExtended(double value);
std::optional<double> fromExtended(const char *bytes10);

} // namespace CustList
