#pragma once
#include "members/devices/DeviceParsers.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DeviceLog;
class TComPort;

// Sender and the collected card text.
using TMyEvent = std::function<void(QObject *Sender, const QString &CardNo)>;

// A magnetic card reader on a serial port: keeps the letters and digits it sends and reports
// the text when a carriage return ends it. Model "KT2220" talks 8N1, every other model 7E2.
class TMsReader : public QObject
{
    Q_OBJECT
public:
    // A port that cannot be opened shows an error box; the object stays usable.
    TMsReader(QObject *AOwner, const QString &Port, const QString &Model, DeviceLog *Log);
    ~TMsReader() override;

    TMyEvent OnReadDataEvent;
    TComPort *Comport;

    QString CardNo() const { return FCardNo; }
    QString Model() const { return FModel; }
    QString Buffer() const { return FParser.buffer(); } // letters and digits collected so far
    bool isOpen() const;

    // One received chunk (what the port delivered in one go).
    void ParseData(const QString &chunk);

private:
    void ComportRxChar(int Count);
    void ClearMessage();

    QPointer<DeviceLog> Memo;
    QString FModel;
    QString FCardNo;
    CardTextParser FParser;
};
