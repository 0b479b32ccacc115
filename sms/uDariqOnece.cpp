/*
 * Runs the window that sends one message to one recipient. The constructor builds the widgets,
 * binds the SMS and MMS libraries and then restores the sender's details and the window position.
 * Editing the text or the picture path picks the kind again, and the kind decides which library
 * the send button goes through. Short text without a picture ends up on the SMS path even when
 * another kind is chosen. Balance and unit price come from one gateway query; the balance lives in
 * its display box, which the SMS path reads and lowers. Each send leaves its outcome in the status
 * bar.
 */
#include "sms/uDariqOnece.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "sms/FormSize.h"
#include "sms/GatewayWeb.h"
#include "sms/MessageEdit.h"
#include "sms/Recipients.h"
#include "common/widgets/WaitCursor.h"
#include "common/widgets/SelectOnEntry.h"
#include "sms/uNumIntEdit.h"
#include "sms/uPreView.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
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

// The constructor does not set this pointer; the destructor clears it.
TFrmDariqOnece *FrmDariqOnece = nullptr;

namespace {
// Reading and writing the settings share this ini section, so a new name here would leave the
// values already saved unread.
const QString kSingleSection = QStringLiteral("SMS");
const QString kNotice = QStringLiteral("알림");

// Judges the results of UserCashCheck and SMSUnitSend, where both codes count as success. The MMS
// library's result is not judged here: SendSingleMms accepts only 1.
bool accepted(int32_t code) { return code == 1 || code == 79; }
} // namespace

// buildLayout has to come first, because the lines after it write to the status panels, the send
// button and the edit boxes it creates.
TFrmDariqOnece::TFrmDariqOnece(QWidget *parent) : TSendForm(parent)
{
    setObjectName(QStringLiteral("FrmDariqOnece"));
    // Closing the window deletes it, so a pointer to it must not be used after the close. The
    // destructor resets the global one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    buildLayout();
    setWindowTitle(QStringLiteral("메세지 보내기 [") + GetVersionText() + QStringLiteral("]"));
    FsmsDllHandle = LoadSmsLibrary(this);
    FmmsDllHandle = LoadMmsLibrary(this);
    const bool both = FsmsDllHandle.loaded() && FmmsDllHandle.loaded();
    StatusPanels[0]->setText(both ? QStringLiteral("DLL OK") : QStringLiteral("DLL 실패"));
    // Sending needs both libraries, since the text and the picture decide late which one is
    // called. SendSingleSms and SendSingleMms call through the bindings without testing them and
    // rely on this button being off when either failed to load.
    btnSend->setEnabled(both);
    ReadFormSettings();
}

