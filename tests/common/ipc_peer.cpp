// A channel end in a process of its own, driven by the channel test.
// Usage: common_ipc_peer <channel name> <log file> [echo]
// Every received message is appended to the log file before the handler returns:
//   "T <utf-8 hex>"  or  "B <size> <hex>"
// With "echo" a received text is sent back on the channel from inside the handler.
// Commands on stdin, one a line: "send <utf-8 hex>" (answers "SENT <ends reached>"),
// "hold" (the next handler waits for a line "release" before it returns), "quit".
#include "common/ssSimpleIPC.h"
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

QByteArray readLine()
{
    QByteArray line;
    char c;
    while (::read(0, &c, 1) == 1 && c != '\n')
        line.append(c);
    return line;
}

void say(const QByteArray &line)
{
    std::fputs(QByteArray(line + '\n').constData(), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString logPath = QString::fromLocal8Bit(argv[2]);
    const bool echo = argc > 3 && qstrcmp(argv[3], "echo") == 0;
    bool hold = false;

    TssSimpleIPC end;
    end.setIPCName(QString::fromUtf8(argv[1]));

    auto log = [&](const QByteArray &line) {
        if (hold) {
            while (readLine() != "release") {
            }
            hold = false;
        }
        QFile f(logPath);
        if (f.open(QIODevice::Append))
            f.write(line + '\n');
    };
    end.setOnTextMsgRecieved([&](TssSimpleIPC *self, const QString &text) {
        log("T " + text.toUtf8().toHex());
        if (echo)
            self->SendTextMessage(QStringLiteral("echo:") + text);
    });
    end.setOnBinMsgRecieved([&](TssSimpleIPC *, const void *buf, qint32 size) {
        log("B " + QByteArray::number(size) + ' '
            + QByteArray(static_cast<const char *>(buf), size).toHex());
    });

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const QByteArray line = readLine();
        if (line.startsWith("send ")) {
            int n = end.SendTextMessage(QString::fromUtf8(QByteArray::fromHex(line.mid(5))));
            say("SENT " + QByteArray::number(n));
        } else if (line == "hold") {
            hold = true;
            say("HOLDING");
        } else if (line == "quit" || line.isEmpty()) {
            app.quit();
        }
    });
    say("READY");
    return app.exec();
}
