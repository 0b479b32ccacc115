#include "common/CustList.h"
#include "common/AppPaths.h"
#include "common/KorCodec.h"
#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <bit>
#include <cmath>
#include <sys/stat.h>

namespace CustList {

namespace {

enum Tag : quint8 {
    tEnd = 0x00, tList = 0x01, tInt8 = 0x02, tInt16 = 0x03, tInt32 = 0x04, tExtended = 0x05,
    tString = 0x06, tFalse = 0x08, tTrue = 0x09, tLString = 0x0C, tWString = 0x12, tUtf8 = 0x14,
};

enum class Kind { AutoInc, String, DateTime, Date };

struct FieldDef
{
    const char *name;
    const char *typeName;
    int size;
    int width;
    bool required;
    int typeNo;
    Kind kind;
};

constexpr FieldDef kFields[] = {
    {"Num", "AutoInc", 0, 10, false, 14, Kind::AutoInc},
    {"CUSTNAME", "String", kCustNameBytes, 20, true, 1, Kind::String},
    {"HP", "String", kHpBytes, 15, false, 1, Kind::String},
    {"YEYAKDATETIME", "DateTime", 0, 18, false, 11, Kind::DateTime},
    {"YBIRTHDAY", "Date", 0, 10, false, 9, Kind::Date},
    {"YMARRYDAY", "Date", 0, 10, false, 9, Kind::Date},
    {"ENDDAY", "Date", 0, 10, false, 9, Kind::Date},
};
constexpr int kFieldCount = int(std::size(kFields));
constexpr int kVersion = 251;
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Day numbers count from 1899-12-30; the years 1 to 9999 are the dates a field can hold.
const QDate kEpoch(1899, 12, 30);
constexpr double kMinDay = -693593.0; // 0001-01-01
constexpr double kMaxDay = 2958466.0; // 10000-01-01
constexpr qint64 kMsPerDay = 86400000;

double dayNumber(const QDate &d) { return double(kEpoch.daysTo(d)); }

double dayNumber(const QDateTime &dt)
{
    // The whole part is the day (negative before the epoch); the fraction is always the time.
    const double day = dayNumber(dt.date());
    const double time = double(dt.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    return day >= 0 ? day + time : day - time;
}

class Writer
{
public:
    QByteArray out;

    void tag(quint8 t) { out.append(char(t)); }
    void boolean(bool b) { tag(b ? tTrue : tFalse); }
    void integer(qint32 v)
    {
        if (v >= -128 && v <= 127) {
            tag(tInt8);
            out.append(char(qint8(v)));
        } else if (v >= -32768 && v <= 32767) {
            tag(tInt16);
            raw<qint16>(qint16(v));
        } else {
            tag(tInt32);
            raw<qint32>(v);
        }
    }
    void string(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        const qsizetype n = s.size(), u = utf8.size();
        if (u < 2 * n && u == n) { // plain ASCII
            if (n <= 255) {
                tag(tString);
                out.append(char(quint8(n)));
            } else {
                tag(tLString);
                raw<qint32>(qint32(n));
            }
            out.append(utf8);
        } else if (u < 2 * n) {
            tag(tUtf8);
            raw<qint32>(qint32(u));
            out.append(utf8);
        } else { // Korean text, the empty string
            tag(tWString);
            raw<qint32>(qint32(n));
            for (QChar c : s)
                raw<quint16>(c.unicode());
        }
    }
    void extended(double v)
    {
        tag(tExtended);
        out.append(toExtended(v));
    }

private:
    template<typename T> void raw(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian<T>(v, b);
        out.append(b, sizeof(T));
    }
};

class Reader
{
public:
    explicit Reader(const QByteArray &d) : m_d(d) {}

    Error error = Error::None;
    qsizetype errorAt = 0;

    bool atEnd() const { return m_pos >= m_d.size(); }
    qsizetype pos() const { return m_pos; }

    bool fail(Error e)
    {
        if (error == Error::None) {
            error = e;
            errorAt = m_pos;
        }
        return false;
    }
    bool need(qsizetype n) { return n >= 0 && m_d.size() - m_pos >= n ? true : fail(Error::Truncated); }

    bool peekTag(quint8 &t)
    {
        if (!need(1))
            return false;
        t = quint8(m_d[m_pos]);
        return true;
    }
    bool expect(quint8 t)
    {
        quint8 got;
        if (!peekTag(got))
            return false;
        if (got != t)
            return fail(Error::Malformed);
        ++m_pos;
        return true;
    }
    bool bytes(const char *magic, int n)
    {
        if (!need(n))
            return false;
        if (m_d.mid(m_pos, n) != QByteArray(magic, n))
            return fail(Error::Malformed);
        m_pos += n;
        return true;
    }
    bool integer(qint32 &v)
    {
        quint8 t;
        if (!peekTag(t))
            return false;
        const int size = t == tInt8 ? 1 : t == tInt16 ? 2 : t == tInt32 ? 4 : 0;
        if (size == 0)
            return fail(Error::Malformed);
        if (!need(1 + size))
            return false;
        const char *p = m_d.constData() + m_pos + 1;
        v = size == 1 ? qint8(*p) : size == 2 ? qFromLittleEndian<qint16>(p) : qFromLittleEndian<qint32>(p);
        m_pos += 1 + size;
        return true;
    }
    bool boolean(bool &b)
    {
        quint8 t;
        if (!peekTag(t))
            return false;
        if (t != tTrue && t != tFalse)
            return fail(Error::Malformed);
        b = t == tTrue;
        ++m_pos;
        return true;
    }
    bool string(QString &s)
    {
        quint8 t;
        if (!peekTag(t))
            return false;
        qint64 count = 0;
        qsizetype at = m_pos + 1;
        if (t == tString) {
            if (!need(2))
                return false;
            count = quint8(m_d[at]);
            at += 1;
        } else if (t == tLString || t == tWString || t == tUtf8) {
            if (!need(5))
                return false;
            count = qFromLittleEndian<qint32>(m_d.constData() + at);
            at += 4;
            if (count < 0)
                return fail(Error::Malformed);
        } else {
            return fail(Error::Malformed);
        }
        const qint64 bytes = t == tWString ? 2 * count : count;
        if (m_d.size() - at < bytes) {
            m_pos = at;
            return fail(Error::Truncated);
        }
        const char *p = m_d.constData() + at;
        if (t == tWString) {
            s.resize(qsizetype(count));
            for (qsizetype i = 0; i < count; ++i)
                s[i] = QChar(qFromLittleEndian<quint16>(p + 2 * i));
        } else if (t == tUtf8) {
            s = QString::fromUtf8(p, qsizetype(bytes));
        } else {
            s = QString::fromLatin1(p, qsizetype(bytes));
        }
        m_pos = at + bytes;
        return true;
    }
    bool extended(double &v)
    {
        if (!expect(tExtended))
            return false;
        if (!need(10))
            return false;
        auto d = fromExtended(m_d.constData() + m_pos);
        if (!d) {
            --m_pos;
            return fail(Error::Malformed);
        }
        v = *d;
        m_pos += 10;
        return true;
    }

private:
    const QByteArray &m_d;
    qsizetype m_pos = 0;
};

bool readDay(Reader &r, double &v)
{
    if (!r.extended(v))
        return false;
    if (!(v >= kMinDay && v < kMaxDay))
        return r.fail(Error::Malformed);
    return true;
}

QDate dateOf(double v) { return kEpoch.addDays(qint64(std::trunc(v))); }

QDateTime dateTimeOf(double v)
{
    qint64 day = qint64(std::trunc(v));
    qint64 ms = std::llround(std::fabs(v - std::trunc(v)) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        ++day;
        ms -= kMsPerDay;
    }
    return QDateTime(kEpoch.addDays(day), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

bool readFieldDefs(Reader &r)
{
    if (!r.expect(tList))
        return false;
    for (const FieldDef &f : kFields) {
        QString name, type, display, mask, kind, def;
        qint32 size, width;
        bool required, readOnly;
        if (!r.string(name))
            return false;
        if (name != QLatin1String(f.name))
            return r.fail(Error::Malformed);
        if (!r.string(type))
            return false;
        if (type != QLatin1String(f.typeName))
            return r.fail(Error::Malformed);
        if (!r.integer(size) || !r.string(display) || !r.string(mask) || !r.integer(width) || !r.boolean(required)
            || !r.boolean(readOnly) || !r.string(kind) || !r.string(def))
            return false;
    }
    return r.expect(tEnd);
}

bool readIndexDefs(Reader &r)
{
    if (!r.expect(tList))
        return false;
    for (;;) {
        quint8 t;
        if (!r.peekTag(t))
            return false;
        if (t == tEnd)
            return r.expect(tEnd);
        QString name, fields, display;
        bool flag;
        if (!r.string(name) || !r.string(fields) || !r.string(display))
            return false;
        for (int i = 0; i < 4; ++i)
            if (!r.boolean(flag))
                return false;
    }
}

bool readTypeHeader(Reader &r)
{
    qint32 count;
    if (!r.expect(tList) || !r.integer(count))
        return false;
    if (count != kFieldCount)
        return r.fail(Error::Malformed);
    for (const FieldDef &f : kFields) {
        qint32 type;
        if (!r.integer(type))
            return false;
        if (type != f.typeNo)
            return r.fail(Error::Malformed);
    }
    return r.expect(tEnd);
}

bool readRow(Reader &r, Row &row)
{
    qint32 status;
    if (!r.expect(tList) || !r.integer(status))
        return false;
    for (const FieldDef &f : kFields) {
        bool isNull;
        if (!r.boolean(isNull))
            return false;
        if (isNull)
            continue;
        const QString name = QLatin1String(f.name);
        switch (f.kind) {
        case Kind::AutoInc: {
            qint32 v;
            if (!r.integer(v))
                return false;
            row.num = v;
            break;
        }
        case Kind::String: {
            QString s;
            if (!r.string(s))
                return false;
            // The receiving field holds no more than its size.
            (name == QLatin1String("HP") ? row.hp : row.custName) = storedText(s, f.size);
            break;
        }
        case Kind::DateTime: {
            double v;
            if (!readDay(r, v))
                return false;
            row.yeyakDateTime = dateTimeOf(v);
            break;
        }
        case Kind::Date: {
            double v;
            if (!readDay(r, v))
                return false;
            (name == QLatin1String("YBIRTHDAY") ? row.yBirthday
             : name == QLatin1String("YMARRYDAY") ? row.yMarryDay
                                                  : row.endDay) = dateOf(v);
            break;
        }
        }
    }
    return r.expect(tEnd);
}

QString messageFor(Error e, qsizetype at, const QString &path)
{
    switch (e) {
    case Error::None:
        return {};
    case Error::OpenFailed:
        return QStringLiteral("수신자 목록 파일을 열 수 없습니다.\r%1").arg(path);
    case Error::WriteFailed:
        return QStringLiteral("수신자 목록 파일을 저장할 수 없습니다.\r%1").arg(path);
    case Error::TooLarge:
        return QStringLiteral("수신자 목록 파일이 너무 큽니다.\r%1").arg(path);
    case Error::Truncated:
        return QStringLiteral("수신자 목록 파일이 잘려 있습니다. (위치 %1)").arg(at);
    case Error::Malformed:
        return QStringLiteral("수신자 목록 파일의 형식이 올바르지 않습니다. (위치 %1)").arg(at);
    case Error::Stopped:
        return {};
    }
    return {};
}

} // namespace

QString fileName() { return QStringLiteral("custlist.db"); }

QString defaultPath() { return AppPaths::homeFile(fileName()); }

QString storedText(const QString &text, int maxBytes)
{
    const qsizetype zero = text.indexOf(QChar(0));
    const QString plain = zero < 0 ? text : text.left(zero);
    // ASCII and the Hangul syllables (all of which the code page holds, in two bytes) come back
    // unchanged: when they fit, there is nothing to convert. Lists of many rows read fast so.
    int bytes = 0;
    for (QChar c : plain) {
        const char16_t u = c.unicode();
        bytes += u < 0x80 ? 1 : (u >= 0xAC00 && u <= 0xD7A3) ? 2 : maxBytes + 1;
        if (bytes > maxBytes)
            break;
    }
    if (bytes <= maxBytes)
        return plain;
    return KorCodec::decode(KorCodec::truncateBytes(KorCodec::encode(plain), maxBytes));
}

QByteArray toExtended(double value)
{
    const quint64 bits = std::bit_cast<quint64>(value);
    const quint16 sign = quint16((bits >> 63) << 15);
    const int exp = int((bits >> 52) & 0x7FF);
    quint64 frac = bits & ((quint64(1) << 52) - 1);
    quint64 mantissa = 0;
    int exp80 = 0;
    if (exp == 0 && frac == 0) {
        // zero: exponent and mantissa 0
    } else if (exp == 0x7FF) {
        exp80 = 0x7FFF;
        mantissa = (quint64(1) << 63) | (frac << 11);
    } else {
        int e = exp - 1023;
        if (exp == 0) { // subnormal double: bring the leading bit up
            e = -1022;
            while (!(frac & (quint64(1) << 52))) {
                frac <<= 1;
                --e;
            }
            frac &= (quint64(1) << 52) - 1;
        }
        exp80 = e + 16383;
        mantissa = (quint64(1) << 63) | (frac << 11);
    }
    char out[10];
    qToLittleEndian<quint64>(mantissa, out);
    qToLittleEndian<quint16>(quint16(sign | exp80), out + 8);
    return QByteArray(out, 10);
}

std::optional<double> fromExtended(const char *bytes10)
{
    const quint64 mantissa = qFromLittleEndian<quint64>(bytes10);
    const quint16 se = qFromLittleEndian<quint16>(bytes10 + 8);
    const bool negative = se & 0x8000;
    const int exp = se & 0x7FFF;
    if (exp == 0x7FFF)
        return std::nullopt; // infinity or not a number
    if (exp != 0 && !(mantissa >> 63))
        return std::nullopt; // unnormal: not a value the FPU accepts
    double v = 0.0;
    if (mantissa != 0)
        v = std::ldexp(double(mantissa), (exp == 0 ? 1 : exp) - 16383 - 63);
    return negative ? -v : v;
}

QByteArray encode(const QList<Row> &rows)
{
    Writer w;
    w.out.append("TPF0", 4);
    w.integer(kVersion);

    w.tag(tList);
    for (const FieldDef &f : kFields) {
        w.string(QLatin1String(f.name));
        w.string(QLatin1String(f.typeName));
        w.integer(f.size);
        w.string(QLatin1String(f.name));
        w.string(QString());
        w.integer(f.width);
        w.boolean(f.required);
        w.boolean(false);
        w.string(QStringLiteral("Data"));
        w.string(QString());
    }
    w.tag(tEnd);

    w.tag(tList);
    w.string(QStringLiteral("indx"));
    w.string(QStringLiteral("Num"));
    w.string(QStringLiteral("indx"));
    for (int i = 0; i < 4; ++i)
        w.boolean(false);
    w.tag(tEnd);

    w.tag(tList);
    w.integer(kFieldCount);
    for (const FieldDef &f : kFields)
        w.integer(f.typeNo);
    w.tag(tEnd);

    w.tag(tList);
    qint32 num = 0;
    for (const Row &row : rows) {
        w.tag(tList);
        w.integer(0); // update status: unchanged
        w.boolean(false);
        w.integer(num++);
        for (const auto &[text, size] : {std::pair {&row.custName, kCustNameBytes}, std::pair {&row.hp, kHpBytes}}) {
            w.boolean(!text->has_value());
            if (text->has_value())
                w.string(storedText(**text, size));
        }
        w.boolean(!row.yeyakDateTime);
        if (row.yeyakDateTime)
            w.extended(dayNumber(*row.yeyakDateTime));
        for (const auto *date : {&row.yBirthday, &row.yMarryDay, &row.endDay}) {
            w.boolean(!*date);
            if (*date)
                w.extended(dayNumber(**date));
        }
        w.tag(tEnd);
    }
    w.tag(tEnd);
    return w.out;
}

Result save(const QList<Row> &rows, const QString &path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {Error::WriteFailed, messageFor(Error::WriteFailed, 0, path)};
    // Names and mobile numbers: readable by this user only.
    if (::fchmod(f.handle(), 0600) != 0) {
        f.cancelWriting();
        return {Error::WriteFailed, messageFor(Error::WriteFailed, 0, path)};
    }
    const QByteArray bytes = encode(rows);
    if (f.write(bytes) != bytes.size() || !f.commit())
        return {Error::WriteFailed, messageFor(Error::WriteFailed, 0, path)};
    return {};
}

Result decode(const QByteArray &bytes, QList<Row> &rows, const Progress &progress)
{
    rows.clear();
    Reader r(bytes);
    qint32 version = 0;
    QList<Row> out;
    bool ok = r.bytes("TPF0", 4) && r.integer(version) && (version == kVersion || r.fail(Error::Malformed))
              && readFieldDefs(r) && readIndexDefs(r) && readTypeHeader(r) && r.expect(tList);
    while (ok) {
        quint8 t;
        if (!r.peekTag(t)) {
            ok = false;
        } else if (t == tEnd) {
            ok = r.expect(tEnd);
            break;
        } else {
            Row row;
            ok = readRow(r, row);
            if (ok)
                out.append(row);
            if (ok && progress && (out.size() & 1023) == 0 && !progress(int(r.pos() * 1000 / bytes.size())))
                return {Error::Stopped, {}};
        }
    }
    if (ok && !r.atEnd())
        ok = r.fail(Error::Malformed); // nothing follows the rows
    if (!ok)
        return {r.error, messageFor(r.error, r.errorAt, QString())};
    rows = out;
    return {};
}

Result load(QList<Row> &rows, const QString &path, const Progress &progress)
{
    rows.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {Error::OpenFailed, messageFor(Error::OpenFailed, 0, path)};
    if (f.size() > kMaxFileBytes)
        return {Error::TooLarge, messageFor(Error::TooLarge, 0, path)};
    const QByteArray bytes = f.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return {Error::TooLarge, messageFor(Error::TooLarge, 0, path)};
    return decode(bytes, rows, progress);
}

} // namespace CustList
