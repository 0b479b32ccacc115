#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class TNumIntEdit;

// The group window's top rows: the gateway log-in with its buttons and 닫기, then the web pages
// and the balance. The window wires the buttons.
class GroupLogInBar : public QWidget
{
    Q_OBJECT
public:
    explicit GroupLogInBar(QWidget *parent);

    QLineEdit *userIdBox() const { return edtUserId; }
    QLineEdit *passwordBox() const { return edtpassword; }
    QPushButton *logInButton() const { return btnLogIn; }
    QPushButton *balanceButton() const { return btnJanpay; }   // 잔액 조회
    QPushButton *joinButton() const { return btnReg; }         // 신규가입
    QPushButton *closeButton() const { return btnQuit; }
    QPushButton *chargeButton() const { return btnCharge; }    // 요금충전
    QPushButton *reportButton() const { return BtnReport; }    // 전송결과
    QPushButton *reservationButton() const { return btnYeyak; } // 예약/기타
    TNumIntEdit *balanceBox() const { return dspTotalJanpay; }  // 현재잔액
    TNumIntEdit *countBox() const { return dspJanCount; }       // 가능건수

private:
    QLineEdit *edtUserId, *edtpassword;
    QPushButton *btnLogIn, *btnCharge, *BtnReport, *btnYeyak, *btnQuit, *btnJanpay, *btnReg;
    TNumIntEdit *dspTotalJanpay, *dspJanCount;
};
