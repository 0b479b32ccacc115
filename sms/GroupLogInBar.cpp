/*
 * Builds the two rows of log-in, web page and balance controls and leaves their behaviour to the
 * window that holds them. The constructor creates every control as a child of the bar, then places
 * them in two horizontal layouts stacked in a vertical one. No signal is connected here; the
 * window reaches the controls through the accessors.
 */
#include "sms/GroupLogInBar.h"
#include "sms/BoxWidth.h"
#include "sms/uNumIntEdit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GroupLogInBar::GroupLogInBar(QWidget *parent) : QWidget(parent)
{
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    // Made without a parent; addLayout at the end hands both rows to the outer layout, which then
    // owns them.
    auto *top = new QHBoxLayout;
    edtUserId = new QLineEdit(this);
    edtpassword = new QLineEdit(this);
    edtpassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit *e : {edtUserId, edtpassword})
        e->setMinimumWidth(DigitsBoxWidth(e, 12));
    btnLogIn = new QPushButton(QStringLiteral("로그인"), this);
    btnCharge = new QPushButton(QStringLiteral("요금충전"), this);
    BtnReport = new QPushButton(QStringLiteral("전송결과"), this);
    btnYeyak = new QPushButton(QStringLiteral("예약/기타"), this);
    btnYeyak->setToolTip(QStringLiteral("예약 확인/취소\r정보 수정\r분류항목을 개인으로 선택하세요"));
    btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    btnJanpay = new QPushButton(QStringLiteral("잔액 조회"), this);
    btnReg = new QPushButton(QStringLiteral("신규가입"), this);
    dspTotalJanpay = new TNumIntEdit(this);
    dspJanCount = new TNumIntEdit(this);
    // Read-only stops typing, while code can still set the figures.
    for (TNumIntEdit *e : {dspTotalJanpay, dspJanCount})
        e->setReadOnly(true);
    // Two rows, so that the log-in boxes show what is typed at the window's own width: the
    // log-in with its buttons, then the web pages and the balance.
    top->addWidget(new QLabel(QStringLiteral("아이디"), this));
    top->addWidget(edtUserId);
    top->addWidget(new QLabel(QStringLiteral("비밀번호"), this));
    top->addWidget(edtpassword);
    for (QPushButton *b : {btnLogIn, btnJanpay, btnReg})
        top->addWidget(b);
    // The stretch takes up the spare width, so the closing button stays at the right edge.
    top->addStretch(1);
    top->addWidget(btnQuit);
    auto *second = new QHBoxLayout;
    for (QPushButton *b : {btnCharge, BtnReport, btnYeyak})
        second->addWidget(b);
    // Here the stretch keeps the page buttons left and the balance figures right.
    second->addStretch(1);
    second->addWidget(new QLabel(QStringLiteral("현재잔액 :"), this));
    second->addWidget(dspTotalJanpay);
    second->addWidget(new QLabel(QStringLiteral("가능건수 :"), this));
    second->addWidget(dspJanCount);
    rows->addLayout(top);
    rows->addLayout(second);
}
