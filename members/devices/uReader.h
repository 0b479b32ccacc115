#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class DeviceLog;
class SqliteDb;
class Table;
class TMsReader;

// Sender and the card number cut out of the raw read.
using TMyReadEvent = std::function<void(QObject *Sender, const QString &CardNo)>;

// The card-reader settings of "Setup.DB" (model, port, start and length of the card number),
// read once at construction; creates the serial reader when a port is configured and reports
// each card's number.
class TReaderInfo : public QObject
{
    Q_OBJECT
public:
    TReaderInfo(QObject *AOwner, DeviceLog *Log, SqliteDb &Database);
    ~TReaderInfo() override;

    QString Model() const { return FModel; }
    QString Comport() const { return FComport; }
    int TrimLeftStr() const { return FTrimLeftStr; }
    int CardNoLength() const { return FCardNoLength; }
    TMsReader *Reader() const { return FReader; } // nullptr without a serial port

    TMyReadEvent OnReadDataEvent;

    // The handler hung on the serial reader's event.
    void MsReaderReadData(QObject *Sender, const QString &CardNo);

private:
    void ReadSetup();

    Table *DbSetup;
    QString FModel;
    QString FComport;
    int FTrimLeftStr = 1;
    int FCardNoLength = 5;
    TMsReader *FReader = nullptr;
};
