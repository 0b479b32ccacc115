#include "sms/uDariqOnece.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include "sms/MessageEdit.h"
#include "sms/Recipients.h"
#include "sms/uNumIntEdit.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

TFrmDariqOnece *FrmDariqOnece = nullptr;

namespace {
const QString kSection = QStringLiteral("SMS");
}

TFrmDariqOnece::TFrmDariqOnece(QWidget *parent) : TSendForm(parent)
{
    setObjectName(QStringLiteral("FrmDariqOnece"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    buildLayout();
    setWindowTitle(QStringLiteral("메세지 보내기 [") + GetVersionText() + QStringLiteral("]"));
    FsmsDllHandle = LoadSmsLibrary(this);
    FmmsDllHandle = LoadMmsLibrary(this);
    const bool both = FsmsDllHandle.loaded() && FmmsDllHandle.loaded();
    StatusPanels[0]->setText(both ? QStringLiteral("DLL OK") : QStringLiteral("DLL 실패"));
    btnSend->setEnabled(both);
    ReadFormSettings();
}

TFrmDariqOnece::~TFrmDariqOnece()
{
    if (FrmDariqOnece == this)
        FrmDariqOnece = nullptr;
}

void TFrmDariqOnece::buildLayout()
{
    resize(298, 668);
    auto *root = new QVBoxLayout(this);
    auto *sender = new QGroupBox(QStringLiteral("보내는 사람"), this);
    auto *sg = new QGridLayout(sender);
    edtUserName = new QLineEdit(this);
    edtUserName->setPlaceholderText(QStringLiteral("보내는 사람 성명"));
    edtSenderTel1 = new QLineEdit(this);
    edtSenderTel1->setMaxLength(3);
    edtSenderTel1->setPlaceholderText(QStringLiteral("01x"));
    edtSenderTel2 = new QLineEdit(this);
    edtSenderTel3 = new QLineEdit(this);
    edtSenderTel2->setMaxLength(4);
    edtSenderTel3->setMaxLength(4);
    edtUserId = new QLineEdit(this);
    edtUserId->setPlaceholderText(QStringLiteral("다리크 아이디"));
    dspCurrent = new TNumIntEdit(this);
    dspCurrent->setReadOnly(true);
    sg->addWidget(edtUserName, 0, 0, 1, 3);
    sg->addWidget(edtSenderTel1, 1, 0);
    sg->addWidget(edtSenderTel2, 1, 1);
    sg->addWidget(edtSenderTel3, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("아이디"), this), 2, 0);
    sg->addWidget(edtUserId, 2, 1, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("잔액"), this), 3, 0);
    sg->addWidget(dspCurrent, 3, 1, 1, 2);
    root->addWidget(sender);

    auto *buttons = new QHBoxLayout;
    BtnReport = new QPushButton(QStringLiteral("결과"), this);
    btnCharge = new QPushButton(QStringLiteral("충전"), this);
    btnQueryPay = new QPushButton(QStringLiteral("잔액"), this);
    buttons->addWidget(BtnReport);
    buttons->addWidget(btnCharge);
    buttons->addWidget(btnQueryPay);
    root->addLayout(buttons);

    auto *picture = new QHBoxLayout;
    edtImgFile = new QLineEdit(this);
    edtImgFile->setPlaceholderText(QStringLiteral("이미지 선택"));
    btnImgFile = new QPushButton(QStringLiteral("첨부"), this);
    btnPreView = new QPushButton(QStringLiteral("미리보기"), this);
    btnPreView->setToolTip(QStringLiteral("첨부 이미지 미리보기"));
    picture->addWidget(edtImgFile, 1);
    picture->addWidget(btnImgFile);
    picture->addWidget(btnPreView);
    root->addLayout(picture);

    dspLen = new QLabel(QStringLiteral("0/1000"), this);
    edtMessage = new QPlainTextEdit(this);
    root->addWidget(dspLen);
    root->addWidget(edtMessage, 1);

    auto *recipient = new QGroupBox(QStringLiteral("받는 사람"), this);
    auto *rg = new QGridLayout(recipient);
    edtCustName = new QLineEdit(this);
    edtCustName->setPlaceholderText(QStringLiteral("받는사람 성명"));
    edtCustTel1 = new QLineEdit(this);
    edtCustTel1->setMaxLength(3);
    edtCustTel1->setPlaceholderText(QStringLiteral("01x"));
    edtCustTel2 = new QLineEdit(this);
    edtCustTel3 = new QLineEdit(this);
    edtCustTel2->setMaxLength(4);
    edtCustTel3->setMaxLength(4);
    edtCustTel2->setPlaceholderText(QStringLiteral("1234"));
    edtCustTel3->setPlaceholderText(QStringLiteral("5678"));
    rg->addWidget(edtCustName, 0, 0, 1, 3);
    rg->addWidget(edtCustTel1, 1, 0);
    rg->addWidget(edtCustTel2, 1, 1);
    rg->addWidget(edtCustTel3, 1, 2);
    root->addWidget(recipient);

    auto *gubun = new QGroupBox(QStringLiteral("구분"), this);
    auto *gl = new QHBoxLayout(gubun);
    gubunSms = new QRadioButton(QStringLiteral("SMS"), gubun);
    gubunLms = new QRadioButton(QStringLiteral("LMS"), gubun);
    gubunMms = new QRadioButton(QStringLiteral("MMS"), gubun);
    gubunSms->setChecked(true);
    gl->addWidget(gubunSms);
    gl->addWidget(gubunLms);
    gl->addWidget(gubunMms);
    root->addWidget(gubun);
    btnSend = new QPushButton(QStringLiteral("전송"), this);
    root->addWidget(btnSend);

    StatusBar = new QStatusBar(this);
    for (auto &p : StatusPanels) {
        p = new QLabel(StatusBar);
        StatusBar->addWidget(p);
    }
    StatusPanels[0]->setFixedWidth(50);
    StatusPanels[0]->setAlignment(Qt::AlignCenter);
    StatusPanels[1]->setText(QStringLiteral("결과"));
    StatusPanels[2]->setFixedWidth(100);
    StatusPanels[3]->setText(QStringLiteral("단가 L:50 M:200원"));
    root->addWidget(StatusBar);

    connect(edtMessage, &QPlainTextEdit::textChanged, this, &TFrmDariqOnece::edtMessageChange);
    connect(edtImgFile, &QLineEdit::textChanged, this, &TFrmDariqOnece::edtMessageChange);
}

