#include "members/devices/ComPort.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "data/uDm.h"
#include <QDebug>
#include <QRegularExpression>
#include <QSerialPort>

QString SerialDevicePath(const QString &portName)
{
    const QString name = portName.trimmed();
    if (name.isEmpty())
        return {};
    const QString ini = IniFileName.isEmpty() ? AppPaths::homeFile(QStringLiteral("Vantorel.ini")) : IniFileName;
    const QString mapped = IniFile(ini).readString(QStringLiteral("SERIAL"), name).trimmed();
    if (!mapped.isEmpty())
        return mapped;
    static const QRegularExpression com(QStringLiteral("^COM([1-8])$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = com.match(name);
    if (!m.hasMatch())
        return {};
    return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
}

TComPort::TComPort(QObject *owner) : QObject(owner), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        const int n = InputCount();
        if (n > 0)
            emit RxChar(n);
    });
    // A port that went away (adapter pulled, other end closed) would report the same error at
    // every turn of the event loop: close it and stay quiet, as a closed port does.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        if (e == QSerialPort::ResourceError && m_port->isOpen())
            m_port->close();
    });
}

TComPort::~TComPort()
{
    Close();
}

void TComPort::Open()
{
    if (m_port->isOpen())
        return;
    m_path = SerialDevicePath(Port);
    if (m_path.isEmpty())
        throw EComPort(QStringLiteral("알 수 없는 포트입니다 : %1").arg(Port));
    m_port->setPortName(m_path);
    m_port->setBaudRate(BaudRate);
    m_port->setDataBits(static_cast<QSerialPort::DataBits>(DataBits));
    m_port->setStopBits(StopBits == TStopBits::Two ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port->setParity(Parity == TParity::Even ? QSerialPort::EvenParity
                      : Parity == TParity::Odd ? QSerialPort::OddParity
                                               : QSerialPort::NoParity);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port->open(QIODevice::ReadWrite)) {
        // The system's own words (English) go to the log; the desk reads why in Korean.
        qWarning().noquote() << "serial port not opened:" << m_path << m_port->errorString();
        QString why;
        switch (m_port->error()) {
        case QSerialPort::DeviceNotFoundError: why = QStringLiteral("포트를 찾을 수 없습니다."); break;
        case QSerialPort::PermissionError: why = QStringLiteral("포트를 사용할 권한이 없거나 다른 프로그램이 사용 중입니다."); break;
        default: why = QStringLiteral("포트를 열 수 없습니다."); break;
        }
        m_port->clearError();
        throw EComPort(QStringLiteral("%1 (%2): %3").arg(Port, m_path, why));
    }
    if (Rts && !m_port->setRequestToSend(true))
        m_port->clearError(); // no modem lines here; the data still flows
}

void TComPort::Close()
{
    if (m_port->isOpen())
        m_port->close();
}

bool TComPort::Connected() const
{
    return m_port->isOpen();
}

int TComPort::InputCount() const
{
    return m_port->isOpen() ? int(m_port->bytesAvailable()) : 0;
}

QString TComPort::ReadStr(int count)
{
    if (!m_port->isOpen() || count <= 0)
        return {};
    // One character per byte: a chunk that ends inside a multi-byte character stays harmless.
    return QString::fromLatin1(m_port->read(count));
}
