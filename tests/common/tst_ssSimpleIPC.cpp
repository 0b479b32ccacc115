/*
 * Tests the TssSimpleIPC channel from three sides: ends inside this process, ends in a helper
 * process driven by Peer, and raw Unix sockets that read or write frames byte by byte. A frame is
 * a 12-byte header followed by its data, and a receiver answers a delivered frame over the socket
 * with four zero bytes. A send returns how many ends it reached. Raw clients run in a thread of
 * their own while the test's thread keeps its event loop going to serve the receiving end. The
 * timeouts are static and shared by the ends, so init sets them again before each test.
 */
#include "common/ssSimpleIPC.h"
#include "TestSupport.h"
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The process id keeps parallel runs apart and lets cleanupTestCase find this run's folders by
// pattern. The random part, padded to 8 hex digits, separates the tests of one run, for example
// tst-4711-0a1b2c3d.
QString uniqueChannel()
{
    return QStringLiteral("tst-%1-%2").arg(::getpid()).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

// Steps through the block of 11172 Hangul syllables from U+AC00 in strides of 37, which gives 1000
// different characters. Each takes two bytes in UTF-16, so the data on the wire is 2 * 1000 + 3 =
// 2003 bytes.
QString hangul1000()
{
    QString s;
    for (int i = 0; i < 1000; ++i)
        s += QChar(0xAC00 + (i * 37) % 11172);
    return s;
}

// What one end of this process received.
struct Inbox
{
    QStringList texts;
    QList<QByteArray> bins;
    // Both handlers capture this Inbox by address, so it must stay in place for as long as the end
    // can still deliver. The binary handler copies the bytes and does not keep the pointer it is
    // given.
    void attach(TssSimpleIPC &end)
    {
        end.setOnTextMsgRecieved([this](TssSimpleIPC *, const QString &t) { texts << t; });
        end.setOnBinMsgRecieved([this](TssSimpleIPC *, const void *b, qint32 n) {
            bins << QByteArray(static_cast<const char *>(b), n);
        });
    }
};

// The channel end in a second process (tests/common/ipc_peer.cpp).
class Peer
{
public:
    // The constructor does not wait for the helper. Callers read the line READY with nextLine
    // before they count on its end being on the channel.
    explicit Peer(const QString &channel, bool echo = false)
    {
        m_log = m_dir.filePath(QStringLiteral("log.txt"));
        QStringList args {channel, m_log};
        if (echo)
            args << QStringLiteral("echo");
        m_proc.start(TestSupport::builtProgram(QStringLiteral("tests/common/common_ipc_peer")), args);
    }
    ~Peer()
    {
        // The helper is killed and waited for, so that no process is left on the channel after the
        // test, even when a check failed half-way.
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished();
        }
    }
    // Serves this process's ends while waiting: the peer may be sending to us.
    QByteArray nextLine()
    {
        (void)QTest::qWaitFor([this] { return m_proc.canReadLine() || m_proc.state() == QProcess::NotRunning; }, 30000);
        // An empty result means that the helper ended or that 30 seconds passed without a line.
        // The comparison in the calling test then fails instead of hanging.
        return m_proc.readLine().trimmed();
    }
    void command(const QByteArray &line) { m_proc.write(line + '\n'); }
    // Reads the file afresh on each call. A missing file counts as an empty log, and the empty
    // piece that split leaves after the final newline is removed, so "T 61\n" gives the single
    // entry "T 61".
    QList<QByteArray> log() const
    {
        QFile f(m_log);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = f.readAll().split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    // A killed process runs no destructors, so its socket file stays in the channel folder. The
    // stale socket test depends on that.
    void killHard()
    {
        m_proc.kill();
        m_proc.waitForFinished();
    }

private:
    // Members are destroyed in reverse order, so the folder with the log is removed after the
    // process object is gone.
    QTemporaryDir m_dir;
    QString m_log;
    QProcess m_proc;
};

// Returns a connected descriptor that the caller has to close, or -1. The path must be shorter
// than sun_path, because the zero that ends it comes from the cleared structure and is not copied.
int connectTo(const QString &path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    QByteArray p = QFile::encodeName(path);
    std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Blocks until the other side closes the connection or an error occurs, so it suits only a peer
// that closes after its answer. The descriptor stays open.
QByteArray readAllFrom(int fd)
{
    QByteArray out;
    char buf[65536];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, r);
    return out;
}

// Lays out the magic in bytes 0 to 3, the kind in 4 to 7 and the data size in 8 to 11, both
// numbers little endian. Kind 1 is text and 0 is binary. The size is only a claim and is not
// checked against any data, which lets tests build frames that lie about it.
QByteArray header(const char magic[4], quint32 kind, quint32 size)
{
    QByteArray h(12, '\0');
    std::memcpy(h.data(), magic, 4);
    qToLittleEndian<quint32>(kind, h.data() + 4);
    qToLittleEndian<quint32>(size, h.data() + 8);
    return h;
}

} // namespace

