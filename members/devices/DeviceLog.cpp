#include "members/devices/DeviceLog.h"
#include <QPlainTextEdit>
#include <QTextEdit>

bool DeviceLogVisible(const QWidget *memo)
{
    if (!memo)
        return false;
    // The memo's own switch counts, not whether its window is on the screen right now.
    const QWidget *top = memo->window();
    return top == memo ? !memo->isHidden() : memo->isVisibleTo(top);
}

void DeviceLogAdd(QWidget *memo, const QString &line)
{
    if (auto *p = qobject_cast<QPlainTextEdit *>(memo))
        p->appendPlainText(line);
    else if (auto *t = qobject_cast<QTextEdit *>(memo))
        t->append(line.toHtmlEscaped());
}