QString TFrmDariqOnece::kind() const
{
    return gubunMms->isChecked() ? QStringLiteral("MMS") : gubunLms->isChecked() ? QStringLiteral("LMS") : QStringLiteral("SMS");
}

void TFrmDariqOnece::edtMessageChange()
{
    const int n = UpdateMessageCounter(edtMessage, dspLen);
    const bool picture = !edtImgFile->text().isEmpty();
    if (Recipients::IsLms(n) || picture)
        (picture ? gubunMms : gubunLms)->setChecked(true);
    else
        gubunSms->setChecked(true);
}

void TFrmDariqOnece::ReadFormSettings()
{
    IniFile ini(GatewaySettings::iniFileName());
    edtUserId->setText(ini.readString(kSection, QStringLiteral("USERID")));
    edtUserName->setText(ini.readString(kSection, QStringLiteral("SANGHO")));
    edtSenderTel1->setText(ini.readString(kSection, QStringLiteral("PHONE1")));
    edtSenderTel2->setText(ini.readString(kSection, QStringLiteral("PHONE2")));
    edtSenderTel3->setText(ini.readString(kSection, QStringLiteral("PHONE3")));
    move(ini.readInteger(kSection, QStringLiteral("LEFT"), 100), ini.readInteger(kSection, QStringLiteral("TOP"), 300));
}

void TFrmDariqOnece::WriteFormSettings()
{
    IniFile ini = GatewaySettings::openIni();
    ini.writeString(kSection, QStringLiteral("USERID"), edtUserId->text());
    ini.writeString(kSection, QStringLiteral("SANGHO"), edtUserName->text());
    ini.writeString(kSection, QStringLiteral("PHONE1"), edtSenderTel1->text());
    ini.writeString(kSection, QStringLiteral("PHONE2"), edtSenderTel2->text());
    ini.writeString(kSection, QStringLiteral("PHONE3"), edtSenderTel3->text());
    ini.writeInteger(kSection, QStringLiteral("LEFT"), x());
    ini.writeInteger(kSection, QStringLiteral("TOP"), y());
}

void TFrmDariqOnece::saveState()
{
    WriteFormSettings();
}
