// The log-in's time step against a time server on 127.0.0.1.
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "common/IniFile.h"
#include "shell/Sntp.h"
#include "masterdata/uGloval.h"
#include "shell/uLogIn.h"
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>
#include <QtEndian>
#include <atomic>

namespace {

// A time server in its own thread (the query blocks the caller's thread). It answers each
// request in the chosen way and counts what it received.
class LocalTimeServer : public QThread
{
public:
    // Silent counts a request but sends nothing back, WrongOrigin damages the echoed timestamp,
    // and KissOfDeath answers with stratum 0.
    enum class Mode { Correct, Silent, WrongOrigin, KissOfDeath };
    explicit LocalTimeServer(Mode mode, qint64 aheadMs = 0) : m_mode(mode), m_ahead(aheadMs)
    {
        start();
        // Waits until run() has stored its bound port, so port() can be used as soon as the
        // constructor returns.
        while (m_port.load() == 0)
            QThread::yieldCurrentThread();
    }
    ~LocalTimeServer() override
    {
        // The flag must be set before wait(): run() sees it after at most one 50 ms poll and
        // returns. A QThread must not be destroyed while it is still running.
        m_stop = true;
        wait();
    }
    quint16 port() const { return m_port.load(); }
    int requests() const { return m_requests.load(); }

protected:
    void run() override
    {
        // Created inside run() so that the socket belongs to the server thread, not to the thread
        // that built this object.
        QUdpSocket s;
        // Port 0 lets the system choose a free port, so parallel test runs do not collide.
        s.bind(QHostAddress::LocalHost, 0);
        m_port = s.localPort();
        while (!m_stop) {
            if (!s.waitForReadyRead(50))
                continue;
            while (s.hasPendingDatagrams()) {
                QByteArray req(int(s.pendingDatagramSize()), '\0');
                QHostAddress from;
                quint16 fromPort = 0;
                s.readDatagram(req.data(), req.size(), &from, &fromPort);
                // Counted before the mode is looked at, so unanswered requests show up in
                // requests() too.
                ++m_requests;
                if (m_mode == Mode::Silent || req.size() < 48)
                    continue;
                s.writeDatagram(answer(req), from, fromPort);
            }
        }
    }

private:
    QByteArray answer(const QByteArray &req) const
    {
        QByteArray a(48, '\0');
        // Leap indicator 0, version 4, mode 4 (server): 0 + 32 + 4 = 36.
        a[0] = char((0 << 6) | (4 << 3) | 4);
        a[1] = char(m_mode == Mode::KissOfDeath ? 0 : 2);
        // The client's transmit timestamp sits at byte 40 of the request; a proper answer returns
        // it as the origin timestamp at byte 24.
        quint64 origin = qFromBigEndian<quint64>(reinterpret_cast<const uchar *>(req.constData()) + 40);
        if (m_mode == Mode::WrongOrigin)
            origin ^= 0x5555;
        const quint64 now = Sntp::toNtp(QDateTime::currentMSecsSinceEpoch() + m_ahead);
        auto put = [&a](int at, quint64 v) { qToBigEndian<quint64>(v, reinterpret_cast<uchar *>(a.data()) + at); };
        put(24, origin);
        // Receive and transmit times are equal, as if answering took no time, so the offset comes
        // out close to m_ahead.
        put(32, now);
        put(40, now);
        return a;
    }

    Mode m_mode;
    qint64 m_ahead;
    // Shared between the test's thread and run(), hence atomic; 0 means the socket is not bound
    // yet.
    std::atomic<quint16> m_port{0};
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
};

constexpr qint64 kHour = 3600 * 1000;

} // namespace

