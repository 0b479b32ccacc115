#pragma once
#include <QString>
#include <stdexcept>

// An engine error carrying the engine's own text, as every caller expects to show it.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code) {}
    QString message() const { return m_message; }
    int code() const { return m_code; } // SQLite's primary result code, 0 for our own errors
    // Another connection holds the file (SQLITE_BUSY or SQLITE_LOCKED): worth trying again.
    bool busy() const { return (m_code & 0xff) == 5 || (m_code & 0xff) == 6; }

private:
    QString m_message;
    int m_code;
};

// Thrown by a Before* handler to stop the operation quietly (nothing is shown).
class DbAbort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
