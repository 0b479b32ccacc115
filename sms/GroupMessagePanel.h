#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDateEdit;

// The group window's left side: the byte counter, the sender (filled by the log-in), the
// message, the send box (reservation date and time, SMS or LMS, 전송 and the counters) and the
// choice of the program's own browser window. Kept narrow, so that the recipient grid beside it
// shows all its columns. The window wires 전송 and reacts to the message.
class GroupMessagePanel : public QWidget
{
    Q_OBJECT
public:
    explicit GroupMessagePanel(QWidget *parent);

    QLabel *byteCounter() const { return dspLen; }
    QLineEdit *senderNameBox() const { return edtUserName; }
    // The sender's number in three boxes, n = 1 to 3.
    QLineEdit *senderTelBox(int n) const { return n == 1 ? edtSenderTel1 : n == 2 ? edtSenderTel2 : edtSenderTel3; }
    QPlainTextEdit *messageBox() const { return edtMessage; }
    TDateEdit *dateBox() const { return edtDate; }
    QLineEdit *timeBox() const { return edtTime; }
    QRadioButton *smsButton() const { return gubunSms; }
    QRadioButton *lmsButton() const { return gubunLms; }
    QPushButton *sendButton() const { return btnSend; }
    QLabel *totalLabel() const { return dspTotal; }   // 전체
    QLabel *sentLabel() const { return dspCurrent; }  // 발송
    QCheckBox *embeddedBrowserCheck() const { return cbEmbedBr; }

    bool isLms() const;
    void setLms(bool lms);

private:
    QLabel *dspLen;
    QLineEdit *edtUserName, *edtSenderTel1, *edtSenderTel2, *edtSenderTel3;
    QPlainTextEdit *edtMessage;
    TDateEdit *edtDate;
    QLineEdit *edtTime;
    QRadioButton *gubunSms, *gubunLms;
    QPushButton *btnSend;
    QLabel *dspTotal, *dspCurrent;
    QCheckBox *cbEmbedBr;
};