TFrmDariqOnece::~TFrmDariqOnece()
{
    // Compares first, so that destroying one window does not clear the pointer when it already
    // refers to another.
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
    // The parts hold 3, 4 and 4 characters, so 01023456789 is entered as 010, 2345 and 6789. The
    // recipient's boxes are split the same way.
    edtSenderTel1->setMaxLength(3);
    edtSenderTel1->setPlaceholderText(QStringLiteral("01x"));
    edtSenderTel2 = new QLineEdit(this);
    edtSenderTel3 = new QLineEdit(this);
    edtSenderTel2->setMaxLength(4);
    edtSenderTel3->setMaxLength(4);
    edtUserId = new QLineEdit(this);
    edtUserId->setPlaceholderText(QStringLiteral("다리크 아이디"));
    dspCurrent = new TNumIntEdit(this);
    // The box is also the only store of the balance: SendSingleSms reads the number back from it,
    // so the user must not be able to type into it.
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
    cbEmbedBr = new QCheckBox(QStringLiteral("프로그램 안에서 웹 페이지 열기"), this);
    root->addWidget(cbEmbedBr);

    auto *picture = new QHBoxLayout;
    // The path can be typed as well as chosen with the button, which is why the preview button and
    // SendSingleMms examine the file again.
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
    // A full part takes no more digits: a number typed replaces the one handed over.
    for (QLineEdit *e : {edtSenderTel1, edtSenderTel2, edtSenderTel3, edtCustTel1, edtCustTel2, edtCustTel3})
        selectWholeOnEntry(e);
    rg->addWidget(edtCustName, 0, 0, 1, 3);
    rg->addWidget(edtCustTel1, 1, 0);
    rg->addWidget(edtCustTel2, 1, 1);
    rg->addWidget(edtCustTel3, 1, 2);
    root->addWidget(recipient);

    auto *gubun = new QGroupBox(QStringLiteral("구분"), this);
    auto *gl = new QHBoxLayout(gubun);
    // The three buttons share one parent, so Qt keeps them exclusive and checking one unchecks the
    // others. setKind depends on this.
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
    // p is a reference to the array slot, so the slot is filled before the comparison with slot 2.
    // Only the third panel gets stretch 1; while the first two are made, slot 2 is still null and
    // they get 0.
    for (auto &p : StatusPanels) {
        p = new QLabel(StatusBar);
        StatusBar->addWidget(p, p == StatusPanels[2] ? 1 : 0);
    }
    StatusPanels[0]->setFixedWidth(50);
    StatusPanels[0]->setAlignment(Qt::AlignCenter);
    StatusPanels[1]->setText(QStringLiteral("결과"));
    // The outcome ("[01023456789] 전송 성공") takes what the other panels leave, on one line and
    // whole: the panel is as wide as a number's outcome from the start (showOutcome widens it
    // for a longer one).
    StatusPanels[2]->setMinimumWidth(
        qMax(100, StatusPanels[2]->fontMetrics().horizontalAdvance(QStringLiteral("[01023456789] 전송 성공")) + 4));
    StatusPanels[3]->setText(QStringLiteral("단가 L:50 M:200원"));
    root->addWidget(StatusBar);

    connect(edtMessage, &QPlainTextEdit::textChanged, this, &TFrmDariqOnece::edtMessageChange);
    connect(edtImgFile, &QLineEdit::textChanged, this, &TFrmDariqOnece::edtMessageChange);
    connect(btnSend, &QPushButton::clicked, this, &TFrmDariqOnece::btnSendClick);
    connect(btnQueryPay, &QPushButton::clicked, this, &TFrmDariqOnece::btnQueryPayClick);
    connect(btnImgFile, &QPushButton::clicked, this, &TFrmDariqOnece::btnImgFileClick);
    connect(btnPreView, &QPushButton::clicked, this, &TFrmDariqOnece::btnPreViewClick);
    // The charge and result buttons get their handlers there, not here. The URL member is handed
    // over by address, and lastUrl() returns it.
    GatewayWeb::connectButtons(this, {.charge = btnCharge, .result = BtnReport, .userId = edtUserId,
                                      .embedded = cbEmbedBr, .lastUrl = &URL});
    // The message and picture path boxes are left out, so Enter and the arrow keys keep their
    // usual meaning there. eventFilter treats a box it does not know by name as a phone box, so a
    // new text box added to this list would accept only digits and hyphens.
    for (QLineEdit *box : {edtCustName, edtUserName, edtUserId, edtSenderTel1, edtSenderTel2, edtSenderTel3,
                           edtCustTel1, edtCustTel2, edtCustTel3})
        box->installEventFilter(this);
    new BackgroundDrag(this); // the background moves the window
}

QString TFrmDariqOnece::kind() const
{
    return gubunMms->isChecked() ? QStringLiteral("MMS") : gubunLms->isChecked() ? QStringLiteral("LMS") : QStringLiteral("SMS");
}

void TFrmDariqOnece::setKind(SingleSend::Kind kind)
{
    (kind == SingleSend::Kind::Mms ? gubunMms : kind == SingleSend::Kind::Lms ? gubunLms : gubunSms)->setChecked(true);
}

// Runs on a change of the text or of the picture path. A kind chosen by hand therefore lasts only
// until the next edit of either one.
void TFrmDariqOnece::edtMessageChange()
{
    const int n = UpdateMessageCounter(edtMessage, dspLen);
    setKind(SingleSend::KindFor(n, !edtImgFile->text().isEmpty()));
}

// ------------------------------------------------------------------ sending

