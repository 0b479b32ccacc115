#include "sms/Recipients.h"
#include "common/KorCodec.h"
#include "common/StringUtils.h"
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <freexl.h>
#include <zip.h>
#include <cmath>

namespace Recipients {

namespace {
QString dayText(const std::optional<QDate> &d)
{
    return d && d->isValid() ? d->toString(QStringLiteral("MM월dd일")) : QString();
}

QString digitsOf(const QString &s)
{
    QString out;
    for (QChar c : s)
        if (IsNumber(QString(c)))
            out += c;
    return out;
}
} // namespace

QList<ListRecipient> FromCustList(const QList<CustList::Row> &rows)
{
    QList<ListRecipient> out;
    for (const CustList::Row &r : rows) {
        const QString d = digitsOf(r.hp.value_or(QString()));
        if (d.size() < 10 || !d.startsWith(QLatin1String("01")))
            continue;
        ListRecipient x;
        x.name = r.custName.value_or(QString()).trimmed();
        if (x.name.isEmpty())
            x.name = QStringLiteral("고객");
        x.tel1 = StrLeft(d, 3);
        x.tel2 = StrMid(d, 4, int(d.size()) - 7);
        x.tel3 = StrRight(d, 4);
        x.birthday = dayText(r.yBirthday);
        x.anniversary = dayText(r.yMarryDay);
        x.expiry = dayText(r.endDay);
        if (r.yeyakDateTime && r.yeyakDateTime->isValid())
            x.reservation = r.yeyakDateTime->toString(QStringLiteral("MM.dd. hh:mm"));
        out << x;
    }
    return out;
}

QString DecodeText(const QByteArray &bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    return KorCodec::isValidUtf8(b) ? QString::fromUtf8(b) : KorCodec::decode(b);
}

QList<NamedNumber> FromTextFile(const QByteArray &bytes)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<NamedNumber> out;
    for (const QString &line : DecodeText(bytes).split(lineBreak)) {
        const int colon = int(line.indexOf(QLatin1Char(':')));
        if (colon < 0)
            continue;
        const QString name = line.left(colon);
        QString rest = StrTrimLeftBy(line, name + QLatin1Char(':'), 1);
        rest = StrTrimRightBy(rest, QStringLiteral(";"), 1);
        out << NamedNumber{name, rest};
    }
    return out;
}

// ------------------------------------------------------------------ spreadsheets

namespace {
QString numberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QList<QStringList> readXls(const QString &path, QString *error)
{
    QList<QStringList> rows;
    const void *h = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &h) != FREEXL_OK) {
        if (h)
            freexl_close(h);
        *error = QStringLiteral("엑셀 파일을 읽을 수 없습니다.");
        return rows;
    }
    unsigned int nRows = 0;
    unsigned short nCols = 0;
    if (freexl_select_active_worksheet(h, 0) != FREEXL_OK || freexl_worksheet_dimensions(h, &nRows, &nCols) != FREEXL_OK) {
        freexl_close(h);
        *error = QStringLiteral("엑셀 파일을 읽을 수 없습니다.");
        return rows;
    }
    for (unsigned int r = 0; r < nRows; ++r) {
        QStringList cells;
        for (unsigned short c = 0; c < nCols; ++c) {
            FreeXL_CellValue v;
            QString text;
            if (freexl_get_cell_value(h, r, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT: text = QString::number(v.value.int_value); break;
                case FREEXL_CELL_DOUBLE: text = numberText(v.value.double_value); break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: text = QString::fromUtf8(v.value.text_value); break;
                default: break;
                }
            }
            cells << text;
        }
        rows << cells;
    }
    freexl_close(h);
    return rows;
}

// One member of an .xlsx archive; capped so that a crafted archive cannot exhaust memory.
QByteArray zipEntry(zip_t *z, const char *name)
{
    constexpr zip_uint64_t kCap = 64u * 1024u * 1024u;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > kCap)
        return {};
    zip_file_t *f = zip_fopen(z, name, 0);
    if (!f)
        return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// "AB12" -> column 27 (0-based).
int columnOf(const QString &ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (c < u'A' || c > u'Z')
            break;
        col = col * 26 + (c.unicode() - u'A' + 1);
    }
    return col - 1;
}

QString firstSheetPath(zip_t *z)
{
    QString rid;
    QXmlStreamReader wb(zipEntry(z, "xl/workbook.xml"));
    while (!wb.atEnd() && rid.isEmpty())
        if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
            for (const auto &a : wb.attributes())
                if (a.name() == QLatin1String("id"))
                    rid = a.value().toString();
    QXmlStreamReader rels(zipEntry(z, "xl/_rels/workbook.xml.rels"));
    while (!rels.atEnd() && !rid.isEmpty()) {
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship")
            && rels.attributes().value(QLatin1String("Id")) == rid) {
            QString target = rels.attributes().value(QLatin1String("Target")).toString();
            if (target.startsWith(QLatin1Char('/')))
                return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

QStringList sharedStrings(zip_t *z)
{
    QStringList out;
    QXmlStreamReader x(zipEntry(z, "xl/sharedStrings.xml"));
    QString cur;
    bool inSi = false;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("si")) {
                inSi = true;
                cur.clear();
            } else if (inSi && x.name() == QLatin1String("t")) {
                cur += x.readElementText();
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("si")) {
            inSi = false;
            out << cur;
        }
    }
    return out;
}

