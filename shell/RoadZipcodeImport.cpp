/*
 * Replaces the road-address rows of the given provinces with the rows of CSV files, which may
 * first be unpacked from an archive. importArchive extracts into a temporary folder and passes the
 * files to importCsv, which removes the old rows and inserts the new ones within one
 * RunUserAction. CsvReader supplies one record at a time, so a file is never held in memory as a
 * whole. Any problem in a file is thrown as ImportError and becomes the text in Result, with a row
 * count of 0.
 */
#include "shell/RoadZipcodeImport.h"
#include "common/KorCodec.h"
#include "common/ZipArchive.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <array>

namespace RoadZipcodeImport {
namespace {

constexpr int kColumns = 9;
// The longest value allowed for each column, in bytes, in the order of columns(). kSido is an
// index into the same order, so all three must change together.
constexpr std::array<int, kColumns> kSizes = {7, 14, 20, 20, 12, 20, 200, 20, 40};
constexpr int kSido = 1;

struct ImportError
{
    QString text;
};

// A record holds nine short values (a few hundred bytes); far more is no zip-code data, and
// reading only this much at a time keeps memory small whatever an archive unpacks to.
constexpr qint64 kMaxRecordBytes = 16 * 1024;

// One CSV file, record by record; a quoted field may run over several lines.
class CsvReader
{
public:
    explicit CsvReader(QFile &file) : m_file(file) {}
    qint64 line() const { return m_line; }

    // False at the end of the file.
    bool next(QStringList &fields)
    {
        fields.clear();
        QString text;
        m_recordBytes = 0;
        if (!readLine(text))
            return false;
        QString field;
        bool quoted = false;
        // The loop has no end condition of its own, because the end of a line ends the record only
        // outside quotes. Inside quotes the next line is fetched and the value goes on after a
        // line feed.
        for (qsizetype i = 0;; ++i) {
            if (i == text.size()) {
                if (!quoted)
                    break;
                QString more;
                if (!readLine(more))
                    throw ImportError{QStringLiteral("line %1: a quote is not closed").arg(m_line)};
                field += QLatin1Char('\n');
                text = more;
                // The loop's ++i turns this into 0, the first character of the new line.
                i = -1;
                continue;
            }
            const QChar c = text.at(i);
            if (quoted) {
                if (c == QLatin1Char('"')) {
                    // Two quotes inside a quoted value stand for one: "a""b" is read as a"b. The
                    // second is skipped so that it doesn't close the value.
                    if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                        field += c;
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    field += c;
                }
            } else if (c == QLatin1Char(',')) {
                fields << field;
                // A quote opens a quoted value only at the start of a field; in ab"c it is kept as
                // an ordinary character.
                field.clear();
            } else if (c == QLatin1Char('"') && field.isEmpty()) {
                quoted = true;
            } else {
                field += c;
            }
        }
        // The last value has no comma after it and is added here. An empty line thus gives one
        // empty field, which is what isBlank looks for.
        fields << field;
        return true;
    }

private:
    bool readLine(QString &text)
    {
        if (m_file.atEnd())
            return false;
        ++m_line;
        // At most the rest of the record's allowance.
        const qint64 room = kMaxRecordBytes - m_recordBytes;
        if (room <= 0)
            throw ImportError{QStringLiteral("line %1: longer than %2 bytes").arg(m_line).arg(kMaxRecordBytes)};
        // One byte more than the allowance is requested so that an overlong record shows itself. A
        // new record may read 16385 bytes; with 16384 it still passes, with 16385 the check below
        // throws.
        QByteArray raw = m_file.readLine(room + 1);
        // A piece without a line feed is complete only at the end of the file; otherwise the line
        // was cut by the limit.
        const bool wholeLine = raw.endsWith('\n') || m_file.atEnd();
        m_recordBytes += raw.size(); // line breaks too: a quoted value may hold nothing else
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (!wholeLine || m_recordBytes > kMaxRecordBytes)
            throw ImportError{QStringLiteral("line %1: longer than %2 bytes").arg(m_line).arg(kMaxRecordBytes)};
        if (m_line == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        // Each line can be decoded on its own, since the line feed byte never occurs inside a
        // multi-byte UTF-8 character.
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8(raw);
        if (utf8.hasError())
            throw ImportError{QStringLiteral("line %1: not UTF-8 text").arg(m_line)};
        return true;
    }

    QFile &m_file;
    qint64 m_line = 0;
    qint64 m_recordBytes = 0; // of the record being read, over all its lines
};

bool isBlank(const QStringList &fields) { return fields.size() == 1 && fields.first().trimmed().isEmpty(); }

int byteLength(const QString &value)
{
    // Pure ASCII takes one byte per character, so its size is the answer. The first other
    // character sends the whole value to KorCodec, which spares most short codes and numbers that
    // call.
    for (QChar c : value)
        if (c.unicode() >= 0x80)
            return KorCodec::byteLength(value);
    return int(value.size());
}

void checkHeader(const QStringList &fields, const QString &file)
{
    QStringList names;
    for (const QString &f : fields)
        names << f.trimmed();
    // Joining the names checks their number and order along with their spelling. The inserts rely
    // on this, as values are bound by position.
    if (names.join(QLatin1Char(',')).compare(columns().join(QLatin1Char(',')), Qt::CaseInsensitive) != 0)
        throw ImportError{QStringLiteral("%1: the first line does not name the columns").arg(file)};
}

constexpr qint64 kProgressRows = 2048;

// Where the rows of several files stand, for the progress.
struct Tally
{
    const Progress &progress;
    qint64 rows = 0;
    qint64 bytesBefore = 0; // of the files done
    qint64 bytesTotal = 0;
};

qint64 importFile(SqliteDb &db, const QString &path, const QStringList &sidoNames, const QString &insert, Tally &tally)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ImportError{QStringLiteral("%1: %2").arg(name, f.errorString())};
    CsvReader csv(f);
    QStringList fields;
    if (!csv.next(fields))
        throw ImportError{QStringLiteral("%1: empty file").arg(name)};
    checkHeader(fields, name);