void TFrmDariqOnece::btnSendClick()
{
    WaitCursor wait;
    const SingleSend::Input in{edtMessage->toPlainText(), edtCustName->text(), edtCustTel1->text(),
                               edtCustTel2->text(), edtCustTel3->text(), edtUserId->text(),
                               edtUserName->text(), edtSenderTel1->text(), edtSenderTel2->text(),
                               edtSenderTel3->text()};
    // An empty string means the input passed. Otherwise one message is shown and nothing is sent.
    const QString error = SingleSend::FirstInputError(in);
    if (!error.isEmpty()) {
        Dlg::error(error, kNotice);
        return;
    }
    if (gubunSms->isChecked())
        SendSingleSms();
    else
        SendSingleMms();
}

bool TFrmDariqOnece::queryBalance()
{
    // The balance button stays usable without the library; it must not call into nothing.
    if (!FsmsDllHandle.loaded()) {
        ReportLibraryMissing();
        return false;
    }
    // The encoded bytes are kept in named arrays because constData() only points into them, and
    // they must outlive the library call.
    const QByteArray id = KorCodec::encode(edtUserId->text().trimmed());
    const QByteArray client = KorCodec::encode(GatewaySettings::clientCode());
    int32_t balance = 0, price = 0;
    const int32_t r = FsmsDllHandle.fn().UserCashCheck(id.constData(), client.constData(), 0, &balance, &price);
    if (!accepted(r)) {
        Dlg::error(SmsResultText(r), kNotice);
        return false;
    }
    // Both values are stored only after acceptance, so a refused query leaves the earlier balance
    // and price in place.
    dspCurrent->setValue(balance);
    FCallPrice = price;
    return true;
}

void TFrmDariqOnece::SendSingleSms()
{
    const QString message = edtMessage->toPlainText();
    if (Recipients::IsLms(Recipients::MessageBytes(message))) {
        Dlg::messageBox(QStringLiteral("메세지가 90바이트를 초과 하였습니다.\r\nMMS로 전송하세요."),
                        QStringLiteral("메세지 길이 오류"), Dlg::Ok, Dlg::Type::Warning);
        // The kind is switched but nothing is sent; the user presses send again. That send goes to
        // SendSingleMms, which returns to this method only for text that passes the length check
        // above, so the two cannot call each other endlessly.
        setKind(SingleSend::Kind::Lms);
        return;
    }
    // The gateway is asked only when the box shows 0, as in a new window, and that query also
    // fills FCallPrice. With a balance of 120 and a price of 50, two sends leave 70 and then 20,
    // and the third is refused below without a query. The balance button fetches a fresh figure.
    if (dspCurrent->Value() == 0 && !queryBalance())
        return;
    if (dspCurrent->Value() < FCallPrice) {
        Dlg::error(QStringLiteral("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"), kNotice);
        return;
    }
    const auto a = [](const QString &text) { return KorCodec::encode(text); };
    const QByteArray id = a(edtUserId->text().trimmed()), name = a(edtUserName->text().trimmed()),
                     client = a(GatewaySettings::clientCode()), system = a(QStringLiteral("펠람시스템")),
                     s1 = a(edtSenderTel1->text()), s2 = a(edtSenderTel2->text()), s3 = a(edtSenderTel3->text()),
                     recvName = a(edtCustName->text().trimmed()), r1 = a(edtCustTel1->text()),
                     r2 = a(edtCustTel2->text()), r3 = a(edtCustTel3->text()), text = a(message);
    const int32_t r = FsmsDllHandle.fn().SMSUnitSend(id.constData(), name.constData(), client.constData(),
                                                     system.constData(), s1.constData(), s2.constData(),
                                                     s3.constData(), recvName.constData(), r1.constData(),
                                                     r2.constData(), r3.constData(), text.constData(),
                                                     "00000000", "000000", 1);
    const QString who = QStringLiteral("[") + edtCustName->text().trimmed() + QStringLiteral("] ");
    if (accepted(r)) {
        // The new balance is worked out here rather than queried. A balance that drops to exactly
        // 0 makes the next SMS ask the gateway again.
        dspCurrent->setValue(dspCurrent->Value() - FCallPrice);
        showOutcome(who + QStringLiteral("성공"));
    } else {
        Dlg::error(SmsResultText(r), kNotice);
        showOutcome(who + QStringLiteral("실패"));
    }
}

