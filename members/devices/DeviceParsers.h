#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

// What the caller-ID device and the card readers send, turned into events without any port.

// The text behind key up to the next CR LF; empty when the key is missing or no CR LF follows.
QString CidGetValue(const QString &key, const QString &text);
// The device's time text in the program's date format ("yyyy-MM-dd", optionally followed by
// "HH:mm" or "HH:mm:ss"); now when it does not convert.
QDateTime CidTime(const QString &value, const QDateTime &now);

struct CidRecord
{
    QDateTime time;
    QString number; // as sent, not formatted
};

// Collects caller-ID text until "End\r\n". A completed record empties the whole buffer, a second
// record in it included.
class CidRecordParser
{
public:
    static constexpr int MaxBuffer = 4096; // a line that never ends cannot grow without bound

    // True when the chunk completed a record (rec filled; its number may be empty).
    bool feed(const QString &chunk, const QDateTime &now, CidRecord &rec);
    const QString &buffer() const { return m_buffer; }
    void clear() { m_buffer.clear(); }

private:
    QString m_buffer;
};

// Collects the letters and digits a card reader sends; a carriage return that is not followed
// by another letter or digit in the same chunk completes the card text.
class CardTextParser
{
public:
    static constexpr int MaxBuffer = 1024; // three full tracks fit many times over

    struct Result
    {
        bool complete = false;
        QString cardText;  // the completed text (may be empty)
        QStringList log;   // memo lines, only when asked for
    };
    Result feed(const QString &chunk, bool wantLog = false);
    const QString &buffer() const { return m_buffer; }
    bool receiving() const { return m_receiving; }
    void clear() { m_buffer.clear(); }

private:
    QString m_buffer;
    bool m_receiving = true;
};

// The card number inside a raw read: length characters from the 1-based start (below 1 counts
// as 1); shorter when the text ends first, empty when it starts behind the end.
QString CutCardNo(const QString &raw, int start, int length);
