#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stdexcept>

class QSocketNotifier;
class TssSimpleIPC;

// Handlers of a channel end. Sender is the receiving end itself. MsgBuf of a binary message is
// valid only while the handler runs.
using TssIPCTextMsgRecieved = std::function<void(TssSimpleIPC *Sender, const QString &MsgBuf)>;
using TssIPCBinMsgRecieved = std::function<void(TssSimpleIPC *Sender, const void *MsgBuf, qint32 MsgSize)>;

// Raised when an end cannot be opened (folder unusable, socket cannot be bound).
class EssSimpleIPC : public std::runtime_error
{
public:
    EssSimpleIPC() : std::runtime_error("DataCopyIPC object create failed") {}
};

// One end of a named channel between the desk and the SMS program (and any other process of
// the same user). A send reaches every other end with the same name, in this process and in
// others, and returns after each receiver's handler has run.
//
// Each end is a Unix-domain stream socket "<pid>-<seq>.sock" in a folder of its own per channel
// name, below a per-user 0700 folder (see SimpleIpc::channelFolder). One connection carries one
// message:
//
//   sender -> receiver   offset  size  meaning
//                        0       4     magic "SIP1"
//                        4       4     kind, uint32 little-endian: 1 text, 0 binary
//                                      (the receiver takes any kind other than 0 as text)
//                        8       4     byte count n, uint32 little-endian, at most kMaxMessageBytes
//                        12      n     data
//   receiver -> sender   0       4     result, int32 little-endian, always 0, written after the
//                                      handler returned
//
// Text data is the text in UTF-16LE followed by one zero character and one zero byte, so
// n = 2 * (characters + 1) + 1; the receiver reads up to the first zero character. Binary data
// is the caller's bytes, any size from 0 up.
//
// The receiver only reads from peers of its own user id (SO_PEERCRED) and drops frames with a
// bad magic or an oversized count unanswered. It reads each connection's frame as its bytes
// arrive, never waiting on one peer, and drops a connection whose frame is not complete within
// the frame time (5 s) unanswered, so a silent peer holds up neither the event loop nor others. A socket file that refuses connections belongs to
// an end that died without closing and is removed by the sender. Ends of this process are
// delivered directly, so a send from the main thread never waits on its own event loop; while a
// send waits for another process it still serves incoming messages for this process's ends, so
// two programs sending to each other at once do not block each other.
// Ends are created, used and freed on the main thread only.
class TssSimpleIPC : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 kMaxMessageBytes = 16u * 1024u * 1024u;

    // Opens the end under the name "ssSimpleIPC_IPCName"; throws EssSimpleIPC on failure.
    explicit TssSimpleIPC(QObject *owner = nullptr);
    ~TssSimpleIPC() override;

    QString IPCName() const { return m_Name; }
    // Moves the end to the new name at once; on failure throws EssSimpleIPC and keeps the old one.
    void setIPCName(const QString &name);

    // Both return the number of other ends whose handler ran (callers may ignore it).
    int SendTextMessage(const QString &StrSend);
    int SendBinMessage(const void *pBuffer, qint32 nBufSize);

    TssIPCTextMsgRecieved OnTextMsgRecieved() const { return m_OnTextMsgRecieved; }
    void setOnTextMsgRecieved(TssIPCTextMsgRecieved handler) { m_OnTextMsgRecieved = std::move(handler); }
    TssIPCBinMsgRecieved OnBinMsgRecieved() const { return m_OnBinMsgRecieved; }
    void setOnBinMsgRecieved(TssIPCBinMsgRecieved handler) { m_OnBinMsgRecieved = std::move(handler); }

    // Waits until another end with this end's name exists and answers (in this process or
    // another one), for at most timeoutMs. Incoming messages for this process are served meanwhile.
    bool waitForPeer(int timeoutMs);

    // How long a send waits for one peer (connect, write, handler, answer). Default 30 s.
    static void setPeerTimeoutMs(int ms);
    static int peerTimeoutMs();
    // How long a receiver gives a connection to deliver its whole frame. Default 5 s.
    static void setFrameReadTimeoutMs(int ms);

    QString socketPath() const { return m_Path; }

private:
    friend struct IpcAccess;
    int send(quint32 kind, const QByteArray &data);
    void openEnd(const QString &name); // throws; replaces the current socket only on success
    void closeEnd();
    void onAcceptReady();
    void deliver(quint32 kind, const QByteArray &data);

    QString m_Name;
    TssIPCTextMsgRecieved m_OnTextMsgRecieved;
    TssIPCBinMsgRecieved m_OnBinMsgRecieved;
    int m_Fd = -1;
    QString m_Path;
    QPointer<QSocketNotifier> m_Notifier;
};

namespace SimpleIpc {
// The per-user folder holding one folder per channel name (PrivateFolder::userBase); empty
// when it cannot be used.
QString baseFolder();
// The folder of one channel name: a readable part of the name plus a digest of the whole name.
QString channelFolder(const QString &name);
}
