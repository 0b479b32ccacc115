/*
 * Cuts a message box's text to the character limit, then shows its length in bytes.
 */
#include "sms/MessageEdit.h"
#include "sms/Recipients.h"
#include <QLabel>
#include <QPlainTextEdit>

int UpdateMessageCounter(QPlainTextEdit *box, QLabel *counter)
{
    QString text = box->toPlainText();
    if (text.size() > Recipients::kMessageMaxChars) {
        text.truncate(Recipients::kMessageMaxChars);
        // Without the blocker, setPlainText would emit textChanged from inside this call.
        const QSignalBlocker block(box);
        box->setPlainText(text);
        box->moveCursor(QTextCursor::End);
    }
    const int n = Recipients::MessageBytes(text);
    counter->setText(Recipients::ByteCounterText(n));
    return n;
}