void TFrmDariqOnece::showOutcome(const QString &text)
{
    QLabel *panel = StatusPanels[2];
    // The panel only grows. If it is 100 wide and a text needs 130, it becomes 134 and stays so
    // for shorter outcomes, so the status bar does not jump between sends.
    const int needed = panel->fontMetrics().horizontalAdvance(text) + 4;
    if (needed > panel->minimumWidth())
        panel->setMinimumWidth(needed);
    panel->setText(text);
}

void TFrmDariqOnece::SendSingleMms()
{
    const QString message = edtMessage->toPlainText();
    const QString picture = edtImgFile->text();
    // Without a picture, text short enough for an SMS goes the SMS way, with its balance check,
    // even if LMS or MMS is selected.
    if (!Recipients::IsLms(Recipients::MessageBytes(message)) && picture.isEmpty()) {
        SendSingleSms();
        return;
    }
    if (!picture.isEmpty()) {
        // The checks run from file size to format to picture dimensions, and the first failure
        // ends the send with its own message. An LMS without a picture skips them all.
        if (!SingleSend::ImageFileFits(picture)) {
            Dlg::messageBox(QStringLiteral("첨부한 이미지 파일이 없거나 파일크기가 20Kbte를 초과 하였습니다."),
                            QStringLiteral("파일 크기 오류"), Dlg::Ok, Dlg::Type::Warning);
            return;
        }
        // The picture loader's own failure, shown in words the user reads.
        if (!SingleSend::IsJpeg(picture)) {
            Dlg::error(QStringLiteral("첨부한 이미지 파일이 JPEG 형식이 아닙니다."), kNotice);
            return;
        }
        if (!SingleSend::ImageSizeFits(picture)) {
            Dlg::messageBox(QStringLiteral("첨부한 이미지 파일이 없거나 이미지 크기(176X144)가  초과 하였습니다."),
                            QStringLiteral("이미지 크기 오류"), Dlg::Ok, Dlg::Type::Warning);
            return;
        }
    }
    const QString recvPhone = edtCustTel1->text() + edtCustTel2->text() + edtCustTel3->text();
    const QString sendPhone = edtSenderTel1->text() + edtSenderTel2->text() + edtSenderTel3->text();
    const QString client = GatewaySettings::clientCode();
    const QString id = edtUserId->text(), recvName = edtCustName->text();
    // Gives the library a pointer into the string's own buffer, so each string passed must stay
    // alive and unchanged until the call returns.
    const auto w = [](const QString &text) { return reinterpret_cast<const char16_t *>(text.utf16()); };
    // Starts at a value other than 1, so a call that returns without filling it in is reported as
    // a failure.
    int32_t result = 0;
    const int32_t called = FmmsDllHandle.fn().MMSSend(u"00001", u"D", w(id), w(client), w(recvPhone),
                                                      w(sendPhone), w(recvName), w(message),
                                                      u"00000000000000", w(picture), 0, 0, &result);
    const QString who = QStringLiteral("[") + recvPhone + QStringLiteral("] ");
    // The return value tells whether the call itself worked, and result is what the gateway
    // library answered. It must be tested first, because result means nothing after a failed call.
    if (called == 0) {
        // A call that failed as a call is said, never passed over in silence.
        Dlg::error(QStringLiteral("호출 실패"), QStringLiteral("전송 함수 오류"));
        showOutcome(who + QStringLiteral("전송 실패"));
    } else if (result == 1) {
        showOutcome(who + QStringLiteral("전송 성공"));
    } else {
        Dlg::error(MmsResultText(result), kNotice);
        showOutcome(who + QStringLiteral("전송 실패"));
    }
}

void TFrmDariqOnece::btnQueryPayClick()
{
    // A balance query needs only the ID, so the full input check of a send is not used. The test
    // trims because queryBalance sends the trimmed ID, and blanks alone would go out as an empty
    // one.
    if (edtUserId->text().trimmed().isEmpty()) {
        Dlg::error(QStringLiteral("아이디를 입력하세요"), kNotice);
        edtUserId->setFocus();
        return;
    }
    WaitCursor wait;
    queryBalance();
}

