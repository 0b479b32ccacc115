#pragma once
#include "sms/SendForm.h"
#include "sms/dariqconst.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TNumIntEdit;

// The window for one recipient handed over by the desk: the sender, the recipient, the message
// and an optional picture.
class TFrmDariqOnece : public TSendForm
{
    Q_OBJECT
public:
    explicit TFrmDariqOnece(QWidget *parent = nullptr);
    ~TFrmDariqOnece() override;


    QLineEdit *edtUserName = nullptr, *edtSenderTel1 = nullptr, *edtSenderTel2 = nullptr, *edtSenderTel3 = nullptr;
    QLineEdit *edtUserId = nullptr;
    TNumIntEdit *dspCurrent = nullptr;
    QPushButton *BtnReport = nullptr, *btnCharge = nullptr, *btnQueryPay = nullptr;
    QLineEdit *edtImgFile = nullptr;
    QPushButton *btnImgFile = nullptr, *btnPreView = nullptr;
    QLabel *dspLen = nullptr;
    QPlainTextEdit *edtMessage = nullptr;
    QLineEdit *edtCustName = nullptr, *edtCustTel1 = nullptr, *edtCustTel2 = nullptr, *edtCustTel3 = nullptr;
    QRadioButton *gubunSms = nullptr, *gubunLms = nullptr, *gubunMms = nullptr;
    QPushButton *btnSend = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanels[4] = {};

    void edtMessageChange();
    // "SMS", "LMS" or "MMS" as the kind box shows it.
    QString kind() const;

protected:
    void saveState() override;

private:
    void buildLayout();
    void ReadFormSettings();
    void WriteFormSettings();

    SmsBinding FsmsDllHandle;
    MmsBinding FmmsDllHandle;
};

extern TFrmDariqOnece *FrmDariqOnece;
