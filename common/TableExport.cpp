#include "common/TableExport.h"
#include "common/TableData.h"
#include "common/XlsWriter.h"
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

QStringList headerOf(const QList<TableColumn> &cols)
{
    QStringList h;
    for (const TableColumn &c : cols)
        h << c.title;
    return h;
}

QByteArray separated(const TableData &t, QChar sep, const std::function<QString(const QString &)> &cell)
{
    const QList<TableColumn> cols = t.columns();
    QByteArray out = kBom;
    auto line = [&](const QStringList &cells) {
        QStringList q;
        for (const QString &c : cells)
            q << cell(c);
        out += q.join(sep).toUtf8();
        out += "\r\n";
    };
    line(headerOf(cols));
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols.size(); ++c)
            cells << t.text(r, c);
        line(cells);
    }
    return out;
}

QString csvCell(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

QString tabCell(QString s)
{
    // A tab or line break inside a cell would shift the columns of the text file.
    for (QChar &c : s)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return s;
}

QByteArray html(const TableData &t, const QString &title)
{
    const QList<TableColumn> cols = t.columns();
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
                  + title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>");
    for (const TableColumn &c : cols)
        out += QStringLiteral("<th>") + c.title.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    for (int r = 0; r < t.rowCount(); ++r) {
        out += QStringLiteral("<tr>");
        for (int c = 0; c < cols.size(); ++c)
            out += (cols[c].numeric ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>"))
                   + t.text(r, c).toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

QByteArray rtfText(const QString &s)
{
    QByteArray out;
    for (QChar ch : s) {
        ushort u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\r') {
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

QByteArray rtf(const TableData &t)
{
    const QList<TableColumn> cols = t.columns();
    QByteArray out = "{\\rtf1\\ansi\\ansicpg949\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 "
                     + rtfText(QStringLiteral("굴림")) + ";}}\\uc1\\f0\\fs18\n";
    auto row = [&](const std::function<QString(int)> &cell, bool header) {
        out += "\\trowd\\trgaph60";
        for (int c = 0; c < cols.size(); ++c)
            out += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx"
                   + QByteArray::number((c + 1) * 1600);
        out += '\n';
        for (int c = 0; c < cols.size(); ++c) {
            out += "\\pard\\intbl";
            out += (!header && cols[c].numeric) ? "\\qr " : "\\ql ";
            if (header)
                out += "\\b ";
            out += rtfText(cell(c));
            if (header)
                out += "\\b0";
            out += "\\cell\n";
        }
        out += "\\row\n";
    };
    row([&](int c) { return cols[c].title; }, true);
    for (int r = 0; r < t.rowCount(); ++r)
        row([&](int c) { return t.text(r, c); }, false);
    out += "\\pard\n}\n";
    return out;
}

// The rows as a format reads them, counting each row it goes on to.
class CountedRows : public TableData
{
public:
    CountedRows(const TableData &table, qint64 total, const TableExport::Progress &progress)
        : m_table(table), m_total(total), m_progress(progress) {}
    QList<TableColumn> columns() const override { return m_table.columns(); }
    int rowCount() const override { return m_table.rowCount(); }
    QString text(int row, int column) const override
    {
        count(row);
        return m_table.text(row, column);
    }
    QVariant value(int row, int column) const override
    {
        count(row);
        return m_table.value(row, column);
    }

private:
    void count(int row) const
    {
        if (row == m_row)
            return;
        m_row = row;
        if (++m_done % 256 == 0)
            m_progress(std::min(m_done, m_total), m_total);
    }
    const TableData &m_table;
    qint64 m_total;
    const TableExport::Progress &m_progress;
    mutable int m_row = -1;
    mutable qint64 m_done = 0;
};

QByteArray encodeRows(const TableData &table, TableExport::Format f, const QString &title)
{
    using F = TableExport::Format;
    switch (f) {
    case F::Text: return separated(table, QLatin1Char('\t'), tabCell);
    case F::Csv: return separated(table, QLatin1Char(','), csvCell);
    case F::Html: return html(table, title);
    case F::Rtf: return rtf(table);
    case F::Xls: return Xls::compoundFile(Xls::workbook(table));
    }
    return {};
}

} // namespace

namespace TableExport {

QString extension(Format f)
{
    switch (f) {
    case Format::Text: return QStringLiteral("txt");
    case Format::Csv: return QStringLiteral("csv");
    case Format::Html: return QStringLiteral("htm");
    case Format::Rtf: return QStringLiteral("rtf");
    case Format::Xls: return QStringLiteral("xls");
    }
    return {};
}

QString withExtension(const QString &fileName, Format f)
{
    const QString ext = extension(f);
    if (fileName.right(3).compare(ext, Qt::CaseInsensitive) == 0)
        return fileName;
    return fileName + QLatin1Char('.') + ext;
}

QByteArray encode(const TableData &table, Format f, const QString &title, const Progress &progress)
{
    if (!progress)
        return encodeRows(table, f, title);
    // The workbook reads every row twice: once for its shared strings, once for its cells.
    const qint64 total = qint64(table.rowCount()) * (f == Format::Xls ? 2 : 1);
    progress(0, total);
    QByteArray out = encodeRows(CountedRows(table, total, progress), f, title);
    progress(total, total);
    return out;
}

bool write(const TableData &table, Format f, const QString &path, QString *error, const QString &title,
           const Progress &progress)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = file.write(encode(table, f, title, progress)) >= 0 && file.commit();
    }
    if (!ok && error)
        *error = QStringLiteral("파일을 저장할 수 없습니다.\r\r") + path;
    return ok;
}

} // namespace TableExport
