#include "common/HttpGet.h"
#include "common/ServerSettings.h"
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <functional>

namespace {
HttpGet::Deadlines g_deadlines;

// The Content-Length the server sent, as it sent it (also beside a chunked body, which the
// network layer then leaves out of its own header); -1 when there is none.
qint64 announcedLength(const QNetworkReply &reply)
{
    bool ok = false;
    const qint64 n = reply.rawHeader("Content-Length").trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}
} // namespace

HttpGet::Deadlines HttpGet::deadlines() { return g_deadlines; }

void HttpGet::setDeadlines(const Deadlines &d) { g_deadlines = d; }

HttpGet::HttpGet(QObject *parent) : QObject(parent)
{
    m_nam.setProxy(QNetworkProxy::NoProxy);
    m_headers = {{"Accept", acceptHeader()},
                 {"User-Agent", userAgent()},
                 // The exact bytes the server holds: progress counts and digests are over them.
                 {"Accept-Encoding", "identity"}};
}

void HttpGet::setRawHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &h : m_headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    m_headers.append({name, value});
}

HttpGet::Result HttpGet::run(const QUrl &url, const Sink &sink, qint64 maxBytes, const Limits &limits,
                             QByteArray *sha256Out)
{
    Result r;
    if (m_busy) {
        r.errorText = QStringLiteral("A transfer is already running.");
        return r;
    }
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        r.errorText = QStringLiteral("Invalid address: ") + url.toString();
        return r;
    }
    m_busy = true;

    QNetworkRequest req(url);
    for (const auto &h : m_headers)
        req.setRawHeader(h.first, h.second);
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (g_deadlines.noDataMs > 0)
        req.setTransferTimeout(g_deadlines.noDataMs);

    const QString host = url.host();
    emit status(QStringLiteral("Resolving hostname %1.").arg(host));

    QCryptographicHash hash(QCryptographicHash::Sha256);
    QEventLoop loop;
    QNetworkReply *reply = m_nam.get(req);
    bool success2xx = false, begun = false, sinkFailed = false, tooLarge = false, late = false;

    // The overall deadline, and the one that moves on only while enough bytes keep coming.
    auto giveUp = [&] {
        if (reply->isFinished())
            return;
        late = true;
        reply->abort();
    };
    QTimer total, progress;
    total.setSingleShot(true);
    progress.setSingleShot(true);
    connect(&total, &QTimer::timeout, this, giveUp);
    connect(&progress, &QTimer::timeout, this, giveUp);
    if (limits.totalMs > 0)
        total.start(limits.totalMs);
    if (limits.progressMs > 0)
        progress.start(limits.progressMs);
    qint64 progressMark = 0;

    auto statusOf = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    auto begin = [&] {
        if (begun)
            return;
        begun = true;
        r.status = statusOf();
        success2xx = r.status >= 200 && r.status < 300;
        if (success2xx) {
            qint64 total = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            emit workBegin(total > 0 ? total : 0);
        }
    };

    connect(reply, &QNetworkReply::socketStartedConnecting, this,
            [&] { emit status(QStringLiteral("Connecting to %1.").arg(host)); });
    connect(reply, &QNetworkReply::requestSent, this, [&] { emit status(QStringLiteral("Connected.")); });
    connect(reply, &QNetworkReply::metaDataChanged, this, begin);
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        begin();
        QByteArray chunk = reply->readAll();
        if (!success2xx || sinkFailed || tooLarge)
            return; // an error page is never kept
        r.bytes += chunk.size();
        if (maxBytes > 0 && r.bytes > maxBytes) {
            tooLarge = true;
            reply->abort();
            return;
        }
        hash.addData(chunk);
        if (!sink(chunk)) {
            sinkFailed = true;
            reply->abort();
            return;
        }
        if (limits.progressMs > 0 && r.bytes - progressMark >= limits.progressBytes) {
            progressMark = r.bytes;
            progress.start(limits.progressMs);
        }
        emit work(r.bytes);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    total.stop();
    progress.stop();
    begin();

    if (late) {
        r.errorText = deadlineText();
    } else if (tooLarge) {
        r.errorText = QStringLiteral("The answer is larger than %1 bytes.").arg(maxBytes);
    } else if (sinkFailed) {
        r.errorText = QStringLiteral("The file cannot be written.");
    } else if (r.status != 0 && !success2xx) {
        QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        r.errorText = QStringLiteral("HTTP/1.1 %1 %2").arg(r.status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError) {
        r.errorText = reply->errorString();
    } else if (const qint64 announced = announcedLength(*reply); announced >= 0 && announced != r.bytes) {
        // A connection that ended early can pass for the end of the body: the body is whole
        // only when it is exactly as long as the server said.
        r.errorText = QStringLiteral("The transfer ended after %1 of the %2 bytes announced.").arg(r.bytes).arg(announced);
    } else {
        r.ok = true;
        if (sha256Out)
            *sha256Out = hash.result().toHex();
    }
    reply->disconnect(this);
    reply->deleteLater();
    emit status(QStringLiteral("Disconnected."));
    emit workEnd();
    m_busy = false;
    return r;
}

QFileDevice::Permissions HttpGet::executablePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::ExeOther;
}

HttpGet::Result HttpGet::get(const QUrl &url, QByteArray &body)
{
    body.clear();
    QByteArray buf;
    Limits limits;
    limits.totalMs = g_deadlines.requestMs;
    Result r = run(url, [&buf](const QByteArray &chunk) { buf += chunk; return true; }, m_maxBody, limits, nullptr);
    if (r.ok)
        body = buf;
    return r;
}

HttpGet::Result HttpGet::download(const QUrl &url, const QString &targetFile, const FileOptions &options)
{
    Result r;
    const QByteArray wanted = ServerSettings::normalizedSha256(options.sha256);
    if (options.requireSha256 && wanted.isEmpty()) {
        r.errorText = QStringLiteral("No SHA-256 is configured for %1.").arg(QFileInfo(targetFile).fileName());
        return r;
    }
    if (!options.sha256.isEmpty() && wanted.isEmpty()) {
        r.errorText = QStringLiteral("The configured SHA-256 is not valid.");
        return r;
    }
    QSaveFile out(targetFile);
    if (!out.open(QIODevice::WriteOnly)) {
        r.errorText = QStringLiteral("%1: %2").arg(targetFile, out.errorString());
        return r;
    }
    // Code stays private and not runnable until it has passed the check.
    if (options.executable)
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray digest;
    Limits limits;
    limits.totalMs = g_deadlines.downloadMs;
    limits.progressMs = g_deadlines.progressMs;
    limits.progressBytes = g_deadlines.progressBytes;
    r = run(url, [&out](const QByteArray &chunk) { return out.write(chunk) == chunk.size(); }, 0, limits, &digest);
    if (r.ok && !wanted.isEmpty() && digest != wanted) {
        r.ok = false;
        r.errorText = digestMismatchText();
    }
    if (!r.ok) {
        out.cancelWriting();
        return r;
    }
    if (!out.commit()) {
        r.ok = false;
        r.errorText = QStringLiteral("%1: %2").arg(targetFile, out.errorString());
        return r;
    }
    if (options.executable) {
        if (!QFile::setPermissions(targetFile, executablePermissions())) {
            r.ok = false;
            r.errorText = QStringLiteral("%1 cannot be made executable.").arg(targetFile);
        }
    }
    return r;
}
