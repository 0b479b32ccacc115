#pragma once
#include "common/HttpGet.h"
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QUrl>

namespace TestSupport {

// A small HTTP/1.1 server on 127.0.0.1 for tests. It answers GETs from a table of paths, one
// request per connection (Connection: close), in the thread that created it, so a client that
// waits in a local event loop on the same thread is served. A route matches the path with its
// query, else the path alone; unknown paths get 404.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Response
    {
        int status = 200;
        QByteArray reason = "OK";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool sendLength = true;       // without Content-Length the closed connection ends the body
        qint64 announcedLength = -1;  // Content-Length other than the body's size (a cut transfer)
        // A server that holds the line: one byte every trickleMs instead of all at once, from
        // the first byte of the head (or, with headFirst, the head at once and the body so).
        int trickleMs = 0;
        bool headFirst = false;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;                   // with the query
        QMap<QByteArray, QByteArray> headers; // names lower-cased
    };

    explicit LocalHttpServer(QObject *parent = nullptr);

    quint16 port() const { return m_server.serverPort(); }
    QString base() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString &path) const;

    void set(const QString &path, const Response &r) { m_routes.insert(path.toUtf8(), r); }
    void setFile(const QString &path, const QByteArray &body, bool sendLength = true);
    void setRedirect(const QString &path, const QString &location, int status = 302,
                     const QByteArray &reason = "Found");
    void remove(const QString &path) { m_routes.remove(path.toUtf8()); }

    QList<Request> requests;

    // A port on 127.0.0.1 on which nothing listens (a refused connection).
    static quint16 closedPort();

private:
    void serve(class QTcpSocket *s);
    void trickle(class QTcpSocket *s, const QByteArray &bytes, int everyMs);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
};

// While it lives, HTTP requests run under these deadlines (or every deadline shortened to ms),
// so a test against a server that holds the line ends in seconds.
struct ShortDeadlines
{
    explicit ShortDeadlines(int ms);
    explicit ShortDeadlines(const HttpGet::Deadlines &d);
    ~ShortDeadlines();
    ShortDeadlines(const ShortDeadlines &) = delete;
    ShortDeadlines &operator=(const ShortDeadlines &) = delete;
    HttpGet::Deadlines saved;
};

} // namespace TestSupport
