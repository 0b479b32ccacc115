#pragma once
// Another program holding the data file: the helper program shell_lock_holder (tests/shell),
// which takes its lock before the constructor returns and lets go on release().
#include "TestSupport.h"
#include <QProcess>

namespace TestSupport {

class OtherProgramLock
{
public:
    // kind "exclusive": nobody may even read (another program's commit); "write": a write in
    // progress, so nobody else may write. Given letGoAfterMs, the program lets go by itself then.
    OtherProgramLock(const QString &file, const QString &kind, int letGoAfterMs = -1)
    {
        QStringList args{file, kind};
        if (letGoAfterMs >= 0)
            args << QString::number(letGoAfterMs);
        m_process.start(builtProgram(QStringLiteral("tests/shell/shell_lock_holder")), args);
        m_holding = m_process.waitForStarted() && m_process.waitForReadyRead(10000)
                    && m_process.readLine().trimmed() == QByteArray("locked");
    }
    ~OtherProgramLock() { release(); }
    OtherProgramLock(const OtherProgramLock &) = delete;
    OtherProgramLock &operator=(const OtherProgramLock &) = delete;

    bool holding() const { return m_holding; }
    void release()
    {
        if (m_process.state() == QProcess::Running) {
            m_process.write("\n");
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
        m_holding = false;
    }

private:
    QProcess m_process;
    bool m_holding = false;
};

} // namespace TestSupport
