#pragma once
#include "common/CustList.h"
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;
class TssSimpleIPC;

// The desk's hand-off to the SMS program "Brisquel", which is installed beside the desk
// program: one recipient travels as a text message "name;tel" on the channel "Brisquel", a list
// as the file "custlist.db" in the home folder announced by a one-byte binary message. When the
// SMS program is not listening yet it is started with "1" (one recipient) or "2" (a list) and
// the hand-off waits a few seconds for its channel before sending; every failure is told to the
// user. One object serves one hand-off.
class TSendSms : public QObject
{
    Q_OBJECT
public:
    explicit TSendSms(QWidget *owner);
    ~TSendSms() override;

    // The send list; callers append rows before SendBulkSms.
    QList<CustList::Row> FMemTable;
    void CreateSendList() { FMemTable.clear(); }

    static QString SendProgramPath(); // the program folder + "/Brisquel"
    // Where the SMS program is looked for; empty means the desk program's own folder.
    static void setProgramFolder(const QString &folder);
    static bool SendProgramExists();

    // Each returns true when the SMS program received the message.
    bool SendBulkSms();
    bool SendOneceSms(const QString &CustName, const QString &Tel);
    bool SendCustNoBarcode(const QString &CustName, const QString &CustTel, const QString &CompanyName,
                           const QString &CompanyTel);

    // How long to wait for a freshly started SMS program to open its channel (default 8 s).
    static void setStartWaitMs(int ms);

private:
    bool deliver(const QString &startArg, const std::function<int(TssSimpleIPC &)> &send);
    void fail(const QString &text);

    QPointer<QWidget> m_owner;
    TssSimpleIPC *FssSimpleIPC = nullptr;
};

// Sets the desk's entries for one member's SMS and a report's recipient list.
void RegisterSmsHandOff();
