#pragma once
#include "members/devices/DeviceParsers.h"
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DeviceLog;
class SqliteDb;
class Table;
class TComPort;

// Sender, the call's time, the number as shown and the calling member's number ("" unknown).
using TMyCidEvent =
    std::function<void(QObject *Sender, const QDateTime &DateTime, const QString &Tel, const QString &CustId)>;

// The caller-ID device "SEEID" on the second serial port (8N1, 9600 baud): reads its text
// records, formats the caller's number and finds the member who has it.
class TSeeid : public QObject
{
    Q_OBJECT
public:
    // A port that cannot be opened shows an error box; State() then stays false.
    TSeeid(QObject *AOwner, DeviceLog *Log, SqliteDb &Database);
    ~TSeeid() override;

    bool State() const { return FState; }
    QString Port() const { return FPort; }
    TMyCidEvent OnReadDataEvent;
    TComPort *Comport;

    // Gono of the member with that number (mobile numbers in HandPhone, others in TEL1/TEL2).
    QString FindCustomerbyTel(const QString &Tel);

    // One received chunk (what the port delivered in one go).
    void ParseData(const QString &chunk);

private:
    bool ReadSetup();
    void ComportRxChar(int Count);

    QPointer<DeviceLog> Memo;
    SqliteDb &FDatabase;
    Table *DbSetup;
    QString FPort;
    bool FState = false;
    CidRecordParser FParser;
};