    qint64 rows = 0;
    QVariantList values;
    values.reserve(kColumns);
    while (csv.next(fields)) {
        if (isBlank(fields))
            continue;
        // For a record with a quoted line break, line() gives the last line of the record, not its
        // first.
        if (fields.size() != kColumns)
            throw ImportError{QStringLiteral("%1 line %2: %3 values instead of %4")
                                  .arg(name).arg(csv.line()).arg(fields.size()).arg(kColumns)};
        values.clear();
        for (int i = 0; i < kColumns; ++i) {
            const QString v = fields.at(i).trimmed();
            if (byteLength(v) > kSizes[size_t(i)])
                throw ImportError{QStringLiteral("%1 line %2: %3 is too long").arg(name).arg(csv.line()).arg(columns().at(i))};
            // Empty values are stored as NULL, not as empty text.
            values << (v.isEmpty() ? QVariant() : QVariant(v));
        }
        // Only the rows of the named provinces were removed beforehand. A row of another province
        // would be added beside the existing ones instead of replacing them, so it stops the
        // import.
        if (!sidoNames.contains(fields.at(kSido).trimmed()))
            throw ImportError{QStringLiteral("%1 line %2: another province").arg(name).arg(csv.line())};
        db.exec(insert, values);
        ++rows;
        // Rows are counted across files: after a first file of 2000 rows, the second reports at
        // its 48th. The position in the current file is added to the bytes of the finished ones.
        if (tally.progress && (tally.rows + rows) % kProgressRows == 0)
            tally.progress(tally.rows + rows, tally.bytesBefore + f.pos(), tally.bytesTotal);
    }
    tally.rows += rows;
    // The file's full size is counted once it is done, and the call below reports it even when no
    // multiple of 2048 was reached.
    tally.bytesBefore += f.size();
    if (tally.progress)
        tally.progress(tally.rows, tally.bytesBefore, tally.bytesTotal);
    return rows;
}

// The rows being replaced go a stretch of the table's keys at a time, so that their removal is
// told as it goes; all within the import's transaction.
constexpr qint64 kRemoveKeys = 20000;

void removeRows(SqliteDb &db, const QString &inList, const QVariantList &sido, const RemoveProgress &removing)
{
    const std::vector<QVariantList> range = db.rows(QStringLiteral("SELECT MIN(Num), MAX(Num) FROM RoadZipcode"));
    const bool empty = range.empty() || range[0].value(0).isNull();
    // MIN and MAX over an empty table give NULL. The range 0 to -1 then makes the total 0 and
    // keeps the loop from running.
    const qint64 low = empty ? 0 : range[0].value(0).toLongLong(), high = empty ? -1 : range[0].value(1).toLongLong();
    // The total counts keys, not rows, so gaps and rows of other provinces are included.
    const qint64 total = high - low + 1;
    if (removing)
        removing(0, total);
    const QString remove = QStringLiteral("DELETE FROM RoadZipcode WHERE Num >= ? AND Num < ? AND Sido IN (%1)").arg(inList);
    // The stretches exclude their upper end, so no key is visited twice. For keys 1 to 45000 they
    // start at 1, 20001 and 40001, and the progress tells 20000, 40000 and 45000; min holds back
    // the last one.
    for (qint64 from = low; from <= high; from += kRemoveKeys) {
        QVariantList params{from, from + kRemoveKeys};
        // The provinces must follow the two keys, matching the order of the question marks in the
        // statement.
        params += sido;
        db.exec(remove, params);
        if (removing)
            removing(std::min(total, from + kRemoveKeys - low), total);
    }
}

} // namespace

QStringList columns()
{
    return {QStringLiteral("Zipcode"), QStringLiteral("Sido"), QStringLiteral("Gugun"),
            QStringLiteral("EUBMYUN"), QStringLiteral("RoadCode"), QStringLiteral("RoadName"),
            QStringLiteral("bdNo"), QStringLiteral("Dong"), QStringLiteral("abulk")};
}

Result importCsv(SqliteDb &db, const QStringList &files, const QStringList &sidoNames, const Progress &progress,
                 const RemoveProgress &removing)
{
    Result r;
    // Turned away before the transaction starts, so the existing rows stay. An archive that yields
    // no CSV file ends here too.
    if (files.isEmpty() || sidoNames.isEmpty()) {
        r.error = QStringLiteral("nothing to import");
        return r;
    }
    QStringList marks;
    for (int i = 0; i < sidoNames.size(); ++i)
        marks << QStringLiteral("?");
    const QString inList = marks.join(QLatin1Char(','));
    marks.clear();
    for (int i = 0; i < kColumns; ++i)
        marks << QStringLiteral("?");
    // Only column names and question marks go into the text; the values are bound separately for
    // each row.
    const QString insert = QStringLiteral("INSERT INTO RoadZipcode (%1) VALUES (%2)")
                               .arg(columns().join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QVariantList sido;
    for (const QString &s : sidoNames)
        sido << s;
    Tally tally{progress};
    for (const QString &file : files)
        tally.bytesTotal += QFileInfo(file).size();
    // The errors are caught outside RunUserAction, so a failure leaves the callback as an
    // exception and not as a normal return.
    try {
        RunUserAction(db, std::vector<DataSet *>{}, [&] {
            removeRows(db, inList, sido, removing);
            for (const QString &file : files)
                r.rows += importFile(db, file, sidoNames, insert, tally);
            // Files with nothing but headers count as a failure; otherwise the provinces would
            // lose their old rows and get none in return.
            if (r.rows == 0)
                throw ImportError{QStringLiteral("no rows")};
        });
        r.ok = true;
    } catch (const ImportError &e) {
        r.error = e.text;
    } catch (const DbError &e) {
        r.error = e.message();
    }
    // Rows counted before the failure were not kept, for example those of a first file when the
    // second is faulty.
    if (!r.ok)
        r.rows = 0;
    return r;
}

Result importArchive(SqliteDb &db, const QString &archive, const QString &tempFolder, const QStringList &sidoNames,
                     const Progress &progress, const RemoveProgress &removing, const UnpackProgress &unpacking)
{
    constexpr qint64 kSteps = 1000;
    if (unpacking)
        unpacking(0, kSteps);
    Result r;
    if (!QDir().mkpath(tempFolder)) {
        r.error = QStringLiteral("%1 cannot be made").arg(tempFolder);
        return r;
    }
    // The folder and its files are deleted when this object goes out of scope, which is after
    // importCsv has returned.
    QTemporaryDir staging(tempFolder + QStringLiteral("/zipcode-XXXXXX"));
    if (!staging.isValid()) {
        r.error = staging.errorString();
        return r;
    }
    ZipArchive::ExtractRequest x;
    x.archive = archive;
    x.folder = staging.path();
    x.accept = [](const QString &name) { return name.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive); };
    // No password is ever supplied, and the user is not asked for one.
    x.askPassword = [](QString &) { return false; };
    x.limits.maxEntries = 50;
    // At most 1 GiB for one entry and 2 GiB together. The shifts are done in qint64 because 2 <<
    // 30 does not fit an int.
    x.limits.maxEntryBytes = qint64(1) << 30;
    x.limits.maxTotalBytes = qint64(2) << 30;
    // The fraction is turned into thousandths: 0.25 is told as 250 of 1000.
    if (unpacking)
        x.progress = [&unpacking](double done) { unpacking(qint64(done * kSteps), kSteps); };
    QStringList names;
    const ZipArchive::Status s = ZipArchive::extract(x, &names);
    if (s != ZipArchive::Status::Ok) {
        r.error = QStringLiteral("%1: cannot be extracted (%2)").arg(QFileInfo(archive).fileName()).arg(int(s));
        return r;
    }
    names.sort(); // a province split over several files imports in a fixed order
    QStringList files;
    // Any folder part of an entry's name is dropped, so "a/x.csv" is looked for as x.csv directly
    // in the temporary folder.
    for (const QString &n : names)
        files << staging.filePath(QFileInfo(n).fileName());
    return importCsv(db, files, sidoNames, progress, removing);
}

} // namespace RoadZipcodeImport