// ------------------------------------------------------------------ picture

bool TFrmDariqOnece::showPreview(const QString &path)
{
    TFrmPreView preview(this);
    if (!preview.loadPicture(path)) {
        Dlg::error(QStringLiteral("첨부한 이미지 파일이 JPEG 형식이 아닙니다."), kNotice);
        return false;
    }
    return Dlg::execModal(&preview) == QDialog::Accepted;
}

void TFrmDariqOnece::btnImgFileClick()
{
    const QString path = Dlg::service().openFileName(QString(), QString(), QStringLiteral("JPEG (*.jpg *.jpeg)"));
    // The path box changes only after the preview is confirmed, so cancelling either dialog keeps
    // the picture attached before.
    if (path.isEmpty() || !showPreview(path))
        return;
    edtImgFile->setText(path);
    // Setting the path already updates the kind, but only if the text changed. This line covers
    // choosing the same file again after another kind was selected.
    setKind(SingleSend::Kind::Mms);
}

void TFrmDariqOnece::btnPreViewClick()
{
    const QString path = edtImgFile->text();
    // A path that names no existing file is passed over without a message.
    if (!path.isEmpty() && QFileInfo(path).isFile())
        showPreview(path);
}

// ------------------------------------------------------------------ keys and dragging

bool TFrmDariqOnece::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || event->type() != QEvent::KeyPress)
        return TSendForm::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool tel = box != edtCustName && box != edtUserName && box != edtUserId;
    switch (key->key()) {
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    // Keys without printable text, such as Left or Delete, pass through. In a phone box 5 and the
    // hyphen give false and are typed, while a letter gives true and is dropped.
    if (tel && !key->text().isEmpty() && key->text().at(0).isPrint()) {
        const QChar c = key->text().at(0);
        return !((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-'));
    }
    return false;
}

void TFrmDariqOnece::ReadFormSettings()
{
    IniFile ini(GatewaySettings::iniFileName());
    edtUserId->setText(ini.readString(kSingleSection, QStringLiteral("USERID")));
    edtUserName->setText(ini.readString(kSingleSection, QStringLiteral("SANGHO")));
    edtSenderTel1->setText(ini.readString(kSingleSection, QStringLiteral("PHONE1")));
    edtSenderTel2->setText(ini.readString(kSingleSection, QStringLiteral("PHONE2")));
    edtSenderTel3->setText(ini.readString(kSingleSection, QStringLiteral("PHONE3")));
    // WriteFormSettings uses m_place without a null check, so this method must have run before it;
    // the constructor sees to that. Without stored values the window goes to 100, 300.
    if (!m_place)
        m_place = new WindowPlace(this);
    m_place->place(QPoint(ini.readInteger(kSingleSection, QStringLiteral("LEFT"), 100),
                          ini.readInteger(kSingleSection, QStringLiteral("TOP"), 300)));
}

// Keeps the sender's details and the window position. The recipient, the message and the picture
// are not stored.
void TFrmDariqOnece::WriteFormSettings()
{
    IniFile ini = GatewaySettings::openIni();
    ini.writeString(kSingleSection, QStringLiteral("USERID"), edtUserId->text());
    ini.writeString(kSingleSection, QStringLiteral("SANGHO"), edtUserName->text());
    ini.writeString(kSingleSection, QStringLiteral("PHONE1"), edtSenderTel1->text());
    ini.writeString(kSingleSection, QStringLiteral("PHONE2"), edtSenderTel2->text());
    ini.writeString(kSingleSection, QStringLiteral("PHONE3"), edtSenderTel3->text());
    const QPoint at = m_place->toStore();
    ini.writeInteger(kSingleSection, QStringLiteral("LEFT"), at.x());
    ini.writeInteger(kSingleSection, QStringLiteral("TOP"), at.y());
}

void TFrmDariqOnece::saveState()
{
    WriteFormSettings();
}
