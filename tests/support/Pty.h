#pragma once
#include <QByteArray>
#include <QString>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair: the device side opens slavePath by name, the test writes into the
// master as the hardware would.
struct Pty
{
    int master = -1, slave = -1;
    QString slavePath;
    Pty()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slavePath = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;
    bool ok() const { return master >= 0 && !slavePath.isEmpty(); }
    bool send(const QByteArray &bytes) const
    {
        return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }
    termios settings() const
    {
        termios t{};
        tcgetattr(slave, &t);
        return t;
    }
};
