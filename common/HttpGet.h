#pragma once
#include <QByteArray>
#include <QFileDevice>
#include <functional>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

// The one HTTP client of both programs. A GET blocks its caller on the main thread with a local
// event loop: windows keep repainting, user input waits until the transfer is over (so a second
// click cannot start a second transfer underneath the first). Requests carry the headers the
// desk has always sent and never follow a redirect. Only 2xx answers count as success.
class HttpGet : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        bool ok = false;
        int status = 0;     // HTTP status, 0 when no answer arrived
        QString errorText;  // e.g. "HTTP/1.1 404 Not Found", "Connection refused", "SHA-256 mismatch"
        qint64 bytes = 0;   // body bytes received
    };

    // How a downloaded file is accepted.
    struct FileOptions
    {
        QByteArray sha256;          // expected digest, hex; checked when not empty
        bool requireSha256 = false; // code that will be run or loaded: no digest, no file
        bool executable = false;    // made executable once committed
    };

    // How long a request may take. A server that trickles a byte now and then keeps the no-data
    // timeout from ever firing, so every request also has an overall deadline; a download, which
    // may rightly run long, must besides keep advancing.
    struct Deadlines
    {
        int noDataMs = 30000;           // nothing at all arrives for this long
        int requestMs = 60000;          // get(): the whole request, from asking to the last byte
        int downloadMs = 30 * 60000;    // download(): the whole transfer
        int progressMs = 60000;         // download(): fewer than progressBytes within this long
        qint64 progressBytes = 16 * 1024;
    };
    // Process-wide, for the requests started afterwards; tests shorten them.
    static Deadlines deadlines();
    static void setDeadlines(const Deadlines &d);

    explicit HttpGet(QObject *parent = nullptr);

    // Adds or replaces one request header (the maintenance windows also send Content-Type).
    void setRawHeader(const QByteArray &name, const QByteArray &value);
    // Largest body get() keeps in memory (default 16 MB); a larger one fails.
    void setMaxBodySize(qint64 bytes) { m_maxBody = bytes; }
    bool busy() const { return m_busy; }

    // GET into memory.
    Result get(const QUrl &url, QByteArray &body);
    // GET into targetFile, written atomically: the file changes only when the whole transfer
    // succeeded and the digest (if any) matched; a failure leaves an existing file untouched.
    Result download(const QUrl &url, const QString &targetFile, const FileOptions &options);
    Result download(const QUrl &url, const QString &targetFile) { return download(url, targetFile, FileOptions()); }

    static QByteArray acceptHeader() { return QByteArrayLiteral("text/html, */*"); }
    static QByteArray userAgent() { return QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"); }
    static QFileDevice::Permissions executablePermissions(); // rwxr-xr-x
    static QString digestMismatchText() { return QStringLiteral("SHA-256 mismatch"); }
    static QString deadlineText() { return QStringLiteral("The server did not send the answer in time."); }

signals:
    void status(const QString &text);  // resolving, connecting, connected, disconnected ...
    void workBegin(qint64 total);      // the length the server announced, 0 when none
    void work(qint64 done);            // body bytes so far
    void workEnd();

private:
    using Sink = std::function<bool(const QByteArray &)>;
    struct Limits
    {
        int totalMs = 0;         // 0 = none
        int progressMs = 0;      // 0 = none
        qint64 progressBytes = 0;
    };
    Result run(const QUrl &url, const Sink &sink, qint64 maxBytes, const Limits &limits, QByteArray *sha256Out);

    QNetworkAccessManager m_nam;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    qint64 m_maxBody = 16 * 1024 * 1024;
    bool m_busy = false;
};
