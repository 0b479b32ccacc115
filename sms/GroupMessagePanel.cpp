/*
 * Builds the column in which a group message is written, timed and sent, and answers whether it
 * goes as SMS or LMS. The constructor creates the controls, gives them their starting state and
 * stacks them with the message box taking the spare height. After that the window drives them
 * through the accessors, while isLms and setLms read and switch the pair of radio buttons.
 */
#include "sms/GroupMessagePanel.h"
#include "sms/BoxWidth.h"
#include "common/Clock.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/SelectOnEntry.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

GroupMessagePanel::GroupMessagePanel(QWidget *parent) : QWidget(parent)
{
    auto *left = new QVBoxLayout(this);
    left->setContentsMargins(0, 0, 0, 0);
    dspLen = new QLabel(QStringLiteral("0/1000"), this);
    auto *sender = new QGroupBox(QStringLiteral("보내는 사람"), this);
    auto *senderGrid = new QGridLayout(sender);
    edtUserName = new QLineEdit(this);
    edtUserName->setPlaceholderText(QStringLiteral("발송자 정보"));
    edtSenderTel1 = new QLineEdit(this);
    edtSenderTel2 = new QLineEdit(this);
    edtSenderTel3 = new QLineEdit(this);
    senderGrid->addWidget(edtUserName, 0, 0, 1, 3);
    int column = 0;
    for (QLineEdit *e : {edtSenderTel1, edtSenderTel2, edtSenderTel3}) {
        // The first box is sized for 3 digits and the other two for 4. column runs from 0 to 2,
        // which puts them side by side under the name box that spans all three columns.
        e->setMinimumWidth(DigitsBoxWidth(e, e == edtSenderTel1 ? 3 : 4));
        senderGrid->addWidget(e, 1, column++);
    }
    // The user cannot edit the sender; the log-in fills these boxes from code.
    for (QLineEdit *e : {edtUserName, edtSenderTel1, edtSenderTel2, edtSenderTel3})
        e->setReadOnly(true);
    edtMessage = new QPlainTextEdit(this);
    auto *sendBox = new QGroupBox(QStringLiteral("발송 예약 일시"), this);
    auto *sendGrid = new QGridLayout(sendBox);
    edtDate = new TDateEdit(this);
    edtDate->setDate(Clock::today()); // until the log-in proposes the send time
    edtTime = new QLineEdit(this);
    // The first digit is required and the other three are optional; the colon is fixed and "_"
    // marks an unfilled place.
    edtTime->setInputMask(QStringLiteral("90:00;_"));
    edtTime->setText(QStringLiteral("  :  "));
    selectWholeOnEntry(edtTime); // the proposed time is typed over, not after

    auto *gubun = new QGroupBox(QStringLiteral("구분"), this);
    auto *gubunRow = new QHBoxLayout(gubun);
    // Both buttons share the parent gubun, which makes them exclusive: checking one unchecks the
    // other.
    gubunSms = new QRadioButton(QStringLiteral("SMS"), gubun);
    gubunLms = new QRadioButton(QStringLiteral("LMS"), gubun);
    gubunSms->setChecked(true);
    gubunRow->addWidget(gubunSms);
    gubunRow->addWidget(gubunLms);
    btnSend = new QPushButton(QStringLiteral("전송"), this);
    // Nothing in the panel enables this button again, so the window has to do it through
    // sendButton().
    btnSend->setEnabled(false);
    dspTotal = new QLabel(QStringLiteral("0"), this);
    dspCurrent = new QLabel(QStringLiteral("0"), this);
    cbEmbedBr = new QCheckBox(QStringLiteral("프로그램 안에서 웹 페이지 열기"), this);
    sendGrid->addWidget(edtDate, 0, 0);
    sendGrid->addWidget(edtTime, 0, 1);
    sendGrid->addWidget(gubun, 1, 0, 1, 2);
    sendGrid->addWidget(btnSend, 2, 0, 1, 2);
    sendGrid->addWidget(new QLabel(QStringLiteral("전체 :"), this), 3, 0);
    sendGrid->addWidget(dspTotal, 3, 1);
    sendGrid->addWidget(new QLabel(QStringLiteral("발송 :"), this), 4, 0);
    sendGrid->addWidget(dspCurrent, 4, 1);
    left->addWidget(dspLen);
    left->addWidget(sender);
    left->addWidget(edtMessage, 1);
    left->addWidget(sendBox);
    left->addWidget(cbEmbedBr);
    // The panel's upper limit is worked out for 26 digits and the message's lower limit for 20.
    // Raising the second without the first can leave the message too little room.
    setMaximumWidth(DigitsBoxWidth(this, 26));
    edtMessage->setMinimumWidth(DigitsBoxWidth(edtMessage, 20));
}

bool GroupMessagePanel::isLms() const { return gubunLms->isChecked(); }

// Checks the button that is wanted instead of unchecking the other, because Qt does not let
// setChecked(false) clear the checked button of an exclusive group.
void GroupMessagePanel::setLms(bool lms) { (lms ? gubunLms : gubunSms)->setChecked(true); }
