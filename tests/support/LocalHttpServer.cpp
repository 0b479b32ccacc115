#include "LocalHttpServer.h"
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace TestSupport {

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString LocalHttpServer::base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

QUrl LocalHttpServer::url(const QString &path) const { return QUrl(base() + path); }

void LocalHttpServer::setFile(const QString &path, const QByteArray &body, bool sendLength)
{
    Response r;
    r.body = body;
    r.sendLength = sendLength;
    set(path, r);
}

void LocalHttpServer::setRedirect(const QString &path, const QString &location, int status, const QByteArray &reason)
{
    Response r;
    r.status = status;
    r.reason = reason;
    r.body = "moved";
    r.headers.append({"Location", location.toUtf8()});
    set(path, r);
}

void LocalHttpServer::serve(QTcpSocket *s)
{
    QByteArray buf = s->property("buf").toByteArray() + s->readAll();
    int end = buf.indexOf("\r\n\r\n");
    if (end < 0) {
        s->setProperty("buf", buf);
        return;
    }
    s->setProperty("buf", QByteArray());
    disconnect(s, &QTcpSocket::readyRead, this, nullptr);

    Request req;
    const QList<QByteArray> lines = buf.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        int colon = lines[i].indexOf(':');
        if (colon > 0)
            req.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    requests.append(req);

    Response r;
    const QByteArray bare = req.path.left(req.path.indexOf('?') < 0 ? req.path.size() : req.path.indexOf('?'));
    if (m_routes.contains(req.path)) {
        r = m_routes.value(req.path);
    } else if (m_routes.contains(bare)) {
        r = m_routes.value(bare);
    } else {
        r.status = 404;
        r.reason = "Not Found";
        r.body = "<html><body>not found</body></html>";
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + r.reason + "\r\n";
    head += "Connection: close\r\n";
    if (r.sendLength)
        head += "Content-Length: " + QByteArray::number(r.announcedLength >= 0 ? r.announcedLength : r.body.size())
            + "\r\n";
    for (const auto &h : r.headers)
        head += h.first + ": " + h.second + "\r\n";
    head += "\r\n";
    if (r.trickleMs > 0) {
        const QByteArray body = req.method != "HEAD" ? r.body : QByteArray();
        if (r.headFirst)
            s->write(head);
        trickle(s, r.headFirst ? body : head + body, r.trickleMs);
        return;
    }
    s->write(head);
    if (req.method != "HEAD")
        s->write(r.body);
    s->disconnectFromHost();
}

void LocalHttpServer::trickle(QTcpSocket *s, const QByteArray &bytes, int everyMs)
{
    auto *timer = new QTimer(s); // goes with the socket when the client gives up
    auto sent = std::make_shared<qsizetype>(0);
    connect(timer, &QTimer::timeout, s, [s, timer, bytes, sent] {
        if (*sent >= bytes.size()) {
            timer->stop();
            s->disconnectFromHost();
            return;
        }
        s->write(bytes.mid(*sent, 1));
        ++*sent;
    });
    timer->start(everyMs);
}

ShortDeadlines::ShortDeadlines(const HttpGet::Deadlines &d) : saved(HttpGet::deadlines()) { HttpGet::setDeadlines(d); }

ShortDeadlines::ShortDeadlines(int ms) : saved(HttpGet::deadlines())
{
    HttpGet::Deadlines d = saved;
    d.requestMs = d.downloadMs = d.progressMs = ms;
    HttpGet::setDeadlines(d);
}

ShortDeadlines::~ShortDeadlines() { HttpGet::setDeadlines(saved); }

quint16 LocalHttpServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    quint16 p = probe.serverPort();
    probe.close();
    return p;
}

} // namespace TestSupport
