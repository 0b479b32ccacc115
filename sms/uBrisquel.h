#pragma once
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <functional>

class TFrmDariq;
class TFrmDariqOnece;
class TSendForm;
class TssSimpleIPC;

// The SMS program's invisible main object: it holds the channel end "Brisquel" and decides
// which send window to show. A list announced by a binary message goes to the group window,
// one recipient sent as text to the single window; a message of one kind drops an open window
// of the other kind (after it kept what the user saved). Closing a send window ends the program.
//
// Messages are handled on the next turn of the event loop, so the sender never waits on a box
// this program shows, and while a send runs they wait until it has finished.
class TFrmBrisquel : public QObject
{
    Q_OBJECT
public:
    // args: the command-line arguments without the program name.
    explicit TFrmBrisquel(const QStringList &args, QObject *parent = nullptr);
    ~TFrmBrisquel() override;

    QString appParam() const { return m_appParam; }
    // Runs once when the program has started: without an argument the group window opens.
    void FormActivate();
    void BringAppToFront();

    void ssVeskIPCBinMsgRecieved(const void *MsgBuf, qint32 MsgSize);
    void ssVeskIPCTextMsgRecieved(const QString &MsgBuf);

    TFrmDariq *groupForm() const;
    TFrmDariqOnece *singleForm() const;
    // True while messages wait for a send to finish.
    bool hasPending() const { return !m_pending.empty(); }

signals:
    void quitRequested();

private:
    void post(std::function<void()> work);
    void runPending();
    TSendForm *openForm() const;
    void handleList(bool announced);
    void handleOne(const QString &text);
    TFrmDariq *ensureGroupForm();
    TFrmDariqOnece *ensureSingleForm();
    void adopt(TSendForm *form);

    QString m_appParam = QStringLiteral("0");
    bool m_activated = false;
    TssSimpleIPC *ssVeskIPC = nullptr;
    QPointer<TFrmDariq> m_group;
    QPointer<TFrmDariqOnece> m_single;
    std::deque<std::function<void()>> m_pending;
    bool m_scheduled = false;
};

// The fields of a text message: split at every ";", empty fields kept.
QStringList SplitMessageFields(const QString &text);
