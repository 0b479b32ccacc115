/*
 * Carries messages between ends that share a channel name, over Unix-domain sockets found by
 * listing the channel's folder. A send calls matching ends of this process directly, then connects
 * to each other socket file in the folder, writes one frame and waits for a four-byte answer. On
 * the receiving side a connection is accepted, its frame gathered without blocking, handed to the
 * handler and answered. While a send or a wait for a peer is blocked, pumpWait keeps accepting and
 * reading, so handlers can run in the middle of a send. The shared lists have no lock and rely on
 * a single thread.
 */
#include "common/ssSimpleIPC.h"
#include "common/PrivateFolder.h"
#include <QAbstractEventDispatcher>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kMagic[4] = {'S', 'I', 'P', '1'};
constexpr int kHeaderBytes = 12;
int g_frameReadMs = 5000; // a sender writes its frame right after connecting
constexpr quint32 kKindBinary = 0;
constexpr quint32 kKindText = 1;

int g_peerTimeoutMs = 30000;
int g_nextSeq = 0;

// Every live end of this process, in creation order. Main thread only, like the ends themselves.
QList<TssSimpleIPC *> &liveEnds()
{
    static QList<TssSimpleIPC *> list;
    return list;
}

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

// lstat looks at the name itself, so a symbolic link to a socket does not count.
bool isOurSocket(const QString &path)
{
    struct stat st {};
    const QByteArray p = nativePath(path);
    return ::lstat(p.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

bool fillAddress(const QString &path, sockaddr_un &addr)
{
    const QByteArray p = nativePath(path);
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // sun_path is a small fixed array and needs a closing zero, so a path of exactly its size is
    // refused too. The memset above supplies that zero.
    if (p.size() >= int(sizeof addr.sun_path))
        return false;
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    return true;
}

bool peerIsSameUser(int fd)
{
    ucred cred {};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::geteuid();
}

int remainingMs(const QDeadlineTimer &deadline)
{
    // A deadline that never expires reports -1 and would come out as 0, a poll that returns at
    // once; the deadlines used here are all finite.
    qint64 ms = deadline.remainingTime();
    return ms < 0 ? 0 : int(qMin<qint64>(ms, 1 << 30));
}

// The buffer starts zeroed and only the characters are written into it, so the ending is already
// in place. "Hi" gives 2 * 3 + 1 = 7 bytes: 48 00 69 00 00 00 00.
QByteArray textPayload(const QString &text)
{
    // UTF-16LE, one zero character, and one more zero byte: 2 * (length + 1) + 1 bytes.
    QByteArray out(2 * (qsizetype(text.size()) + 1) + 1, '\0');
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text.at(i).unicode(), d + 2 * i);
    return out;
}

QString textFromPayload(const QByteArray &data)
{
    // The division drops the odd last byte: 7 bytes give 3 units, and the third is the zero that
    // ends the loop. Data without a zero character is read to its end.
    const qsizetype units = data.size() / 2;
    QString text;
    for (qsizetype i = 0; i < units; ++i) {
        quint16 u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    // At most (byte count - 1) characters, as the peer has always read it.
    if (text.size() > data.size() - 1)
        text.truncate(qMax<qsizetype>(0, data.size() - 1));
    return text;
}

} // namespace

// One accepted connection whose frame is still arriving. Frames are read as their bytes come,
// never by waiting on one peer: a peer that connects and stays silent holds nobody up and is
// dropped unanswered when its time is up.
class IpcIncoming : public QObject
{
public:
    // Owned by this object until finish closes it or advance takes it out to answer; -1 from then
    // on.
    int fd = -1;
    // Becomes null when the end is freed while the frame is still arriving; the frame is then
    // answered without calling a handler.
    QPointer<TssSimpleIPC> end;
    QByteArray buf;
    // Needed beside the timer, because timers do not fire while pumpWait polls outside the event
    // loop.
    QDeadlineTimer deadline;
};

namespace {

// Connections of this process still reading their frame. Main thread only.
QList<IpcIncoming *> &incoming()
{
    static QList<IpcIncoming *> list;
    return list;
}

} // namespace

// The parts of an end that the socket helpers below need.
struct IpcAccess
{
    static void deliver(TssSimpleIPC *e, quint32 kind, const QByteArray &data) { e->deliver(kind, data); }
    static void acceptAll(TssSimpleIPC *e);
    static void advance(IpcIncoming *in);
    static void finish(IpcIncoming *in);
    static void dropExpired();
    static bool pumpWait(int fd, short events, const QDeadlineTimer &deadline);
    static bool sendTo(const QString &path, const QByteArray &frame);
    static bool probe(const QString &path);
    static QStringList peerSockets(const QString &folder);
};

// Closes the connection and forgets it; safe inside its own notifier's or timer's signal.
void IpcAccess::finish(IpcIncoming *in)
{
    incoming().removeAll(in);
    if (in->fd >= 0) {
        ::close(in->fd);
        in->fd = -1;
    }
    // The object may outlive this call, so its notifier must stop watching a descriptor number
    // that the system can hand out again.
    for (QObject *child : in->children()) {
        if (auto *n = qobject_cast<QSocketNotifier *>(child))
            n->setEnabled(false);
        else if (auto *t = qobject_cast<QTimer *>(child))
            t->stop();
    }
    // deleteLater lets the signal that led here return before the object goes. Without an event
    // dispatcher nothing would carry out the deferred deletion.
    if (QAbstractEventDispatcher::instance())
        in->deleteLater();
    else
        delete in;
}

// Reads what has arrived; delivers and answers once the whole frame is in.
void IpcAccess::advance(IpcIncoming *in)
{
    // Each round asks only for what is missing, first the header, then the data it announces. A
    // count of 5 raises want from 12 to 17; with a count of 0 the header alone is the whole frame.
    for (;;) {
        qsizetype want = kHeaderBytes;
        if (in->buf.size() >= kHeaderBytes) {
            const quint32 size = qFromLittleEndian<quint32>(in->buf.constData() + 8);
            // Tested before the buffer grows, so a false count never allocates more than the
            // limit.
            if (std::memcmp(in->buf.constData(), kMagic, 4) != 0 || size > TssSimpleIPC::kMaxMessageBytes)
                return finish(in);
            want = kHeaderBytes + qsizetype(size);
        }
        if (in->buf.size() >= want)
            break;
        const qsizetype have = in->buf.size();
        // recv writes straight into the enlarged tail, and the buffer is then cut back to what
        // really arrived, so its size is again the number of bytes received.
        in->buf.resize(want);
        const ssize_t r = ::recv(in->fd, in->buf.data() + have, size_t(want - have), 0);
        if (r > 0) {
            in->buf.resize(have + r);
            continue;
        }
        in->buf.resize(have);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // more comes later
        // End of stream or error. A connection closed before any byte is a peer asking whether
        // we exist.
        return finish(in);
    }
    const quint32 kind = qFromLittleEndian<quint32>(in->buf.constData() + 4);
    const QByteArray data = in->buf.mid(kHeaderBytes);
    const QPointer<TssSimpleIPC> end = in->end;
    const int fd = in->fd;
    // With the descriptor taken out, finish drops the object and its timer but leaves the
    // connection open for the answer. This comes before the handler, which may itself send and so
    // enter pumpWait, where this connection must no longer be polled or expire.
    in->fd = -1;
    finish(in);
    if (end)
        deliver(end, kind, data);
    const char result[4] = {0, 0, 0, 0};
    (void)::send(fd, result, sizeof result, MSG_NOSIGNAL);
    ::close(fd);
}

void IpcAccess::acceptAll(TssSimpleIPC *e)
{
    // advance can run a handler that frees this end or moves it to another name, so the pointer
    // and its descriptor are looked at afresh on each round.
    QPointer<TssSimpleIPC> end(e);
    while (end && end->m_Fd >= 0) {
        // The listening socket does not block: once the queue is empty accept4 fails and the loop
        // ends.
        int fd = ::accept4(end->m_Fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!peerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto *in = new IpcIncoming;
        in->fd = fd;
        in->end = end;
        in->deadline = QDeadlineTimer(g_frameReadMs);
        incoming().append(in);
        // Without an event dispatcher these signals would not arrive; the connection is then read
        // from pumpWait, and dropExpired keeps its time.
        if (QAbstractEventDispatcher::instance()) {
            auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, in);
            QObject::connect(notifier, &QSocketNotifier::activated, in, [in] { advance(in); });
            auto *timer = new QTimer(in);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, in, [in] { finish(in); });
            timer->start(g_frameReadMs);
        }
        advance(in); // the frame is usually there already
    }
}

