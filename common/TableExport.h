#pragma once
#include <QString>
#include <functional>

class TableData;

// Writes a whole grid into a file in one of the five formats the desk saves: tab-separated text,
// CSV, HTML, RTF and an Excel workbook. Every format carries a header row with the column titles;
// text, CSV and HTML are UTF-8 (text and CSV with a byte-order mark, so spreadsheet programs read
// the Korean right), RTF spells every non-ASCII letter as a Unicode escape.
namespace TableExport {

enum class Format { Text = 1, Csv, Html, Rtf, Xls }; // numbered as the save dialog's filter

QString extension(Format f); // "txt", "csv", "htm", "rtf", "xls"
// The save dialog's rule: when the name's last three characters differ from the extension
// (case aside), "." and the extension are appended.
QString withExtension(const QString &fileName, Format f);

// Told every few hundred rows while the rows are read: done of total steps (a format that reads
// the rows twice counts both readings).
using Progress = std::function<void(qint64 done, qint64 total)>;

QByteArray encode(const TableData &table, Format f, const QString &title = {}, const Progress &progress = {});
// Writes atomically with mode 0600 (the rows hold members' data); false with a Korean message
// in error when the file cannot be written.
bool write(const TableData &table, Format f, const QString &path, QString *error = nullptr,
           const QString &title = {}, const Progress &progress = {});

} // namespace TableExport
