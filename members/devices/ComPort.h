#pragma once
#include <QObject>
#include <QString>
#include <stdexcept>

class QSerialPort;

// Raised when a port cannot be opened; the text is what the user is shown.
class EComPort : public std::runtime_error
{
public:
    explicit EComPort(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class TParity { None, Odd, Even };
enum class TStopBits { One, Two };

// The stored port names "COM1".."COM8" as device paths: a key of section [SERIAL] of the
// program's ini file wins ("COM3=/dev/ttyUSB0"), else COMn is /dev/ttyS<n-1>. Empty for a
// name that maps to nothing.
QString SerialDevicePath(const QString &portName);

// A serial port as the device classes use it: settings first, then Open; received bytes are
// announced on the user-interface thread and read as text, one character per byte.
class TComPort : public QObject
{
    Q_OBJECT
public:
    explicit TComPort(QObject *owner = nullptr);
    ~TComPort() override;

    QString Port; // "COM1".."COM8"
    int BaudRate = 9600;
    int DataBits = 8;
    TStopBits StopBits = TStopBits::One;
    TParity Parity = TParity::None;
    bool Rts = true;

    // Throws EComPort when the port cannot be opened. A port that cannot switch RTS (a
    // pseudo-terminal, some USB adapters) is still open.
    void Open();
    void Close();
    bool Connected() const;
    void SetConnected(bool on) { on ? Open() : Close(); }
    QString DevicePath() const { return m_path; }

    int InputCount() const;
    QString ReadStr(int count);

signals:
    void RxChar(int count); // count characters are waiting

private:
    QSerialPort *m_port;
    QString m_path;
};