void IpcAccess::dropExpired()
{
    // Walks a copy, since finish takes entries out of the list itself.
    const QList<IpcIncoming *> all = incoming();
    for (IpcIncoming *in : all)
        if (in->deadline.hasExpired())
            finish(in);
}

// Waits for fd (or only for the deadline when fd < 0) while serving messages that other
// processes send to this process's ends, as a synchronous window message would be.
bool IpcAccess::pumpWait(int fd, short events, const QDeadlineTimer &deadline)
{
    for (;;) {
        dropExpired();
        // Rebuilt on each round, because handlers run in the last one may have opened, moved or
        // freed ends. The order is fd if given, then the ends, then the connections; the index
        // arithmetic below depends on it.
        QList<pollfd> fds;
        QList<QPointer<TssSimpleIPC>> owners;
        QList<QPointer<IpcIncoming>> reading;
        QDeadlineTimer wake = deadline;
        if (fd >= 0)
            fds.append({fd, events, 0});
        for (TssSimpleIPC *e : std::as_const(liveEnds())) {
            if (e->m_Fd >= 0) {
                fds.append({e->m_Fd, POLLIN, 0});
                owners.append(e);
            }
        }
        for (IpcIncoming *in : std::as_const(incoming())) {
            fds.append({in->fd, POLLIN, 0});
            reading.append(in);
            // Wakes poll for the earliest frame deadline as well: with 30 s left for the caller
            // and 5 s for a connection, it sleeps 5 s at most.
            wake = qMin(wake, in->deadline);
        }
        int r = ::poll(fds.data(), nfds_t(fds.size()), remainingMs(wake));
        if (r < 0 && errno != EINTR)
            return false;
        // A timeout may belong to a connection's frame rather than to the caller; then the loop
        // goes on and dropExpired clears that connection.
        if (r == 0 && deadline.hasExpired())
            return false;
        if (r <= 0)
            continue;
        const int first = fd >= 0 ? 1 : 0;
        // Handlers run inside these two loops and may free ends or connections that are in the
        // poll set, so each pointer is tested again before use.
        for (int i = 0; i < owners.size(); ++i) {
            if ((fds[first + i].revents & POLLIN) && owners[i])
                acceptAll(owners[i]);
        }
        const int firstReading = first + int(owners.size());
        for (int i = 0; i < reading.size(); ++i) {
            if (fds[firstReading + i].revents != 0 && reading[i] && reading[i]->fd >= 0)
                advance(reading[i]);
        }
        // Errors and hang-ups count as ready too; the caller's next socket call finds out which it
        // was.
        if (fd >= 0 && fds[0].revents != 0)
            return true;
        // Keeps a steady stream of incoming messages from stretching the wait past its deadline.
        if (deadline.hasExpired())
            return false;
    }
}