class TestSimpleIpc : public QObject
{
    Q_OBJECT
private slots:
    // Some tests shorten these timeouts, to 300 ms for the peer and 200 ms for reading a frame.
    // Without the reset the short values would carry over into the tests that follow.
    void init()
    {
        TssSimpleIPC::setPeerTimeoutMs(30000);
        TssSimpleIPC::setFrameReadTimeoutMs(5000);
    }

    void cleanupTestCase()
    {
        // The channel folders of this run's names.
        QDir base(SimpleIpc::baseFolder());
        for (const QString &dir : base.entryList({QStringLiteral("tst-%1-*").arg(::getpid())}, QDir::Dirs))
            QDir(base.filePath(dir)).removeRecursively();
    }

    void defaultNameAndPrivateFolders()
    {
        TssSimpleIPC end;
        QCOMPARE(end.IPCName(), QStringLiteral("ssSimpleIPC_IPCName"));
        QFileInfo sock(end.socketPath());
        QVERIFY(sock.exists());
        QCOMPARE(sock.absolutePath(), SimpleIpc::channelFolder(end.IPCName()));
        for (const QString &dir : {SimpleIpc::baseFolder(), sock.absolutePath()}) {
            QFileInfo fi(dir);
            // Masks out the owner's bits and expects nothing to remain: neither the base folder
            // nor the channel folder may give group or others any access.
            QCOMPARE(fi.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                         | QFile::WriteOther | QFile::ExeOther),
                     QFile::Permissions());
        }
        const QString path = end.socketPath();
        {
            TssSimpleIPC other;
            // Two ends with the same name share a folder but each has its own socket file. When
            // the inner end is destroyed, only its own file may go, which the last check confirms.
            QVERIFY(other.socketPath() != path);
        }
        QVERIFY(QFileInfo::exists(path));
    }

    // Ends of one process: every other end of the name gets it, the sender and other names do not.
    void sameProcessEnds()
    {
        const QString name = uniqueChannel();
        TssSimpleIPC a, b, c, stranger;
        for (TssSimpleIPC *e : {&a, &b, &c})
            e->setIPCName(name);
        // The stranger's name begins with the channel's name, so a comparison by prefix would
        // wrongly deliver to it.
        stranger.setIPCName(name + QStringLiteral("-x"));
        Inbox ia, ib, ic, is;
        ia.attach(a);
        ib.attach(b);
        ic.attach(c);
        is.attach(stranger);

        // The result 2 stands for b and c. No event loop runs before the checks, so delivery
        // inside the process must be complete when the send returns.
        QCOMPARE(a.SendTextMessage(QStringLiteral("홍길동;010-1234-5678")), 2);
        QCOMPARE(ib.texts, QStringList {QStringLiteral("홍길동;010-1234-5678")});
        QCOMPARE(ic.texts, ib.texts);
        QVERIFY(ia.texts.isEmpty());
        QVERIFY(is.texts.isEmpty());

        const char one = 1;
        QCOMPARE(c.SendBinMessage(&one, 1), 2);
        QCOMPARE(ia.bins, QList<QByteArray> {QByteArray(1, '\1')});
        QCOMPARE(ib.bins, ia.bins);
        QVERIFY(ic.bins.isEmpty());

        // Without handlers nothing fires and nothing breaks.
        TssSimpleIPC silent;
        silent.setIPCName(name);
        // The count is now b, c and the silent end: an end without a handler still counts as
        // reached.
        QCOMPARE(a.SendTextMessage(QStringLiteral("x")), 3);
    }

    void renameMovesDelivery()
    {
        const QString one = uniqueChannel(), two = uniqueChannel();
        TssSimpleIPC sender, receiver;
        sender.setIPCName(one);
        receiver.setIPCName(one);
        const QString firstPath = receiver.socketPath();
        receiver.setIPCName(one); // the same name changes nothing
        QCOMPARE(receiver.socketPath(), firstPath);

        Inbox in;
        in.attach(receiver);
        // Renaming takes the old socket file away and creates one in the new channel's folder. The
        // handlers attached before the rename stay in force, as the arrival of "new" shows.
        receiver.setIPCName(two);
        QVERIFY(!QFileInfo::exists(firstPath));
        QCOMPARE(QFileInfo(receiver.socketPath()).absolutePath(), SimpleIpc::channelFolder(two));
        // Nobody else is left under the old name, and a send does not count its own end, so the
        // result is 0.
        QCOMPARE(sender.SendTextMessage(QStringLiteral("old")), 0);
        sender.setIPCName(two);
        QCOMPARE(sender.SendTextMessage(QStringLiteral("new")), 1);
        QCOMPARE(in.texts, QStringList {QStringLiteral("new")});
    }

    // The bytes on the wire, read by a plain socket standing in for another program's end.
    void wireFormat_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<quint32>("kind");
        QTest::addColumn<quint32>("count");
        QTest::addColumn<QByteArray>("data");
        // Text is followed by a two-byte zero character and one more zero byte, so even an empty
        // text carries 3 bytes of data.
        QTest::addRow("empty text") << true << QString() << QByteArray() << 1u << 3u << QByteArray(3, '\0');
        // Two characters take 4 bytes and the ending 3, which makes 7: 61 00 for the letter, 00 AC
        // for U+AC00, then three zeros.
        QTest::addRow("text") << true << QStringLiteral("a가") << QByteArray() << 1u << 7u
                              << QByteArray("a\0\0\xAC\0\0\0", 7);
        // The data column is left empty here because the bytes are compared with the message
        // itself at the end of the test.
        QTest::addRow("1000 Hangul") << true << hangul1000() << QByteArray() << 1u << 2003u << QByteArray();
        QTest::addRow("empty binary") << false << QString() << QByteArray() << 0u << 0u << QByteArray();
        QTest::addRow("binary with NUL") << false << QString() << QByteArray("a\0b", 3) << 0u << 3u
                                         << QByteArray("a\0b", 3);
    }
    void wireFormat()
    {
        QFETCH(bool, text);
        QFETCH(QString, message);
        QFETCH(QByteArray, bytes);
        QFETCH(quint32, kind);
        QFETCH(quint32, count);
        QFETCH(QByteArray, data);

        const QString name = uniqueChannel();
        TssSimpleIPC sender;
        sender.setIPCName(name);
        // A socket file in the channel folder is enough for the sender to take it for another end.
        // The folder already exists, since the sender's own socket lies in it.
        const QString fakePath = SimpleIpc::channelFolder(name) + QStringLiteral("/fake.sock");
        int lfd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, QFile::encodeName(fakePath).constData());
        QVERIFY(::bind(lfd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        // Listening starts before the thread and the send, so the sender can connect even if the
        // thread has not reached accept yet.
        QVERIFY(::listen(lfd, 1) == 0);
        QByteArray got;
        // The send waits for an answer, so the other side has to run in a thread. The lambda fills
        // got, which this thread reads only after the join.
        std::thread fake([&] {
            int fd = ::accept(lfd, nullptr, nullptr);
            char buf[65536];
            // A stream may hand over the frame in pieces. The loop first needs the 12 header
            // bytes, because the size at offset 8 can be read only then, and goes on until that
            // much data has followed.
            while (got.size() < 12 || got.size() < 12 + qFromLittleEndian<quint32>(got.constData() + 8)) {
                ssize_t r = ::read(fd, buf, sizeof buf);
                if (r <= 0)
                    break;
                got.append(buf, r);
            }
            // These four zero bytes are the answer that makes the sender count this end as
            // reached.
            const char zero[4] = {0, 0, 0, 0};
            (void)::write(fd, zero, 4);
            ::close(fd);
        });
        int reached = text ? sender.SendTextMessage(message) : sender.SendBinMessage(bytes.constData(), bytes.size());
        fake.join();
        ::close(lfd);
        ::unlink(QFile::encodeName(fakePath).constData());

        QCOMPARE(reached, 1);
        QCOMPARE(got.left(4), QByteArray("SIP1"));
        QCOMPARE(qFromLittleEndian<quint32>(got.constData() + 4), kind);
        QCOMPARE(qFromLittleEndian<quint32>(got.constData() + 8), count);
        QCOMPARE(got.size(), qsizetype(12 + count));
        // An empty data column is compared only when the count is 0 too; otherwise it means that
        // the row gives no literal bytes.
        if (!data.isEmpty() || count == 0)
            QCOMPARE(got.mid(12), data);
        if (text) // UTF-16LE, a zero character and a zero byte
            QCOMPARE(got.mid(12), QByteArray(reinterpret_cast<const char *>(message.utf16()), message.size() * 2)
                                      + QByteArray(3, '\0'));
    }

    // Frames from a raw client: only a whole, well-formed frame within the cap reaches the handler.
    void receiverRefusesBadFrames_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("delivered");
        const quint32 cap = TssSimpleIPC::kMaxMessageBytes;
        QTest::addRow("well formed") << header("SIP1", 0, 2) + "ok" << true;
        // The declared size alone has to cause the refusal, one byte above the cap, although only
        // two bytes of data follow.
        QTest::addRow("oversized count") << header("SIP1", 0, cap + 1) + "ok" << false;
        QTest::addRow("huge count") << header("SIP1", 1, 0xFFFFFFFFu) << false;
        QTest::addRow("bad magic") << header("XXXX", 0, 2) + "ok" << false;
        // The header promises 10 bytes and 2 arrive. The client then closes its sending side, so
        // the receiver sees the end of the stream instead of waiting for the rest.
        QTest::addRow("short data") << header("SIP1", 0, 10) + "ok" << false;
        QTest::addRow("short header") << QByteArray("SIP1\0\0", 6) << false;
        QTest::addRow("nothing") << QByteArray() << false;
    }
    void receiverRefusesBadFrames()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, delivered);
        TssSimpleIPC end;
        end.setIPCName(uniqueChannel());
        int calls = 0;
        end.setOnBinMsgRecieved([&](TssSimpleIPC *, const void *, qint32) { ++calls; });
        end.setOnTextMsgRecieved([&](TssSimpleIPC *, const QString &) { ++calls; });

        std::atomic<bool> done = false;
        QByteArray answer;
        const QString path = end.socketPath();
        // The receiving end works in this thread's event loop. Reading the answer here would block
        // that loop, so the client has its own thread and qWaitFor keeps the loop running.
        std::thread client([&] {
            int fd = connectTo(path);
            if (fd >= 0) {
                (void)::write(fd, frame.constData(), size_t(frame.size()));
                ::shutdown(fd, SHUT_WR);
                answer = readAllFrom(fd);
                ::close(fd);
            }
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 30000));
        client.join();
        QCOMPARE(calls, delivered ? 1 : 0);
        // A delivered frame is answered with four zero bytes. A refused one gets a closed
        // connection with no answer at all.
        QCOMPARE(answer, delivered ? QByteArray(4, '\0') : QByteArray());
    }

    void senderRefusesBadSizes()
    {
        const QString name = uniqueChannel();
        TssSimpleIPC a, b;
        a.setIPCName(name);
        b.setIPCName(name);
        Inbox in;
        in.attach(b);
        // One byte above the cap, the smallest size that has to be refused.
        QByteArray big(int(TssSimpleIPC::kMaxMessageBytes) + 1, 'x');
        // Each ignoreMessage call covers one warning and makes the test fail if that warning does
        // not appear, so it is repeated before each refused send.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
        QCOMPARE(a.SendBinMessage(big.constData(), big.size()), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
        QCOMPARE(a.SendBinMessage(big.constData(), -1), 0);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
        QCOMPARE(a.SendBinMessage(nullptr, 5), 0);
        QVERIFY(in.bins.isEmpty());
        // A null pointer is fine when the size is 0: it is sent as an empty message and reaches
        // the handler, unlike the null pointer with size 5 above.
        QCOMPARE(a.SendBinMessage(nullptr, 0), 1);
        QCOMPARE(in.bins, QList<QByteArray> {QByteArray()});
    }

    // Another process: what arrives, and that the send returns only after its handler ran.
    void otherProcess_data()
    {
        // The helper logs one line for each message: T and the text's UTF-8 bytes in hex, or B,
        // the size and the bytes in hex.
        QTest::addColumn<bool>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("logged");
        QTest::addRow("text") << true << QStringLiteral("홍길동;010-1234-5678") << QByteArray()
                              << "T " + QStringLiteral("홍길동;010-1234-5678").toUtf8().toHex();
        QTest::addRow("empty text") << true << QString() << QByteArray() << QByteArray("T ");
        // The five characters are cut at the zero character, so the other process sees only "ab",
        // logged as 6162. Binary data keeps its zero bytes, as the row further down shows.
        QTest::addRow("NUL cuts the text") << true << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                           << QByteArray() << QByteArray("T 6162");
        QTest::addRow("1000 Hangul") << true << hangul1000() << QByteArray() << "T " + hangul1000().toUtf8().toHex();
        QTest::addRow("one byte") << false << QString() << QByteArray(1, '\1') << QByteArray("B 1 01");
        QTest::addRow("empty binary") << false << QString() << QByteArray() << QByteArray("B 0 ");
        QTest::addRow("binary with NUL") << false << QString() << QByteArray("a\0b", 3) << QByteArray("B 3 610062");
        QByteArray large(1 << 20, '\0');
        // Since 7 is odd, i * 7 runs through all 256 byte values before it repeats, so lost or
        // shifted pieces change the logged line.
        for (int i = 0; i < large.size(); ++i)
            large[i] = char(i * 7);
        QTest::addRow("1 MiB") << false << QString() << large << "B " + QByteArray::number(large.size()) + ' ' + large.toHex();
    }
    void otherProcess()
    {
        QFETCH(bool, text);
        QFETCH(QString, message);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, logged);
        const QString name = uniqueChannel();
        Peer peer(name);
        // The helper's end must be on the channel before the send, which does not wait for ends
        // that join later.
        QCOMPARE(peer.nextLine(), QByteArray("READY"));
        TssSimpleIPC end;
        end.setIPCName(name);
        int reached = text ? end.SendTextMessage(message) : end.SendBinMessage(bytes.constData(), bytes.size());
        QCOMPARE(reached, 1);
        // No waiting: the handler in the other process has already written its line.
        QCOMPARE(peer.log(), QList<QByteArray> {logged});
    }

    void otherProcessSendsToUs()
    {
        const QString name = uniqueChannel();
        TssSimpleIPC a, b;
        a.setIPCName(name);
        b.setIPCName(name);
        Inbox ia, ib;
        ia.attach(a);
        ib.attach(b);
        Peer peer(name);
        QCOMPARE(peer.nextLine(), QByteArray("READY"));
        QVERIFY(a.waitForPeer(30000));
        // The text travels to the helper as hex, so the command stays a single plain line whatever
        // characters the text holds.
        peer.command("send " + QStringLiteral("목록").toUtf8().toHex());
        // While nextLine waits, it also runs the event loop in which a and b take the message. The
        // helper can report 2 only after both have answered.
        QCOMPARE(peer.nextLine(), QByteArray("SENT 2"));
        QCOMPARE(ia.texts, QStringList {QStringLiteral("목록")});
        QCOMPARE(ib.texts, ia.texts);

        // A renamed end is no longer reached under the old name.
        a.setIPCName(uniqueChannel());
        b.setIPCName(uniqueChannel());
        peer.command("send 78");
        QCOMPARE(peer.nextLine(), QByteArray("SENT 0"));
    }

    // The receiver answers by sending back while our send still waits: no deadlock.
    void replyInsideHandler()
    {
        const QString name = uniqueChannel();
        TssSimpleIPC end;
        end.setIPCName(name);
        Inbox in;
        in.attach(end);
        Peer peer(name, true);
        QCOMPARE(peer.nextLine(), QByteArray("READY"));
        // The echo comes in while this call is still waiting for the helper's answer. It is
        // checked without running the event loop again, so the end has to serve incoming messages
        // during its own send.
        QCOMPARE(end.SendTextMessage(QStringLiteral("ping")), 1);
        QCOMPARE(in.texts, QStringList {QStringLiteral("echo:ping")});
    }

    void staleSocketOfKilledProcess()
    {
        const QString name = uniqueChannel();
        const QString folder = SimpleIpc::channelFolder(name);
        TssSimpleIPC end;
        end.setIPCName(name);
        {
            Peer peer(name);
            QCOMPARE(peer.nextLine(), QByteArray("READY"));
            QVERIFY(end.waitForPeer(0));
            // From here on the helper's socket file has no process behind it.
            peer.killHard();
        }
        // Sockets are not regular files, so the listing needs QDir::System to include them.
        QCOMPARE(QDir(folder).entryList({"*.sock"}, QDir::System).size(), 2); // ours and the dead one
        // With a zero timeout this is a single check. It finds no living peer and removes the dead
        // file on the way, so one socket is left.
        QVERIFY(!end.waitForPeer(0));
        QCOMPARE(QDir(folder).entryList({"*.sock"}, QDir::System).size(), 1);

        Peer again(name);
        QCOMPARE(again.nextLine(), QByteArray("READY"));
        again.killHard();
        // The second helper leaves another dead file, because the first was already removed by
        // waitForPeer. This time the send itself meets it, does not count it and deletes it.
        QCOMPARE(end.SendTextMessage(QStringLiteral("x")), 0);
        QCOMPARE(QDir(folder).entryList({"*.sock"}, QDir::System), QStringList {QFileInfo(end.socketPath()).fileName()});
    }

    // A receiver whose handler does not return in time is given up; the send goes on.
    void hungReceiverTimesOut()
    {
        const QString name = uniqueChannel();
        Peer hung(name), fine(name);
        QCOMPARE(hung.nextLine(), QByteArray("READY"));
        QCOMPARE(fine.nextLine(), QByteArray("READY"));
        hung.command("hold");
        QCOMPARE(hung.nextLine(), QByteArray("HOLDING"));
        TssSimpleIPC end;
        end.setIPCName(name);
        // Shortened only now, after both helpers are up and one is holding. The send waits this
        // long for the held helper and then counts only the other one.
        TssSimpleIPC::setPeerTimeoutMs(300);
        QCOMPARE(end.SendTextMessage(QStringLiteral("a")), 1);
        QCOMPARE(fine.log(), QList<QByteArray> {"T 61"});
        hung.command("release");
        // Giving up on a receiver does not take the message back. Once released, the helper still
        // handles it and writes the same log line.
        QVERIFY(QTest::qWaitFor([&] { return !hung.log().isEmpty(); }, 30000));
        QCOMPARE(hung.log(), QList<QByteArray> {"T 61"});
    }

    // A local process that connects and then sends nothing (or stops half-way) holds up
    // nobody: another peer's message is handled while the silent connection is still open, and
    // the silent one is dropped unanswered when its time is up.
    void silentPeerDelaysNobody_data()
    {
        QTest::addColumn<QByteArray>("silentSends");
        QTest::addRow("nothing") << QByteArray();
        QTest::addRow("half a header") << QByteArray("SIP1\1\0", 6);
        // The header is complete and announces 5 bytes of text that do not follow, so the receiver
        // is stuck at the data instead of the header.
        QTest::addRow("header without its data") << header("SIP1", 1, 5);
    }
    void silentPeerDelaysNobody()
    {
        QFETCH(QByteArray, silentSends);
        TssSimpleIPC end;
        end.setIPCName(uniqueChannel());
        Inbox inbox;
        inbox.attach(end);
        const QString path = end.socketPath();

        // The connection is made before the timeout is shortened, so it keeps the 5 seconds set in
        // init. That leaves time for the other client to be served first.
        const int silent = connectTo(path);
        QVERIFY(silent >= 0);
        if (!silentSends.isEmpty())
            QCOMPARE(::write(silent, silentSends.constData(), size_t(silentSends.size())), ssize_t(silentSends.size()));
        QCoreApplication::processEvents(); // the receiver takes the silent connection first

        std::atomic<bool> done = false;
        QByteArray answer;
        std::thread client([&] {
            const int fd = connectTo(path);
            if (fd >= 0) {
                const QByteArray frame = header("SIP1", 0, 2) + "hi";
                (void)::write(fd, frame.constData(), size_t(frame.size()));
                answer = readAllFrom(fd);
                ::close(fd);
            }
            done = true;
        });
        QVERIFY(QTest::qWaitFor([&] { return done.load(); }, 30000));
        client.join();
        QCOMPARE(inbox.bins, QList<QByteArray> {"hi"});
        QCOMPARE(answer, QByteArray(4, '\0'));

        // A poll with no waiting time returns 0 as long as there is neither data nor a hang-up,
        // which proves that the silent connection has not been dropped yet.
        pollfd p {silent, POLLIN, 0};
        QCOMPARE(::poll(&p, 1, 0), 0); // still open, nothing answered

        TssSimpleIPC::setFrameReadTimeoutMs(200); // only connections that come later
        QVERIFY(QTest::qWaitFor([&] { return ::poll(&p, 1, 0) == 1; }, 30000));
        // The poll above also wakes up for a closed connection. Reading no bytes here tells a
        // plain close from an answer.
        QCOMPARE(readAllFrom(silent), QByteArray()); // closed unanswered
        ::close(silent);
        QVERIFY(inbox.texts.isEmpty());
    }

    void handlerMayFreeItsEnd()
    {
        const QString name = uniqueChannel();
        TssSimpleIPC sender;
        sender.setIPCName(name);
        auto *victim = new TssSimpleIPC;
        victim->setIPCName(name);
        QPointer<TssSimpleIPC> watch(victim);
        // The handler deletes the end that is calling it, so neither the sender nor the end may
        // touch that object after the handler returns. The send still counts it, because the
        // handler did run.
        victim->setOnTextMsgRecieved([](TssSimpleIPC *self, const QString &) { delete self; });
        QCOMPARE(sender.SendTextMessage(QStringLiteral("bye")), 1);
        QVERIFY(watch.isNull());

        // The same from another process, through the socket.
        auto *victim2 = new TssSimpleIPC;
        victim2->setIPCName(name);
        QPointer<TssSimpleIPC> watch2(victim2);
        victim2->setOnTextMsgRecieved([](TssSimpleIPC *self, const QString &) { delete self; });
        Peer peer(name);
        QCOMPARE(peer.nextLine(), QByteArray("READY"));
        peer.command("send 78");
        // The two ends reached are the sender, which has no handler, and the second victim. The
        // first victim was deleted earlier and is no longer counted.
        QCOMPARE(peer.nextLine(), QByteArray("SENT 2"));
        QVERIFY(watch2.isNull());
    }
};

// The channel needs an event loop but no windows, so a core application without a display is
// enough.
QTEST_GUILESS_MAIN(TestSimpleIpc)
#include "tst_ssSimpleIPC.moc"
