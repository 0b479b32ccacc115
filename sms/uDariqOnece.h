#pragma once
#include "sms/SendForm.h"
#include "sms/SingleSend.h"
#include "sms/dariqconst.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TNumIntEdit;
class WindowPlace;

// The window for one recipient handed over by the desk: the sender, the recipient, the message
// and an optional picture. An SMS goes through the SMS library, an LMS or an MMS with a JPEG
// picture through the MMS library; the window can send again after each send.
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
    QCheckBox *cbEmbedBr = nullptr;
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
    void btnSendClick();
    void btnQueryPayClick();
    void btnImgFileClick();
    void btnPreViewClick();
    // "SMS", "LMS" or "MMS" as the kind box shows it.
    QString kind() const;
    void setKind(SingleSend::Kind kind);
    QString lastUrl() const { return URL; }

protected:
    void saveState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void ReadFormSettings();
    void WriteFormSettings();
    void SendSingleSms();
    void SendSingleMms();
    // UserCashCheck into the balance box and the unit price; false (with the gateway's text
    // shown) when the gateway refused.
    bool queryBalance();
    // The last send's outcome in the status bar, whole on one line.
    void showOutcome(const QString &text);
    // Shows a picture in the preview; true when it ended with OK.
    bool showPreview(const QString &path);

    QString URL;
    qint32 FCallPrice = 0;

    SmsBinding FsmsDllHandle;
    MmsBinding FmmsDllHandle;
    WindowPlace *m_place = nullptr;
};

extern TFrmDariqOnece *FrmDariqOnece;
