#include "members/devices/widgets/MemoDeviceLog.h"
#include <QPlainTextEdit>
#include <QTextEdit>

MemoDeviceLog::MemoDeviceLog(QWidget *memo) : DeviceLog(memo), m_memo(memo) {}

bool MemoDeviceLog::visible() const
{
    // The memo's own switch counts, not whether its window is on the screen right now.
    const QWidget *top = m_memo->window();
    return top == m_memo ? !m_memo->isHidden() : m_memo->isVisibleTo(top);
}

void MemoDeviceLog::add(const QString &line)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(m_memo))
        p->appendPlainText(line);
    else if (auto *t = qobject_cast<QTextEdit *>(m_memo))
        t->append(line.toHtmlEscaped());
}
