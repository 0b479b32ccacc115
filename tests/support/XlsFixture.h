#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Excel 97-2003 workbooks made record by record, so that tests can give the list reader the
// record kinds spreadsheet programs write (and damaged ones) without a spreadsheet program.
namespace TestSupport {

namespace Biff {
QByteArray u16(quint16 v);
QByteArray u32(quint32 v);
QByteArray f64(double v);
// A string with a 16-bit count and a flags byte: two bytes a character, or one (Latin-1).
QByteArray wideString(const QString &s);
QByteArray narrowString(const QByteArray &latin1);
QByteArray record(quint16 type, const QByteArray &body);
QByteArray bof(quint16 kind); // 0x0005 globals, 0x0010 worksheet
// A workbook stream: globals with the shared strings (already made records: SST and its
// CONTINUE records), one BOUNDSHEET per sheet, then the sheets (their cell records).
QByteArray workbook(const QByteArray &sstRecords, const QList<QByteArray> &sheets);
} // namespace Biff

// A compound file holding a short workbook stream (under 4096 bytes) in its mini stream.
QByteArray miniCompoundFile(const QByteArray &workbookStream);

// A small list workbook of two sheets in the shapes spreadsheet programs write: shared strings
// split over a CONTINUE record (the split string changing from two-byte to one-byte characters,
// one string with formatting runs and extended data), LABELSST, LABEL, NUMBER, RK, MULRK and a
// formula with a text result; the second sheet goes on with the list under the same header;
// a third sheet of other content.
QByteArray sampleListWorkbookStream();
// The rows ReadSpreadsheetList gives for it: header, then the list.
QList<QStringList> sampleListRows();

} // namespace TestSupport