QList<QStringList> readXlsx(const QString &path, QString *error)
{
    QList<QStringList> rows;
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) {
        *error = QStringLiteral("엑셀 파일을 읽을 수 없습니다.");
        return rows;
    }
    const QStringList shared = sharedStrings(z);
    const QByteArray sheet = zipEntry(z, firstSheetPath(z).toUtf8().constData());
    zip_close(z);
    if (sheet.isEmpty()) {
        *error = QStringLiteral("엑셀 파일을 읽을 수 없습니다.");
        return rows;
    }
    constexpr int kMaxCols = 256;
    constexpr int kMaxRows = 100000;
    QXmlStreamReader x(sheet);
    int rowIndex = -1;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            bool ok = false;
            const int r = x.attributes().value(QLatin1String("r")).toInt(&ok);
            rowIndex = ok ? r - 1 : rowIndex + 1;
            if (rowIndex < 0 || rowIndex >= kMaxRows)
                break;
            while (rows.size() <= rowIndex)
                rows << QStringList();
        } else if (x.name() == QLatin1String("c") && rowIndex >= 0) {
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            int col = columnOf(x.attributes().value(QLatin1String("r")).toString());
            QStringList &cells = rows[rowIndex];
            if (col < 0)
                col = int(cells.size());
            QString value;
            while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) && !x.atEnd()) {
                if (x.isStartElement() && (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")))
                    value += x.readElementText();
            }
            if (type == QLatin1String("s")) {
                const int i = value.toInt();
                value = i >= 0 && i < shared.size() ? shared.at(i) : QString();
            } else if (type.isEmpty() || type == QLatin1String("n")) {
                bool ok = false;
                const double d = value.toDouble(&ok);
                if (ok)
                    value = numberText(d);
            }
            if (col < kMaxCols) {
                while (cells.size() <= col)
                    cells << QString();
                cells[col] = value;
            }
        }
    }
    if (x.hasError())
        *error = QStringLiteral("엑셀 파일을 읽을 수 없습니다.");
    return rows;
}
} // namespace

QList<QStringList> ReadSpreadsheet(const QString &path, QString *error)
{
    QString dummy;
    if (!error)
        error = &dummy;
    error->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("파일을 열 수 없습니다.");
        return {};
    }
    const QByteArray magic = f.read(4);
    f.close();
    // An .xlsx is a zip archive; anything else is left to the .xls reader.
    return magic.startsWith("PK\x03\x04") ? readXlsx(path, error) : readXls(path, error);
}

QList<QStringList> SheetBody(const QList<QStringList> &sheet, int columns)
{
    QList<QStringList> out;
    for (qsizetype i = 1; i < sheet.size(); ++i) {
        QStringList cells = sheet.at(i).mid(0, columns);
        while (cells.size() < columns)
            cells << QString();
        out << cells;
    }
    return out;
}

// ------------------------------------------------------------------ message box

int MessageBytes(const QString &text) { return KorCodec::byteLength(text); }
QString ByteCounterText(int bytes) { return QString::number(bytes) + QStringLiteral("/1000"); }
bool IsLms(int bytes) { return bytes > kSmsMaxBytes; }

namespace {
const char *const kSymbols[4][10] = {
    {"성명", "생일", "기념", "예약", "만료", "☆", "★", "♡", "♥", "♧"},
    {"◁", "▷", "◀", "▶", "『", "』", "→", "←", "↑", "↓"},
    {"◈", "▣", "♨", "☏", "☜", "☞", "↔", "☎", "T.T", "q.p"},
    {"@_@", "♡.♡", "*♥o♥*", "Θ_Θ", "⊙.⊙", "★.★", "(g_g)", "(o).(o)", "^_~♥", "@_O"},
};
const char *const kPlaceholders[5] = {"{{성명}}", "{{생일}}", "{{기념}}", "{{예약일시}}", "{{만료}}"};
} // namespace

QString SymbolCell(int row, int col)
{
    if (row < 0 || row > 3 || col < 0 || col > 9)
        return {};
    return QString::fromUtf8(kSymbols[row][col]);
}

QString SymbolInsert(int row, int col)
{
    if (row == 0 && col >= 0 && col < 5)
        return QString::fromUtf8(kPlaceholders[col]);
    return SymbolCell(row, col);
}

QStringList Placeholders()
{
    QStringList out;
    for (const char *p : kPlaceholders)
        out << QString::fromUtf8(p);
    return out;
}

} // namespace Recipients
