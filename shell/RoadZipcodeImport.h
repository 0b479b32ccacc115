#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class SqliteDb;

// The road-name zip codes of one province, from the archive the zip-code download fetches
// ("seoul.zip", ...), into the table RoadZipcode.
//
// The archive holds one or more files named "*.csv" (any letter case) and nothing else; any
// other entry, a path, a link or a folder refuses the whole archive. Each file is UTF-8 text
// (a byte-order mark is allowed) with lines ending in LF or CR LF. Fields are separated by ","
// and put in double quotes when they hold a comma, a line break or a quote (written twice).
// The first line names the columns, exactly:
//
//   Zipcode,Sido,Gugun,EUBMYUN,RoadCode,RoadName,bdNo,Dong,abulk
//
// and every further non-blank line is one row with these nine values, e.g.
//
//   04524,서울특별시,중구,,111023111003,세종대로,"209,211",태평로1가,
//
//   Zipcode   zip code                     up to 7 bytes
//   Sido      province: one of the names the chosen province stands for ("경상남북도" holds
//             "경상남도" and "경상북도" rows); anything else refuses the file     14
//   Gugun     city, county or district     20
//   EUBMYUN   town or township             20
//   RoadCode  road code                    12
//   RoadName  road name                    20
//   bdNo      building numbers             200
//   Dong      neighbourhood                20
//   abulk     bulk-delivery addressee      40
//
// Sizes count bytes of the Korean code page (a Hangul syllable is two); a longer value refuses
// the file rather than being cut; so does a record longer than 16 KB (the file is read a record at
// a time, never more). Empty values are stored as empty. A file set without any row
// is refused too, so a damaged archive never empties a province.
namespace RoadZipcodeImport {

QStringList columns();

struct Result
{
    bool ok = false;
    qint64 rows = 0;
    QString error; // which file and line, for the log; the window shows its own text
};

// Told every few thousand rows and at the end of each file: the rows read so far, and the bytes
// read so far of all the files' bytes. A window shows it and handles its events there.
using Progress = std::function<void(qint64 rows, qint64 bytesRead, qint64 bytesTotal)>;
// Told before the first row is read, while the rows being replaced are removed: done of total
// (the part of the table gone through), at the start, every few ten thousand rows and at the end.
using RemoveProgress = std::function<void(qint64 done, qint64 total)>;

// Reads and checks every file and, in one transaction, replaces all rows whose Sido is one of
// sidoNames with the files' rows. On any fault nothing changes.
Result importCsv(SqliteDb &db, const QStringList &files, const QStringList &sidoNames, const Progress &progress = {},
                 const RemoveProgress &removing = {});

// Told while the archive is unpacked, before anything else: done of total (the bytes written of
// all its files' bytes), at the start and after every megabyte.
using UnpackProgress = std::function<void(qint64 done, qint64 total)>;

// Extracts the archive's CSV files into a private staging folder in tempFolder (removed
// afterwards) and imports them as importCsv does.
Result importArchive(SqliteDb &db, const QString &archive, const QString &tempFolder, const QStringList &sidoNames,
                     const Progress &progress = {}, const RemoveProgress &removing = {},
                     const UnpackProgress &unpacking = {});

} // namespace RoadZipcodeImport