// True only when the whole answer came back. False does not prove that the handler did not run: a
// peer that answers too late is counted as not reached.
bool IpcAccess::sendTo(const QString &path, const QByteArray &frame)
{
    sockaddr_un addr;
    if (!isOurSocket(path) || !fillAddress(path, addr))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // One deadline spans the whole exchange: 10 s spent on connecting out of 30 s leave 20 s for
    // writing, the handler and the answer.
    QDeadlineTimer deadline(g_peerTimeoutMs);
    auto fail = [fd] {
        ::close(fd);
        return false;
    };
    for (;;) {
        if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
            break;
        if (errno == ECONNREFUSED) {
            // Nobody listens: the end died without closing. Remove its socket file.
            ::unlink(nativePath(path).constData());
            return fail();
        }
        if (errno == EAGAIN || errno == EINTR) { // the peer's queue is full
            if (deadline.hasExpired())
                return fail();
            // A full queue gives nothing to poll on, so incoming messages are served for up to 10
            // ms before the next try.
            pumpWait(-1, 0, QDeadlineTimer(qMin(10, remainingMs(deadline))));
            continue;
        }
        if (errno == EINPROGRESS) {
            int err = 0;
            socklen_t len = sizeof err;
            // Writable only means that the connect has ended; SO_ERROR tells whether it succeeded.
            if (!pumpWait(fd, POLLOUT, deadline) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
                return fail();
            break;
        }
        return fail();
    }
    if (!peerIsSameUser(fd))
        return fail();
    qsizetype sent = 0;
    // A large frame may be taken in parts; the rest follows whenever the socket has room again.
    while (sent < frame.size()) {
        ssize_t w = ::send(fd, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (w > 0)
            sent += w;
        else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (errno != EINTR && !pumpWait(fd, POLLOUT, deadline))
                return fail();
        } else
            return fail();
    }
    // The answer comes after the receiver's handler returned.
    char result[4];
    // The value of the answer is not looked at, only that four bytes arrive. A receiver that drops
    // the frame closes the connection instead, which ends this loop with false.
    int got = 0;
    while (got < 4) {
        ssize_t r = ::recv(fd, result + got, size_t(4 - got), 0);
        if (r > 0)
            got += int(r);
        else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (errno != EINTR && !pumpWait(fd, POLLIN, deadline))
                return fail();
        } else
            return fail();
    }
    ::close(fd);
    return true;
}

