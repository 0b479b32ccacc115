#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

// The time step of the log-in: one SNTP question (RFC 4330) to a time server, answered within
// a time-out, and the PC clock moved by the offset where the system lets this program do so.
namespace Sntp {

struct Reply
{
    bool ok = false;
    qint64 offsetMs = 0;   // server time minus local time
    qint64 serverUnixMs = 0; // the server's transmit time
};

// 64-bit NTP timestamps (seconds since 1900 in the high half, fraction in the low half),
// read across the 2036 wrap.
quint64 toNtp(qint64 unixMs);
qint64 fromNtp(quint64 ntp);

// A 48-byte client request (version 4, mode 3) carrying transmitStamp.
QByteArray buildRequest(quint64 transmitStamp);

// Checks a datagram as the answer to the request sent with requestStamp at t1 (local, ms) and
// received at t4: a server-mode packet of a synchronised server (stratum 1..15) that echoes our
// stamp. Anything else is no answer.
Reply parseReply(const QByteArray &packet, quint64 requestStamp, qint64 t1Ms, qint64 t4Ms);

// Asks host:port and waits at most timeoutMs for the answer. Datagrams from other addresses
// or not echoing the request are ignored. Never shows anything.
Reply query(const QString &host, quint16 port, int timeoutMs = 500);

// Moving the clock is a seam: tests record the offset instead of touching the machine.
// The default moves CLOCK_REALTIME by the offset and reports false when not allowed
// (only root may).
using ClockSetter = std::function<bool(qint64 offsetMs)>;
void setClockSetter(ClockSetter setter); // nullptr restores the system's
bool adjustClock(qint64 offsetMs);

// The log-in's whole step, silent in every outcome: skipped when offline or when the setting
// [SERVER] "Time" of iniFile is empty; "TimePort" defaults to 123. True when the clock moved.
bool SyncClockFromTimeServer(const QString &iniFile);
QString defaultTimeServer(); // the delivered value of [SERVER] "Time"

} // namespace Sntp
