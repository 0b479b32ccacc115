/*
 * Shows a fixed Korean notice in a dialog and lets the user go on only after ticking the consent
 * box. The constructor builds everything and fills the memo from noticeLines; the tick alone
 * governs the accept button, and the caller learns the decision from the dialog's accepted or
 * rejected result.
 */
#include "sms/uNotice.h"
#include "common/KorFont.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

QStringList TFrmNotice::noticeLines()
{
    // The list is joined with newlines for display, so an empty string makes a blank line and a
    // long sentence is broken by hand across two entries.
    return {
        QStringLiteral("메세지 전송 서비스에 대한 고지 내용"),
        QString(),
        QStringLiteral("중요한 내용이므로 반드시 읽고 동의 하는 경우에만 가입하여 사용하시기 바랍니다."),
        QString(),
        QStringLiteral("본 메세지 전송서비스는 주식회사 다리크과 펠람시스템과의 업무제휴로 제공되는 서비스입니다."),
        QString(),
        QStringLiteral("1. 본 서비스는 주식회사 다리크에서 제공하는 서비스로 펠람시스템의 정책과 관계없이 ,"),
        QStringLiteral("   주식회사 다리크의 상황에 따라  서비스가 중단될 수 있습니다."),
        QString(),
        QStringLiteral("2. 본 서비스의 일시적 또는 영구적 중단에 따른 책임은 펠람시스템 및 판매사는 책임을 지지않습니"),
        QStringLiteral("다."),
        QString(),
        QString(),
        QStringLiteral("3. 본 서비스의 충전과 환불등 금전거래는 주식회사 다리크에서 운영합니다."),
        QStringLiteral("  따라서 펠람시스템 및 판매사는 본서비스와 관련하여 미사용 충전금에 대한 환불 의무를 지지 않"),
        QStringLiteral("습니다."),
        QString(),
        QStringLiteral("4. 문자 보내기 서비스 제휴사는 사정에 따라 변경될 수 있습니다."),
        QStringLiteral("제휴사가 변경되면 기존의 제휴서비스는 중단될 수 있습니다."),
    };
}

TFrmNotice::TFrmNotice(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmNotice"));
    setWindowTitle(QStringLiteral("가입전 중요 고지  내용 확인"));
    resize(656, 528);
    setFont(KorFont::gulim(font().pointSize()));

    auto *root = new QVBoxLayout(this);
    Memo = new QPlainTextEdit(this);
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Starts from the memo's own font, so only the weight changes; the consent box gets the same
    // one.
    QFont bold = Memo->font();
    bold.setBold(true);
    Memo->setFont(bold);
    Memo->setPlainText(noticeLines().join(QLatin1Char('\n')));
    root->addWidget(Memo, 1);

    CheckBox = new QCheckBox(QStringLiteral("위 내용을 충분히 읽고,  완전히  이해하며, 가입을 진행 합니다."), this);
    CheckBox->setFont(bold);
    root->addWidget(CheckBox);

    auto *buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("가입"), this);
    // Matches the unticked box at the start, since toggled fires only on a change.
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);

    // toggled reports changes by mouse, keyboard and code alike, so the button cannot fall out of
    // step with the tick.
    connect(CheckBox, &QCheckBox::toggled, this, &TFrmNotice::CheckBoxClick);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmNotice::CheckBoxClick() { btnOk->setEnabled(CheckBox->isChecked()); }
