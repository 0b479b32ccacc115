#include "common/TableExport.h"
#include "common/TableData.h"
#include "common/XlsWriter.h"
#include <QFile>
#include <QSaveFile>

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

QByteArray encode(const TableData &table, Format f, const QString &title)
{
    switch (f) {
    case Format::Text: return separated(table, QLatin1Char('\t'), tabCell);
    case Format::Csv: return separated(table, QLatin1Char(','), csvCell);
    case Format::Html: return html(table, title);
    case Format::Rtf: return rtf(table);
    case Format::Xls: return Xls::compoundFile(Xls::workbook(table));
    }
    return {};
}

bool write(const TableData &table, Format f, const QString &path, QString *error, const QString &title)
{
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ok = file.write(encode(table, f, title)) >= 0 && file.commit();
    }
    if (!ok && error)
        *error = QStringLiteral("파일을 저장할 수 없습니다.\r\r") + path;
    return ok;
}

} // namespace TableExport
