/*
 * Turns the list of saved messages into the text of msglist.db and back. Writing goes from save
 * through encode, which escapes and quotes each text and puts the table definition and header in
 * front of the rows. Reading goes from load through decode, which finds the header, splits each
 * row and undoes the escapes. The functions share no state, so the two directions must agree on
 * quoting, escapes and column names.
 */
#include "sms/MsgList.h"
#include <QFile>
#include <QSaveFile>

namespace MsgList {

namespace {
const QByteArray kCrLf("\r\n");

QString quoted(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Keeps a value on one physical line, which decode relies on when it splits at LF. The text "50%"
// followed by CR LF becomes "50%%%c%n".
QString escaped(const QString &s)
{
    QString out;
    for (QChar c : s) {
        if (c == u'%')
            out += QStringLiteral("%%");
        else if (c == u'\r')
            out += QStringLiteral("%c");
        else if (c == u'\n')
            out += QStringLiteral("%n");
        else if (c == QChar(0))
            out += QStringLiteral("%0");
        else
            out += c;
    }
    return out;
}

// Scans once from the left, so "%%n" gives "%n" and not a line feed; separate replacements for
// each escape could mix the two up.
QString unescaped(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A lone "%" at the end has no partner and stays as it is.
        if (c != u'%' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar n = s.at(++i);
        if (n == u'c')
            out += QLatin1Char('\r');
        else if (n == u'n')
            out += QLatin1Char('\n');
        else if (n == u'0')
            out += QChar(0);
        else
            out += n; // "%%" and anything unknown: the character itself
    }
    return out;
}

// The quotes made here are doubled when encode quotes the whole definition again.
QString field(const QString &name, const QString &type, int size, int width)
{
    return name + QLatin1Char('=') + type + QLatin1Char(',') + QString::number(size) + QLatin1Char(',') + quoted(name)
        + QStringLiteral(",\"\",") + QString::number(width) + QStringLiteral(",Data,\"\"");
}

// Splits one line into its values: quoted values with doubled quotes, or bare ones; a value
// written as nothing is null (returned as an empty text). The record delimiter at the end of a
// line adds no value.
QStringList splitLine(const QString &line, bool &ok)
{
    QStringList values;
    ok = true;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        QString v;
        if (line.at(i) == u'"') {
            ++i;
            for (;;) {
                // The line ended inside a quoted value.
                if (i >= n) {
                    ok = false;
                    return values;
                }
                if (line.at(i) == u'"') {
                    if (i + 1 < n && line.at(i + 1) == u'"') {
                        v += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                v += line.at(i++);
            }
        } else {
            while (i < n && line.at(i) != u',')
                v += line.at(i++);
        }
        values << v;
        if (i < n) {
            // Only a closing quote can lead here without a comma: "a"b is refused.
            if (line.at(i) != u',') {
                ok = false;
                return values;
            }
            ++i;
        }
    }
    return values;
}
} // namespace

QString fileName() { return QStringLiteral("msglist.db"); }

QByteArray encode(const QList<Message> &messages)
{
    QStringList lines;
    lines << QStringLiteral("\"@@FILE VERSION@@\",\"251\"") << QStringLiteral("\"@@TABLEDEF START@@\"");
    lines << quoted(field(QStringLiteral("Num"), QStringLiteral("AutoInc"), 0, 10));
    lines << quoted(field(QStringLiteral("STITLE"), QStringLiteral("WideString"), 20, 20));
    // The message box holds 1000 characters; a smaller declared size would cut long messages.
    lines << quoted(field(QStringLiteral("SMESSAGE"), QStringLiteral("WideString"), 1000, 90));
    lines << QStringLiteral("\"@@INDEXDEF START@@\"") << QStringLiteral("\"@@INDEXDEF END@@\"")
          << QStringLiteral("\"@@TABLEDEF END@@\"");
    lines << QStringLiteral("\"Num\",\"STITLE\",\"SMESSAGE\",");
    // An empty text gets no quotes, so a message without a title is written as "1",,"text", and
    // splitLine returns the gap as an empty value.
    auto value = [](const QString &s) { return s.isEmpty() ? QString() : quoted(escaped(s)); };
    for (const Message &m : messages)
        lines << quoted(QString::number(m.num)) + QLatin1Char(',') + value(m.title) + QLatin1Char(',') + value(m.message)
                + QLatin1Char(',');
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + kCrLf;
    return out;
}

bool decode(const QByteArray &bytes, QList<Message> &messages)
{
    messages.clear();
    const QList<QByteArray> rawLines = bytes.split('\n');
    QStringList lines;
    for (QByteArray l : rawLines) {
        if (l.endsWith('\r'))
            l.chop(1);
        lines << QString::fromUtf8(l);
    }
    // Only the marker is compared; the version number after it may differ.
    if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("\"@@FILE VERSION@@\"")))
        return false;
    qsizetype i = lines.indexOf(QStringLiteral("\"@@TABLEDEF END@@\""));
    if (i < 0 || i + 1 >= lines.size())
        return false;
    bool ok = false;
    // The header is the line right after the table definition. Columns are found by name, so their
    // order may vary.
    const QStringList header = splitLine(lines.at(++i), ok);
    const qsizetype numCol = header.indexOf(QStringLiteral("Num"));
    const qsizetype titleCol = header.indexOf(QStringLiteral("STITLE"));
    const qsizetype msgCol = header.indexOf(QStringLiteral("SMESSAGE"));
    if (!ok || numCol < 0 || titleCol < 0 || msgCol < 0)
        return false;
    QList<Message> out;
    for (++i; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        const QStringList v = splitLine(lines.at(i), ok);
        // A row must reach the furthest needed column: with columns 0, 1 and 2 it needs at least
        // three values. Further values are ignored.
        if (!ok || v.size() <= qMax(numCol, qMax(titleCol, msgCol)))
            return false;
        Message m;
        // A number that cannot be parsed becomes 0 and the row is kept.
        m.num = v.at(numCol).toInt();
        m.title = unescaped(v.at(titleCol));
        m.message = unescaped(v.at(msgCol));
        out << m;
    }
    // Assigned only once every row has parsed, so a bad row leaves the caller an empty list, not
    // half of one.
    messages = out;
    return true;
}

bool save(const QString &path, const QList<Message> &messages)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Set before the content is written to the temporary file that commit renames into place.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(encode(messages));
    // Also reports an earlier failed write, in which case the old file stays.
    return f.commit();
}

bool load(const QString &path, QList<Message> &messages)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // Matches decode, which also leaves the list empty on failure.
        messages.clear();
        return false;
    }
    return decode(f.readAll(), messages);
}

} // namespace MsgList
