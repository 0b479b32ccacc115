/*
 * Receives card reads from a serial port and reports each finished card text. The port's RxChar
 * signal leads to ComportRxChar, which fetches the text, and on to ParseData, which feeds the
 * parser, logs, stores the card and calls OnReadDataEvent.
 */
#include "members/devices/uMsReader.h"
#include "members/devices/ComPort.h"
#include "members/devices/DeviceLog.h"
#include "common/Dialogs.h"

TMsReader::TMsReader(QObject *AOwner, const QString &Port, const QString &Model, DeviceLog *Log)
    : QObject(AOwner), Comport(new TComPort(this)), Memo(Log), FModel(Model)
{
    Comport->BaudRate = 9600;
    Comport->Rts = true;
    if (Model == QLatin1String("KT2220")) {
        Comport->DataBits = 8;
        Comport->StopBits = TStopBits::One;
        Comport->Parity = TParity::None;
    } else {
        Comport->DataBits = 7;
        Comport->StopBits = TStopBits::Two;
        Comport->Parity = TParity::Even;
    }
    connect(Comport, &TComPort::RxChar, this, &TMsReader::ComportRxChar);
    ClearMessage();
    Comport->Port = Port;
    try {
        // Opened last, when the line settings, the signal and the port name are in place.
        Comport->Open();
    } catch (const EComPort &e) {
        Dlg::error(e.message(), QStringLiteral("리더기 포트 열기 오류 "));
    }
}

TMsReader::~TMsReader()
{
    Comport->Close();
}

bool TMsReader::isOpen() const
{
    return Comport->Connected();
}

void TMsReader::ClearMessage()
{
    FParser.clear();
    FCardNo.clear();
}

void TMsReader::ComportRxChar(int Count)
{
    const QString chunk = Comport->ReadStr(Count);
    if (!chunk.isEmpty())
        ParseData(chunk);
}

void TMsReader::ParseData(const QString &chunk)
{
    // Memo is a QPointer and turns null when the log is destroyed, so the reader may outlive it.
    const bool logging = Memo && Memo->visible();
    const CardTextParser::Result r = FParser.feed(chunk, logging);
    for (const QString &line : r.log)
        Memo->add(line);
    if (!r.complete)
        return;
    // Stored before the empty test, so a bare carriage return also empties CardNo().
    FCardNo = r.cardText;
    // A bare carriage return (noise, a half swipe) names no card.
    if (FCardNo.isEmpty())
        return;
    if (OnReadDataEvent)
        OnReadDataEvent(this, FCardNo);
}
