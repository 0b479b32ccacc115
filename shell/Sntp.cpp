#include "shell/Sntp.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QRandomGenerator>
#include <QUdpSocket>
#include <QtEndian>
#include <ctime>

namespace Sntp {
namespace {

constexpr qint64 kNtpToUnix = 2208988800LL; // seconds from 1900-01-01 to 1970-01-01
constexpr int kPacketSize = 48;

ClockSetter g_setter;

quint64 readStamp(const QByteArray &p, int at)
{
    return qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(p.constData()) + at);
}

bool systemAdjust(qint64 offsetMs)
{
    timespec ts{};
    if (clock_gettime(CLOCK_REALTIME, &ts) != 0)
        return false;
    qint64 ns = qint64(ts.tv_nsec) + (offsetMs % 1000) * 1000000;
    qint64 sec = qint64(ts.tv_sec) + offsetMs / 1000;
    if (ns < 0) {
        ns += 1000000000;
        --sec;
    } else if (ns >= 1000000000) {
        ns -= 1000000000;
        ++sec;
    }
    ts.tv_sec = time_t(sec);
    ts.tv_nsec = long(ns);
    return clock_settime(CLOCK_REALTIME, &ts) == 0; // EPERM unless root
}

QHostAddress resolve(const QString &host)
{
    QHostAddress literal;
    if (literal.setAddress(host))
        return literal;
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    return info.addresses().isEmpty() ? QHostAddress() : info.addresses().first();
}

} // namespace

quint64 toNtp(qint64 unixMs)
{
    const qint64 secs = (unixMs >= 0 ? unixMs / 1000 : (unixMs - 999) / 1000);
    const qint64 ms = unixMs - secs * 1000;
    const quint64 ntpSecs = quint64(secs + kNtpToUnix) & 0xFFFFFFFFULL; // wraps in 2036 by design
    const quint64 frac = ((quint64(ms) << 32) + 999) / 1000; // rounded up, so reading back gives ms
    return (ntpSecs << 32) | frac;
}

qint64 fromNtp(quint64 ntp)
{
    const quint64 secs = ntp >> 32;
    const quint64 frac = ntp & 0xFFFFFFFFULL;
    // Era 0 ends in 2036: a cleared top bit means the next era.
    const qint64 unixSecs = (secs & 0x80000000ULL) ? qint64(secs) - kNtpToUnix
                                                   : qint64(secs) + 0x100000000LL - kNtpToUnix;
    return unixSecs * 1000 + qint64((frac * 1000) >> 32);
}

QByteArray buildRequest(quint64 transmitStamp)
{
    QByteArray p(kPacketSize, '\0');
    p[0] = char((0 << 6) | (4 << 3) | 3); // no leap warning, version 4, client
    qToBigEndian<quint64>(transmitStamp, reinterpret_cast<uchar *>(p.data()) + 40);
    return p;
}

Reply parseReply(const QByteArray &packet, quint64 requestStamp, qint64 t1Ms, qint64 t4Ms)
{
    Reply r;
    if (packet.size() < kPacketSize)
        return r;
    const quint8 first = quint8(packet[0]);
    const int leap = first >> 6, version = (first >> 3) & 7, mode = first & 7;
    const int stratum = quint8(packet[1]);
    if (leap == 3 || version < 1 || mode != 4 || stratum < 1 || stratum > 15)
        return r;
    if (readStamp(packet, 24) != requestStamp) // not the answer to our question
        return r;
    const quint64 recv = readStamp(packet, 32), xmit = readStamp(packet, 40);
    if (recv == 0 || xmit == 0)
        return r;
    const qint64 t2 = fromNtp(recv), t3 = fromNtp(xmit);
    r.offsetMs = ((t2 - t1Ms) + (t3 - t4Ms)) / 2;
    r.serverUnixMs = t3;
    r.ok = true;
    return r;
}

Reply query(const QString &host, quint16 port, int timeoutMs)
{
    const QHostAddress server = resolve(host);
    if (server.isNull())
        return {};
    QUdpSocket socket;
    if (!socket.bind(server.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                        : QHostAddress::AnyIPv4, 0))
        return {};
    const qint64 t1 = QDateTime::currentMSecsSinceEpoch();
    // The low fraction bits carry no time worth having; random ones make a forged answer
    // harder to guess.
    const quint64 stamp = toNtp(t1) ^ (QRandomGenerator::system()->generate() & 0xFFFFu);
    if (socket.writeDatagram(buildRequest(stamp), server, port) != kPacketSize)
        return {};
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            break;
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram(1024);
            const qint64 t4 = QDateTime::currentMSecsSinceEpoch();
            if (!d.isValid() || d.senderPort() != port || !d.senderAddress().isEqual(server, QHostAddress::TolerantConversion))
                continue;
            Reply r = parseReply(d.data(), stamp, t1, t4);
            if (r.ok)
                return r;
        }
    }
    return {};
}

void setClockSetter(ClockSetter setter) { g_setter = std::move(setter); }

bool adjustClock(qint64 offsetMs) { return g_setter ? g_setter(offsetMs) : systemAdjust(offsetMs); }

QString defaultTimeServer() { return QStringLiteral("pool.ntp.org"); }

bool SyncClockFromTimeServer(const QString &iniFile)
{
    if (!IsInternetConnected())
        return false;
    IniFile ini(iniFile);
    const QString host = ini.readString(QStringLiteral("SERVER"), QStringLiteral("Time"), defaultTimeServer()).trimmed();
    const int port = ini.readInteger(QStringLiteral("SERVER"), QStringLiteral("TimePort"), 123);
    if (host.isEmpty() || port < 1 || port > 65535)
        return false;
    const Reply r = query(host, quint16(port), 500);
    return r.ok && adjustClock(r.offsetMs);
}

} // namespace Sntp
