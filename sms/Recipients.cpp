#include "sms/Recipients.h"
#include "common/KorCodec.h"
#include "common/StringUtils.h"
#include "sms/SheetRows.h"
#include "sms/XlsRead.h"
#include "sms/XlsxRead.h"
#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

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

bool FromCustRow(const CustList::Row &r, ListRecipient &x)
{
    const QString d = digitsOf(r.hp.value_or(QString()));
    if (d.size() < 10 || !d.startsWith(QLatin1String("01")))
        return false;
    x = ListRecipient();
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
    return true;
}

QList<ListRecipient> FromCustList(const QList<CustList::Row> &rows)
{
    QList<ListRecipient> out;
    ListRecipient x;
    for (const CustList::Row &r : rows)
        if (FromCustRow(r, x))
            out << x;
    return out;
}

QList<NamedNumber> FromTextFile(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ReadTextList(buffer, std::numeric_limits<int>::max()).rows;
}

namespace {

NamedNumber namedNumber(const QString &line, int colon)
{
    const QString name = line.left(colon);
    QString rest = StrTrimLeftBy(line, name + QLatin1Char(':'), 1);
    rest = StrTrimRightBy(rest, QStringLiteral(";"), 1);
    return {name, rest};
}

// Where a line's head of at most max bytes ends without cutting a character in two.
qsizetype headEnd(QByteArrayView line, qsizetype max, bool utf8)
{
    if (line.size() <= max)
        return line.size();
    if (utf8) {
        qsizetype end = max;
        while (end > 0 && (uchar(line[end]) & 0xC0) == 0x80)
            --end; // a continuation byte: the character began before
        return end;
    }
    // The Korean code page: a byte from 0x81 up leads a character of two.
    qsizetype i = 0;
    while (i < max) {
        const qsizetype next = i + (uchar(line[i]) >= 0x81 ? 2 : 1);
        if (next > max)
            break;
        i = next;
    }
    return i;
}

// One pass over the device; false when a kept line is not UTF-8 while reading as UTF-8. The file
// is read a piece at a time into one buffer of fixed size, whatever the length of its lines.
// Progress is measured on file, the device in reads from or the one under it.
bool readTextLines(QIODevice &in, QIODevice &file, bool utf8, int maxRows, const std::function<bool(int)> &progress,
                   TextList &out)
{
    constexpr qint64 kChunk = 256 * 1024;
    static_assert(kMaxTextLineBytes < kChunk);
    const qint64 size = file.size();
    // A line is kept (decoded and parsed) up to the limit; after it, only counted when it has
    // a colon: no byte of either code page's Hangul is a colon, a CR or an LF.
    const auto line = [&](QByteArrayView bytes) {
        bytes = bytes.first(headEnd(bytes, kMaxTextLineBytes, utf8));
        if (out.rows.size() >= maxRows) {
            if (bytes.contains(':'))
                ++out.rowsLeftOut;
            return true;
        }
        const QByteArray b = bytes.toByteArray();
        if (utf8 && !KorCodec::isValidUtf8(b))
            return false;
        const QString text = utf8 ? QString::fromUtf8(b) : KorCodec::decode(b);
        const int colon = int(text.indexOf(QLatin1Char(':')));
        if (colon >= 0)
            out.rows << namedNumber(text, colon);
        return true;
    };
    QByteArray buf(kChunk, Qt::Uninitialized);
    qsizetype have = 0, start = 0;
    bool first = true;
    bool skipping = false; // the line's head is taken: the rest of it goes unread up to its end
    for (;;) {
        const qint64 got = in.read(buf.data() + have, buf.size() - have);
        const bool atEnd = got <= 0;
        if (got > 0)
            have += got;
        const QByteArrayView data(buf.constData(), have);
        if (first && (have >= 3 || atEnd)) {
            if (data.startsWith("\xEF\xBB\xBF"))
                start = 3;
            first = false;
        }
        for (qsizetype i = start; i < have; ++i) {
            const char c = data[i];
            if (c != '\r' && c != '\n')
                continue;
            if (c == '\r' && i + 1 == have && !atEnd)
                break; // a CR LF may go on in the next piece
            if (!skipping && !line(data.sliced(start, i - start)))
                return false;
            skipping = false;
            if (c == '\r' && i + 1 < have && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
        if (atEnd)
            return skipping || start >= have || line(data.sliced(start));
        // What is left is a line not yet ended: held while it is short, its head taken once it
        // is long enough, the rest of it passed over.
        if (!skipping && have - start > kMaxTextLineBytes) {
            if (!line(data.sliced(start)))
                return false;
            skipping = true;
        }
        if (skipping) // a CR at the end is kept: it may end the line
            start = data[have - 1] == '\r' ? have - 1 : have;
        std::memmove(buf.data(), buf.constData() + start, size_t(have - start));
        have -= start;
        start = 0;
        if (progress && !progress(size > 0 ? int(file.pos() * 1000 / size) : 0)) {
            out.stopped = true;
            return true;
        }
    }
}

// A UTF-16 file read as UTF-8, a piece at a time, from where the device stands (past its BOM).
class Utf16AsUtf8 : public QIODevice
{
public:
    Utf16AsUtf8(QIODevice &source, QStringConverter::Encoding encoding) : m_source(source), m_decoder(encoding)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        while (m_pending.size() - m_taken < maxSize) {
            const QByteArray piece = m_source.read(64 * 1024);
            if (piece.isEmpty())
                break;
            m_pending.remove(0, m_taken);
            m_taken = 0;
            m_pending += QString(m_decoder(piece)).toUtf8();
        }
        const qint64 n = std::min<qint64>(maxSize, m_pending.size() - m_taken);
        std::memcpy(data, m_pending.constData() + m_taken, size_t(n));
        m_taken += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    QStringDecoder m_decoder;
    QByteArray m_pending;
    qint64 m_taken = 0;
};

} // namespace

TextList ReadTextList(QIODevice &in, int maxRows, const std::function<bool(int)> &progress)
{
    TextList out;
    const qint64 origin = in.pos();
    maxRows = std::max(0, maxRows);
    // Windows editors save "유니코드" as UTF-16 with a byte order mark: read as what it is.
    const QByteArray head = in.peek(4096);
    const bool le = head.startsWith("\xFF\xFE"), be = head.startsWith("\xFE\xFF");
    if (le || be) {
        in.seek(origin + 2);
        Utf16AsUtf8 text(in, le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        readTextLines(text, in, true, maxRows, progress, out);
        return out;
    }
    // Neither UTF-8 nor the Korean code page holds a zero byte: a text of another kind would
    // be read as other names.
    if (head.contains('\0')) {
        out.error = QStringLiteral("텍스트 파일의 문자 코드를 알 수 없습니다. ANSI, UTF-8 또는 유니코드로 저장한 파일을 여세요.");
        return out;
    }
    if (readTextLines(in, in, true, maxRows, progress, out))
        return out;
    // Not UTF-8: the Korean code page, from the start.
    out = TextList();
    in.seek(origin);
    readTextLines(in, in, false, maxRows, progress, out);
    return out;
}

// ------------------------------------------------------------------ spreadsheets

namespace {
// Spreadsheet columns the lists use: the number of an 11-column list reaches column 5.
constexpr int kSheetColumns = 11;
constexpr qint64 kMaxXlsBytes = 128LL * 1024 * 1024;

QString unreadable() { return QStringLiteral("엑셀 파일을 읽을 수 없습니다."); }
QString tooLarge() { return QStringLiteral("엑셀 파일이 너무 커서 읽을 수 없습니다."); }

// The captions of the group window's 11-column grid, as "명단 저장" writes them.
const QStringList &gridCaptions11()
{
    static const QStringList caps = {QStringLiteral("순번"), QStringLiteral("선택"), QStringLiteral("성명"),
                                     QStringLiteral("전화 번호"), QString(), QString(), QStringLiteral("생일"),
                                     QStringLiteral("기념일"), QStringLiteral("예약일"), QStringLiteral("만료일"),
                                     QStringLiteral("결과")};
    return caps;
}

// The header row of a list saved from the 11-column grid (its number in three cells).
bool isGridHeader11(const QStringList &header)
{
    const QStringList &caps = gridCaptions11();
    for (qsizetype c = 0; c < caps.size(); ++c)
        if (header.value(c) != caps.at(c))
            return false;
    return true;
}
} // namespace

namespace {

// Reads the list into rows; progress (permille) may be called from any thread.
void readSheet(const QString &path, SheetRows &rows, const std::function<bool(int)> &progress, SheetList &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        out.error = QStringLiteral("파일을 열 수 없습니다.");
        return;
    }
    // An .xlsx is a zip archive; anything else must be a compound file with a BIFF8 workbook.
    if (f.peek(4).startsWith("PK\x03\x04")) {
        f.close();
        switch (XlsxRead::read(path, rows, progress)) {
        case XlsxRead::Result::Ok: break;
        case XlsxRead::Result::Unreadable: out.error = unreadable(); return;
        case XlsxRead::Result::TooLarge: out.error = tooLarge(); return;
        case XlsxRead::Result::Stopped: out.stopped = true; return;
        }
        return;
    }
    const qint64 size = f.size();
    if (size > kMaxXlsBytes) {
        out.error = tooLarge();
        return;
    }
    // The file is read a piece at a time, its first tenth of the progress; the workbook the rest.
    constexpr qint64 kPiece = 4 << 20;
    constexpr int kReading = 100;
    QByteArray bytes;
    bytes.reserve(size);
    for (;;) {
        const QByteArray piece = f.read(kPiece);
        if (piece.isEmpty())
            break;
        bytes += piece;
        if (bytes.size() > kMaxXlsBytes) {
            out.error = tooLarge();
            return;
        }
        if (progress && !progress(size > 0 ? int(std::min<qint64>(bytes.size(), size) * kReading / size) : 0)) {
            out.stopped = true;
            return;
        }
    }
    const ReadProgress rest = [&progress](int permille) {
        return !progress || progress(kReading + permille * (1000 - kReading) / 1000);
    };
    switch (XlsRead::read(bytes, rows, rest)) {
    case XlsRead::Result::Ok: break;
    case XlsRead::Result::Unreadable: out.error = unreadable(); return;
    case XlsRead::Result::Stopped: out.stopped = true; return;
    }
}

} // namespace

SheetList ReadSpreadsheetList(const QString &path, int maxBodyRows, const std::function<bool(int)> &progress)
{
    SheetList out;
    // A row is a recipient by its name (column 2) or its number (column 3; in a list saved from
    // the 11-column grid also the number's other two cells): a serial number alone makes none.
    SheetRows rows(maxBodyRows, kSheetColumns, [](const QStringList &header, int col) {
        return col == 2 || col == 3 || ((col == 4 || col == 5) && isGridHeader11(header));
    });
    if (!progress) {
        readSheet(path, rows, {}, out);
    } else {
        // Assembling a large workbook and decoding its strings take seconds before the first
        // row: the reading goes on in a thread of its own, while this one reports how far it is
        // (and so keeps a window painting) and passes on a stop.
        std::atomic<int> permille{0};
        std::atomic<bool> stop{false};
        std::mutex m;
        std::condition_variable changed;
        bool finished = false;
        std::thread reader([&] {
            readSheet(path, rows,
                      [&](int p) {
                          permille = p;
                          return !stop;
                      },
                      out);
            std::lock_guard<std::mutex> lock(m);
            finished = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> lock(m);
        while (!finished) {
            changed.wait_for(lock, std::chrono::milliseconds(20), [&] { return finished; });
            if (finished)
                break;
            lock.unlock();
            // Once stopped, the caller still hears (its answer no longer counts) until the
            // reader has come to a halt.
            if (!progress(permille) && !stop)
                stop = true;
            lock.lock();
        }
        lock.unlock();
        reader.join();
        // A stop asked for as the reader came to its end counts too.
        if (!stop && !progress(permille))
            stop = true;
        if (stop) {
            out = SheetList();
            out.stopped = true;
            return out;
        }
    }
    if (out.stopped || !out.error.isEmpty())
        return out;
    out.rowsLeftOut = rows.rowsLeftOut();
    out.rows = rows.takeRows();
    return out;
}

QList<QStringList> ReadSpreadsheet(const QString &path, QString *error)
{
    SheetList l = ReadSpreadsheetList(path);
    if (error)
        *error = l.error;
    return l.rows;
}

QList<QStringList> SheetBody(const QList<QStringList> &sheet, int columns)
{
    QList<QStringList> out;
    out.reserve(std::max<qsizetype>(0, sheet.size() - 1));
    for (qsizetype i = 1; i < sheet.size(); ++i) {
        QStringList cells = sheet.at(i).mid(0, columns);
        while (cells.size() < columns)
            cells << QString();
        out << cells;
    }
    return out;
}

QList<NamedNumber> SheetRecipients(const QList<QStringList> &sheet)
{
    QList<NamedNumber> out;
    if (sheet.isEmpty())
        return out;
    const bool split = isGridHeader11(sheet.first());
    out.reserve(sheet.size() - 1);
    for (qsizetype i = 1; i < sheet.size(); ++i) {
        const QStringList &cells = sheet.at(i);
        QString tel = cells.value(3);
        if (split) {
            QStringList parts;
            for (int c = 3; c <= 5; ++c)
                if (!cells.value(c).isEmpty())
                    parts << cells.value(c);
            tel = parts.join(QLatin1Char('-'));
        }
        // A row with neither a name nor a number (a stray cell elsewhere) is no recipient.
        if (cells.value(2).isEmpty() && tel.isEmpty())
            continue;
        out << NamedNumber{cells.value(2), tel};
    }
    return out;
}

QString RowsLeftOutText(qint64 kept, qint64 leftOut)
{
    const QLocale en(QLocale::English);
    return QStringLiteral("명단은 %1명까지 불러옵니다.\r나머지 %2명은 불러오지 않았습니다.")
        .arg(en.toString(kept), en.toString(leftOut));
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