// Connects and closes without sending a byte, so no handler runs on the other side. A stale socket
// file is removed on the way.
bool IpcAccess::probe(const QString &path)
{
    sockaddr_un addr;
    if (!isOurSocket(path) || !fillAddress(path, addr))
        return false;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool alive = false;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0)
        alive = peerIsSameUser(fd);
    else if (errno == EAGAIN || errno == EINPROGRESS)
        alive = true; // listening, only busy
    else if (errno == ECONNREFUSED)
        ::unlink(nativePath(path).constData());
    ::close(fd);
    return alive;
}

// Socket files of the folder that belong to no end of this process.
QStringList IpcAccess::peerSockets(const QString &folder)
{
    // Leaves out the ends of this process under any name, since send reaches them directly. The
    // text comparison works because openEnd builds m_Path from the same folder string.
    QStringList own;
    for (TssSimpleIPC *e : std::as_const(liveEnds()))
        own << e->m_Path;
    QStringList out;
    // Qt lists sockets only with QDir::System. The pattern skips ".tmp" files, so an end still
    // being opened stays out of sight.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &n : names) {
        QString p = folder + QLatin1Char('/') + n;
        if (!own.contains(p))
            out << p;
    }
    return out;
}

namespace SimpleIpc {

QString baseFolder() { return PrivateFolder::userBase(); }

QString channelFolder(const QString &name)
{
    const QString base = baseFolder();
    if (base.isEmpty())
        return {};
    // Different names can share this part: "a b" and "ab" both give "ab", and the digest keeps
    // their folders apart. The cap of 24 characters helps the socket path fit into its address.
    QString readable;
    for (QChar c : name) {
        if (readable.size() >= 24)
            break;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-')
            readable += c;
    }
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString folder = base + QLatin1Char('/') + readable + QLatin1Char('-') + digest;
    return PrivateFolder::ensure(folder) ? folder : QString();
}

} // namespace SimpleIpc

TssSimpleIPC::TssSimpleIPC(QObject *owner) : QObject(owner)
{
    // Opened before the end joins the list, so a throw here leaves no half-made end behind.
    openEnd(QStringLiteral("ssSimpleIPC_IPCName"));
    m_Name = QStringLiteral("ssSimpleIPC_IPCName");
    liveEnds().append(this);
}

TssSimpleIPC::~TssSimpleIPC()
{
    liveEnds().removeAll(this);
    closeEnd();
}

void TssSimpleIPC::setIPCName(const QString &name)
{
    if (name == m_Name)
        return;
    openEnd(name);
    m_Name = name;
}

void TssSimpleIPC::openEnd(const QString &name)
{
    const QString folder = SimpleIpc::channelFolder(name);
    if (folder.isEmpty())
        throw EssSimpleIPC();
    // The process id and the counter separate live ends; the random part, eight hex digits padded
    // with zeros, avoids a clash with a file left by a dead process that had the same id.
    const QString stem = QStringLiteral("%1/%2-%3-%4").arg(folder).arg(::getpid()).arg(++g_nextSeq)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString tmp = stem + QStringLiteral(".tmp");
    const QString path = stem + QStringLiteral(".sock");
    sockaddr_un addr, finalAddr;
    // Both names are checked although only the first is bound: ".sock" is one character longer,
    // and senders must be able to address it.
    if (!fillAddress(tmp, addr) || !fillAddress(path, finalAddr))
        throw EssSimpleIPC();
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw EssSimpleIPC();
    // Bound and listening under a temporary name first, so that a sender never sees a socket
    // file that refuses connections from a live end and removes it as stale.
    const QByteArray tmpNative = nativePath(tmp);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0
        || ::rename(tmpNative.constData(), nativePath(path).constData()) != 0) {
        ::close(fd);
        ::unlink(tmpNative.constData());
        throw EssSimpleIPC();
    }
    closeEnd();
    m_Fd = fd;
    m_Path = path;
    // Without an event dispatcher the end receives only while pumpWait runs.
    if (QAbstractEventDispatcher::instance()) {
        m_Notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
        connect(m_Notifier, &QSocketNotifier::activated, this, &TssSimpleIPC::onAcceptReady);
    }
}

void TssSimpleIPC::closeEnd()
{
    if (m_Notifier) {
        // May run inside the notifier's own signal (a handler freeing its end).
        m_Notifier->setEnabled(false);
        // Without a parent the notifier is not deleted together with the end, but later by the
        // event loop.
        m_Notifier->setParent(nullptr);
        m_Notifier->deleteLater();
        m_Notifier = nullptr;
    }
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
        ::unlink(nativePath(m_Path).constData());
        m_Path.clear();
    }
}