class TestSntp : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Both hooks outlive a test function, and the log-in test's setter refers to a local list.
        // QtTest runs cleanup() after a failed test too, so no later test calls into a dead list.
        Sntp::setClockSetter(nullptr);
        SetInternetProbe(nullptr);
    }

    void timestampsRoundTripAcrossTheEraWrap_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addRow("2026") << QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0, 1), Qt::UTC);
        // The last millisecond before the 32-bit count of seconds since 1900 starts again at 0;
        // the next row's count is a small number that must still be read as 2040.
        QTest::addRow("2036 before wrap") << QDateTime(QDate(2036, 2, 7), QTime(6, 28, 15, 999), Qt::UTC);
        QTest::addRow("2040 after wrap") << QDateTime(QDate(2040, 5, 1), QTime(0, 0, 0, 500), Qt::UTC);
    }
    void timestampsRoundTripAcrossTheEraWrap()
    {
        QFETCH(QDateTime, moment);
        const qint64 ms = moment.toMSecsSinceEpoch();
        QCOMPARE(Sntp::fromNtp(Sntp::toNtp(ms)), ms);
    }

    void repliesAreChecked_data()
    {
        QTest::addColumn<int>("firstByte");
        QTest::addColumn<int>("stratum");
        QTest::addColumn<bool>("echoes");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("ok");
        const int server = (4 << 3) | 4;
        QTest::addRow("server answer") << server << 2 << true << 48 << true;
        QTest::addRow("client mode") << ((4 << 3) | 3) << 2 << true << 48 << false;
        QTest::addRow("unsynchronised") << ((3 << 6) | server) << 2 << true << 48 << false;
        QTest::addRow("kiss of death") << server << 0 << true << 48 << false;
        QTest::addRow("not our request") << server << 2 << false << 48 << false;
        QTest::addRow("short") << server << 2 << true << 47 << false;
    }
    void repliesAreChecked()
    {
        QFETCH(int, firstByte);
        QFETCH(int, stratum);
        QFETCH(bool, echoes);
        QFETCH(int, size);
        QFETCH(bool, ok);
        // Sent at t1, server got it 5050 ms later by its clock, answered 10 ms after that,
        // received locally at t4 = t1 + 100: the offset is ((5050) + (5060 - 100)) / 2.
        const qint64 t1 = QDateTime(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();
        // The changed low bits make the stamp differ from the plain conversion of t1, so the echo
        // has to match the stamp itself.
        const quint64 stamp = Sntp::toNtp(t1) ^ 0x1234;
        QByteArray p(48, '\0');
        p[0] = char(firstByte);
        p[1] = char(stratum);
        auto put = [&p](int at, quint64 v) { qToBigEndian<quint64>(v, reinterpret_cast<uchar *>(p.data()) + at); };
        put(24, echoes ? stamp : stamp + 1);
        put(32, Sntp::toNtp(t1 + 5050));
        put(40, Sntp::toNtp(t1 + 5060));
        // Cut only after all fields are written, so the short row differs from the good one in
        // length alone.
        p.truncate(size);
        const Sntp::Reply r = Sntp::parseReply(p, stamp, t1, t1 + 100);
        QCOMPARE(r.ok, ok);
        // (5050 + 4960) / 2 = 5005. A refused reply's offset is not looked at.
        if (ok)
            QCOMPARE(r.offsetMs, qint64(5005));
    }

    void localServerAnswerGivesTheOffset()
    {
        LocalTimeServer server(LocalTimeServer::Mode::Correct, kHour);
        const Sntp::Reply r = Sntp::query(QStringLiteral("127.0.0.1"), server.port(), 500);
        QVERIFY(r.ok);
        // Both clocks are this machine's; the hour ahead is what the answer must carry.
        QVERIFY2(qAbs(r.offsetMs - kHour) < 2000, qPrintable(QString::number(r.offsetMs)));
    }

    void badAnswersAndSilenceEndInTheTimeOut_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addRow("silent") << int(LocalTimeServer::Mode::Silent);
        QTest::addRow("wrong origin") << int(LocalTimeServer::Mode::WrongOrigin);
        QTest::addRow("kiss of death") << int(LocalTimeServer::Mode::KissOfDeath);
    }
    void badAnswersAndSilenceEndInTheTimeOut()
    {
        QFETCH(int, mode);
        LocalTimeServer server{LocalTimeServer::Mode(mode)};
        QElapsedTimer t;
        t.start();
        const Sntp::Reply r = Sntp::query(QStringLiteral("127.0.0.1"), server.port(), 500);
        QVERIFY(!r.ok);
        // One request in every row: neither silence nor a refused answer makes the query send
        // again.
        QCOMPARE(server.requests(), 1);
        // The 50 ms below the time-out leave room for timer tolerance. A bad answer arrives almost
        // at once, so this also shows that it does not end the wait early.
        QVERIFY(t.elapsed() >= 450); // it waited for the answer the whole time-out
    }

    void logInStepMovesTheClockBySetting()
    {
        DataFixture f;
        QVERIFY(f.start());
        SetAutoUpdate(IniFileName, 0);
        LocalTimeServer server(LocalTimeServer::Mode::Correct, -kHour);
        IniFile ini(IniFileName);
        ini.writeString("SERVER", "Time", "127.0.0.1");
        ini.writeInteger("SERVER", "TimePort", server.port());
        QList<qint64> moved;
        // Stands in for setting the real clock: it records the offset and reports success.
        Sntp::setClockSetter([&moved](qint64 offset) { moved << offset; return true; });

        SetInternetProbe([] { return false; }); // offline: no question at all
        { TFrmLogIn dlg; }
        QCOMPARE(server.requests(), 0);
        QVERIFY(moved.isEmpty());

        SetInternetProbe([] { return true; });
        // Set to true beforehand so that the check below proves the dialog's constructor resets
        // it.
        LoggedIn = true;
        { TFrmLogIn dlg; }
        QVERIFY(!LoggedIn); // creation always starts logged out
        QCOMPARE(moved.size(), 1);
        // The server is an hour behind, so the offset is about -3600000 and adding kHour leaves
        // nearly 0.
        QVERIFY(qAbs(moved[0] + kHour) < 2000);

        ini.writeString("SERVER", "Time", ""); // switched off
        QVERIFY(!Sntp::SyncClockFromTimeServer(IniFileName));
        // Still the single request from the online log-in: with an empty server name nothing was
        // sent.
        QCOMPARE(server.requests(), 1);
    }
};

QTEST_MAIN(TestSntp)
#include "tst_sntp.moc"
