/*
 * Turns raw serial text into caller-ID records and card texts. Both feed methods buffer unfinished
 * text between calls, because one message may arrive split over several chunks; the free functions
 * keep no state.
 */
#include "members/devices/DeviceParsers.h"

QString CidGetValue(const QString &key, const QString &text)
{
    const int at = text.indexOf(key);
    if (at < 0)
        return {};
    const int from = at + int(key.size());
    const int end = text.indexOf(QLatin1String("\r\n"), from);
    if (end < 0)
        return {};
    return text.mid(from, end - from);
}

QDateTime CidTime(const QString &value, const QDateTime &now)
{
    const QString v = value.trimmed();
    // The whole text must fit a format, so 2024-3-5 9:07 fails the first for want of seconds and
    // fits the second.
    for (const char *fmt : {"yyyy-M-d H:m:s", "yyyy-M-d H:m", "yyyy-M-d"}) {
        const QDateTime t = QDateTime::fromString(v, QLatin1String(fmt));
        if (t.isValid())
            return t;
    }
    return now;
}

bool CidRecordParser::feed(const QString &chunk, const QDateTime &now, CidRecord &rec)
{
    m_buffer += chunk;
    // Searched in the whole buffer, not in the chunk, since the marker itself may arrive in two
    // pieces.
    if (m_buffer.contains(QLatin1String("End\r\n"))) {
        rec.time = CidTime(CidGetValue(QStringLiteral("Time:"), m_buffer), now);
        rec.number = CidGetValue(QStringLiteral("Number:"), m_buffer);
        m_buffer.clear();
        return true;
    }
    if (m_buffer.size() > MaxBuffer)
        m_buffer = m_buffer.right(MaxBuffer); // keep the newest text: a record may be starting
    return false;
}

static bool isCardChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

CardTextParser::Result CardTextParser::feed(const QString &chunk, bool wantLog)
{
    Result r;
    for (QChar c : chunk) {
        if (isCardChar(c)) {
            m_receiving = true;
            if (m_buffer.size() >= MaxBuffer)
                m_buffer.remove(0, 1);
            m_buffer += c;
            if (wantLog)
                r.log << QStringLiteral("읽은 데이터 : ") + m_buffer;
        } else if (c.unicode() == 13) {
            // The last state in the chunk counts: 12, CR, 34 switches receiving on again, so
            // nothing completes and 1234 stays buffered.
            m_receiving = false;
        }
    }
    if (!m_receiving) {
        // Without this the next chunk would complete even if it held no carriage return.
        m_receiving = true;
        if (wantLog)
            r.log << QStringLiteral("REV : ") + m_buffer;
        r.complete = true;
        r.cardText = m_buffer;
        m_buffer.clear();
    }
    return r;
}

QString CutCardNo(const QString &raw, int start, int length)
{
    if (start < 1)
        start = 1;
    if (length <= 0 || start > raw.size())
        return {};
    // Start 2 and length 5 cut 12345 out of A123456.
    return raw.mid(start - 1, length);
}
