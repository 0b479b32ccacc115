#pragma once
#include <QString>
#include <stdexcept>

// An engine error carrying the engine's own text, as every caller expects to show it.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int code = 0, int extendedCode = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code), m_extended(extendedCode) {}
    QString message() const { return m_message; }
    int code() const { return m_code; } // SQLite's primary result code, 0 for our own errors
    // Another connection holds the file (SQLITE_BUSY or SQLITE_LOCKED): worth trying again.
    bool busy() const { return (m_code & 0xff) == 5 || (m_code & 0xff) == 6; }
    // The file this connection opened was replaced under it (another desk's restore): the write
    // goes through only on a connection opened again (SQLITE_READONLY_DBMOVED).
    bool replaced() const { return m_extended == (8 | (4 << 8)); }

private:
    QString m_message;
    int m_code;
    int m_extended;
};

// The Korean reason an engine error's text leads with (its first line), which is what the user
// can read; empty when the text has none (the engine's own words, a statement).
inline QString KoreanReason(const QString &message)
{
    const QString first = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const QChar c : first)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3)
            return first;
    return {};
}

// Thrown by a Before* handler to stop the operation quietly (nothing is shown).
class DbAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