void TssSimpleIPC::onAcceptReady() { IpcAccess::acceptAll(this); }

// The handler is copied before the call, so it may replace itself or free its end while running.
// An end with no handler drops the message, and the sender still counts it.
void TssSimpleIPC::deliver(quint32 kind, const QByteArray &data)
{
    if (kind != kKindBinary) {
        const QString text = textFromPayload(data);
        if (auto handler = m_OnTextMsgRecieved)
            handler(this, text);
    } else if (auto handler = m_OnBinMsgRecieved) {
        handler(this, data.constData(), qint32(data.size()));
    }
}

int TssSimpleIPC::SendTextMessage(const QString &StrSend)
{
    // Solves 2 * (n + 1) + 1 for the limit: (16777216 - 3) / 2 = 8388606 characters, which make
    // 16777215 bytes.
    if (qsizetype(StrSend.size()) > qsizetype((kMaxMessageBytes - 3) / 2)) {
        qWarning("ssSimpleIPC: text message too long, not sent");
        return 0;
    }
    return send(kKindText, textPayload(StrSend));
}

int TssSimpleIPC::SendBinMessage(const void *pBuffer, qint32 nBufSize)
{
    // A null buffer is accepted with size 0 and sends an empty message.
    if (nBufSize < 0 || quint32(nBufSize) > kMaxMessageBytes || (nBufSize > 0 && !pBuffer)) {
        qWarning("ssSimpleIPC: binary message size %d refused, not sent", int(nBufSize));
        return 0;
    }
    return send(kKindBinary, QByteArray(static_cast<const char *>(pBuffer), nBufSize));
}

int TssSimpleIPC::send(quint32 kind, const QByteArray &data)
{
    // Only locals from here on: a receiving handler of this process may free this end.
    const QString name = m_Name;
    const QString folder = SimpleIpc::channelFolder(name);
    QPointer<TssSimpleIPC> self(this);
    int delivered = 0;

    // Collected before any handler runs, because handlers may change the live list. An end created
    // meanwhile does not get this message.
    QList<QPointer<TssSimpleIPC>> local;
    for (TssSimpleIPC *e : std::as_const(liveEnds()))
        if (e != this && e->m_Name == name)
            local.append(e);
    for (const auto &e : std::as_const(local)) {
        // Passes over an end that an earlier handler freed or moved to another name.
        if (e && e->m_Name == name) {
            e->deliver(kind, data);
            ++delivered;
        }
    }

    if (folder.isEmpty())
        return delivered;
    QByteArray frame(kHeaderBytes, '\0');
    std::memcpy(frame.data(), kMagic, 4);
    qToLittleEndian<quint32>(kind, frame.data() + 4);
    qToLittleEndian<quint32>(quint32(data.size()), frame.data() + 8);
    frame.append(data);
    // The folder is listed once, after local delivery. Peers are served one after another, so a
    // slow one delays those behind it.
    for (const QString &path : IpcAccess::peerSockets(folder))
        if (IpcAccess::sendTo(path, frame))
            ++delivered;
    return delivered;
}

bool TssSimpleIPC::waitForPeer(int timeoutMs)
{
    QDeadlineTimer deadline(qMax(0, timeoutMs));
    const QString name = m_Name;
    QPointer<TssSimpleIPC> self(this);
    for (;;) {
        // pumpWait may have run a handler that freed this end.
        if (!self)
            return false;
        for (TssSimpleIPC *e : std::as_const(liveEnds()))
            if (e != this && e->m_Name == name)
                return true;
        const QString folder = SimpleIpc::channelFolder(name);
        if (!folder.isEmpty()) {
            for (const QString &path : IpcAccess::peerSockets(folder))
                if (IpcAccess::probe(path))
                    return true;
        }
        // Tested after the search, so a timeout of 0 still looks once.
        if (deadline.hasExpired())
            return false;
        // Nothing announces a new socket file, so the search is repeated about every 20 ms.
        IpcAccess::pumpWait(-1, 0, QDeadlineTimer(qMin(20, remainingMs(deadline))));
    }
}

// Holds for the whole process; an exchange already running keeps the deadline it started with.
void TssSimpleIPC::setPeerTimeoutMs(int ms) { g_peerTimeoutMs = qMax(1, ms); }
void TssSimpleIPC::setFrameReadTimeoutMs(int ms) { g_frameReadMs = qMax(1, ms); }
int TssSimpleIPC::peerTimeoutMs() { return g_peerTimeoutMs; }
