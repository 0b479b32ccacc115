// The group window's sending side: log-in, balance, and the SMS and LMS runs.
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorCodec.h"
#include "common/widgets/DateEdit.h"
#include "sms/GatewayLogin.h"
#include "sms/Recipients.h"
#include "common/widgets/WaitCursor.h"
#include "sms/uDariq.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/GroupWindowParts.h"
#include "sms/uNumIntEdit.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <string>

using namespace SendRun;

namespace {
const QString kRunNotice = QStringLiteral("알림");
const QString kFirmName = QStringLiteral("펠람시스템");
const QString kNoServer = QStringLiteral("서버에 연결 할 수 없습니다.");

// A text for the SMS library: the Korean code page, alive until the call has returned.
struct A
{
    QByteArray bytes;
    explicit A(const QString &s) : bytes(KorCodec::encode(s)) {}
    // The pointer leads into bytes, so it is good only while this object exists. Written inline as
    // a call argument the temporary lasts to the end of the whole call; a pointer kept in a
    // variable would dangle on the next line.
    operator const char *() const { return bytes.constData(); }
};

// A text for the MMS library: UTF-16.
struct W
{
    std::u16string text;
    explicit W(const QString &s) : text(s.toStdU16String()) {}
    operator const char16_t *() const { return text.c_str(); }
};

} // namespace

void TFrmDariq::connectSending()
{
    connect(d->logIn->logInButton(), &QPushButton::clicked, this, &TFrmDariq::btnLogInClick);
    connect(d->logIn->balanceButton(), &QPushButton::clicked, this, &TFrmDariq::btnJanpayClick);
    connect(d->message->sendButton(), &QPushButton::clicked, this, &TFrmDariq::btnSendClick);
    // The key handling in logInKeys depends on these filters: they let the window see a key press
    // before the box itself does.
    d->logIn->userIdBox()->installEventFilter(this);
    d->logIn->passwordBox()->installEventFilter(this);
}

// Up and Down move between the boxes, Enter goes on (from the password box: logs in).
bool TFrmDariq::logInKeys(QObject *watched, QEvent *event)
{
    // False passes the event on to the box, true swallows it. So the arrows and Enter stop here,
    // while ordinary typing goes through untouched.
    if ((watched != d->logIn->userIdBox() && watched != d->logIn->passwordBox()) || event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Up:
        focusPreviousChild();
        return true;
    case Qt::Key_Down:
        focusNextChild();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == d->logIn->passwordBox()) {
            // A successful log-in disables this button, so Enter in the password box cannot start
            // a second log-in behind it.
            if (d->logIn->logInButton()->isEnabled())
                btnLogInClick();
        } else {
            focusNextChild();
        }
        return true;
    default:
        return false;
    }
}

bool TFrmDariq::libraryMissing()
{
    if (FsmsDllHandle.loaded())
        return false;
    ReportLibraryMissing();
    return true;
}

// ------------------------------------------------------------------ log-in and balance

bool TFrmDariq::boxFilled(QLineEdit *box, const QString &message)
{
    // The text is not trimmed, so a box holding only blanks counts as filled.
    if (!box->text().isEmpty())
        return true;
    Dlg::error(message, kRunNotice);
    box->setFocus();
    return false;
}

// Refreshes fJanpay and fDanga from the gateway for the typed id. On failure it reports the code,
// returns false and leaves both fields with their earlier values.
bool TFrmDariq::queryBalance()
{
    const GatewayLogin::Balance b =
        GatewayLogin::CashCheck(FsmsDllHandle.fn(), d->logIn->userIdBox()->text(), GatewaySettings::clientCode());
    if (!b.ok()) {
        Dlg::error(SmsResultText(b.code), kRunNotice);
        return false;
    }
    fJanpay = b.balance;
    fDanga = b.unitPrice;
    return true;
}

void TFrmDariq::btnLogInClick()
{
    QLineEdit *id = d->logIn->userIdBox(), *password = d->logIn->passwordBox();
    // The chain stops at the first failure, so one message at most appears. The order matters: the
    // library must be loaded before queryBalance calls into it, and the password is used only once
    // the balance query has gone through.
    if (!boxFilled(id, QStringLiteral("아이디를 입력하세요")) || !boxFilled(password, QStringLiteral("비밀번호를 입력하세요"))
        || libraryMissing() || !queryBalance())
        return;
    const GatewayLogin::Account account = GatewayLogin::LogIn(FsmsDllHandle.fn(), id->text(), password->text());
    // Typed for this log-in only.
    password->clear();
    if (!account.ok()) {
        Dlg::error(SmsResultText(account.code), kRunNotice);
        return;
    }
    // These replace the figures queryBalance stored a moment ago.
    fJanpay = account.balance;
    fDanga = account.unitPrice;
    d->logIn->balanceBox()->setValue(fJanpay);
    // PossibleCount may give no number; the box then keeps the count it already shows.
    if (const auto n = PossibleCount(fJanpay, fDanga))
        d->logIn->countBox()->setValue(*n);
    d->message->senderNameBox()->setText(account.userName);
    d->message->senderTelBox(1)->setText(account.tel1);
    d->message->senderTelBox(2)->setText(account.tel2);
    d->message->senderTelBox(3)->setText(account.tel3);
    d->logIn->logInButton()->setEnabled(false);
    d->message->sendButton()->setEnabled(true);
    const QDateTime at = DefaultSendMoment(Clock::currentDateTime());
    d->message->dateBox()->setDate(at.date());
    d->message->timeBox()->setText(TimeBoxText(at));
}

void TFrmDariq::showPossibleCount(qint64 balance)
{
    // An LMS is counted at the fixed kLmsPrice, an SMS at the unit price the gateway reported for
    // this account.
    if (const auto n = PossibleCount(balance, isLms() ? kLmsPrice : fDanga))
        d->logIn->countBox()->setValue(*n);
}

// Besides serving the button, this is called directly by balanceCovers and finishRun. If the query
// fails, both boxes keep their old figures.
void TFrmDariq::btnJanpayClick()
{
    if (!boxFilled(d->logIn->userIdBox(), QStringLiteral("아이디를 입력하세요")) || libraryMissing() || !queryBalance())
        return;
    d->logIn->balanceBox()->setValue(fJanpay);
    showPossibleCount(fJanpay);
}

// ------------------------------------------------------------------ before a run

void TFrmDariq::btnSendClick()
{
    // A run advances from timer events, so the window still receives clicks while it is going on.
    // A non-null m_run is the mark that one is under way.
    if (m_run)
        return;
    // The reserved moment goes to the gateway as it stands: a text that is no date is said.
    TDateEdit *date = d->message->dateBox();
    const QDate sendDate = Dates::parse(date->text());
    if (!sendDate.isValid()) {
        Dlg::error(Dates::notADateMessage(date->text().trimmed()), kRunNotice);
        date->setFocus();
        date->selectAll();
        return;
    }
    // The parsed date is written back because beginRun takes date() from the box and not its text.
    date->setDate(sendDate);
    // So is a time half typed or past the day's end: the gateway would read other digits.
    QLineEdit *time = d->message->timeBox();
    if (!IsSendTime(time->text())) {
        Dlg::error(NotATimeMessage(time->displayText()), kRunNotice);
        time->setFocus();
        time->selectAll();
        return;
    }
    if (!isLms()) {
        RunSmsSend();
        return;
    }
    // The MMS library is loaded anew for each LMS attempt and must be ready before RunLmsSend
    // connects through it.
    FmmsDllHandle = LoadMmsLibrary(this);
    if (!FmmsDllHandle.loaded()) {
        ReportLibraryMissing();
        return;
    }
    RunLmsSend();
    // An LMS run frees the library when it ends; anything else has no more use for it.
    if (!m_run || !m_run->lms)
        FreeMmsLibrary(FmmsDllHandle);
}

// Turns the grid into recipients. An empty list means there is nothing to send, and both callers
// then stop before opening a connection.
QList<Recipient> TFrmDariq::fillSendTable(bool sms)
{
    QList<GridRow> rows;
    for (int r = 1; r < d->recipients->grid()->rowCount(); ++r) {
        GridRow g{r, d->recipients->isChecked(r), {}};
        // Column 1 goes over as an empty string, with the check state in a field of its own, so
        // the cell indexes still match the grid columns.
        for (int c = 0; c < d->recipients->grid()->columnCount(); ++c)
            g.cells << (c == 1 ? QString() : d->recipients->cell(r, c));
        rows << g;
    }
    const Fill fill = FillSendTable(rows, d->recipients->grid()->columnCount(), d->message->messageBox()->toPlainText(), sms);
    // The marks are written before the outcome is looked at, so the affected rows show their text,
    // and lose their check mark, even when the fill as a whole fails.
    for (const RowMark &m : fill.marks)
        setResult(m.row, m.text, true);
    if (!fill.ok()) {
        Dlg::error(fill.error, kRunNotice);
        return {};
    }
    return fill.recipients;
}

bool TFrmDariq::messageTyped(const QString &message)
{
    if (!message.trimmed().isEmpty())
        return true;
    Dlg::error(QStringLiteral("메세지를 입력하세요"), kRunNotice);
    return false;
}

bool TFrmDariq::balanceCovers(int n)
{
    // The count on screen is tried first, and the gateway is asked only when that falls short.
    // With 50 recipients and 30 shown, the balance is read again; if the box then says 50 or more,
    // the run may start.
    if (n <= d->logIn->countBox()->Value())
        return true;
    btnJanpayClick();
    if (n <= d->logIn->countBox()->Value())
        return true;
    Dlg::error(QStringLiteral("잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"), kRunNotice);
    return false;
}

void TFrmDariq::RunSmsSend()
{
    // This one ends with the function. The run outlives it, so beginRun sets a wait cursor of its
    // own.
    WaitCursor wait;
    const QString m = d->message->messageBox()->toPlainText();
    if (!messageTyped(m))
        return;
    // The length is measured in encoded bytes, not characters: a Hangul syllable takes two in the
    // Korean code page, so 46 of them make 92 and exceed the 90 named in the message. The kind is
    // switched, but the user has to press send again.
    if (Recipients::IsLms(KorCodec::byteLength(m))) {
        Dlg::error(QStringLiteral("메세지가 90바이트를 초과 하였습니다.\r\nLMS로 전송하세요."),
                   QStringLiteral("메세지 길이 오류"));
        setKind(true);
        return;
    }
    if (libraryMissing())
        return;
    // The table and the balance are settled before connecting, so no connection is held open while
    // their messages wait for an answer.
    const QList<Recipient> records = fillSendTable(true);
    if (records.isEmpty() || !balanceCovers(int(records.size())))
        return;
    int32_t socket = 0;
    const int32_t rc = FsmsDllHandle.fn().SMSConnect(&socket);
    FSocketId = socket;
    // SMSConnect reports success with 0, the opposite of MMSConnect in RunLmsSend.
    if (rc != 0) {
        Dlg::error(SmsResultText(rc), kRunNotice);
        d->message->sendButton()->setEnabled(false);
        return;
    }
    beginRun(false, records);
}

void TFrmDariq::RunLmsSend()
{
    WaitCursor wait;
    const QString m = d->message->messageBox()->toPlainText();
    if (!messageTyped(m))
        return;
    // A message short enough for an SMS is sent as one without asking. RunSmsSend never calls back
    // into this function, so the two cannot bounce a message between them.
    if (!Recipients::IsLms(KorCodec::byteLength(m))) {
        setKind(false);
        RunSmsSend();
        return;
    }
    const QList<Recipient> records = fillSendTable(false);
    if (records.isEmpty() || !balanceCovers(int(records.size())))
        return;
    int32_t socket = 0;
    const int32_t rc = FmmsDllHandle.fn().MMSConnect(&socket);
    FSocketId = socket;
    // Here 0 is the failure; SMSConnect uses 0 for success.
    if (rc == 0) {
        Dlg::error(kNoServer, QStringLiteral("서버 연결 오류"));
        return;
    }
    beginRun(true, records);
}

// ------------------------------------------------------------------ the run

void TFrmDariq::beginRun(bool lms, const QList<Recipient> &records)
{
    // Expects an open connection in FSocketId and at least one record. The box contents are copied
    // into the run, so every step sends the same sender and moment even if the boxes are edited
    // meanwhile.
    m_run = std::make_unique<Run>();
    Run &r = *m_run;
    r.lms = lms;
    r.records = records;
    r.counters = Counters(int(records.size()));
    r.userId = d->logIn->userIdBox()->text();
    r.senderName = d->message->senderNameBox()->text();
    r.tel1 = d->message->senderTelBox(1)->text();
    r.tel2 = d->message->senderTelBox(2)->text();
    r.tel3 = d->message->senderTelBox(3)->text();
    r.date = DateArg(d->message->dateBox()->date());
    r.time = TimeArg(d->message->timeBox()->text());
    r.dateTime = DateTimeArg(d->message->dateBox()->date(), d->message->timeBox()->text());
    d->message->sendButton()->setEnabled(false);
    showTotal(int(records.size()));
    d->message->sentLabel()->setText(QStringLiteral("0"));
    d->recipients->progressBar()->setMaximum(int(records.size()));
    d->recipients->progressBar()->setValue(0);
    // Paired with the single restoreOverrideCursor in endRun; an unmatched call would leave the
    // wait cursor on the application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lockForRun(true);
    setSendRunning(true);
    // The first step waits for the event loop, so btnSendClick returns first and finds m_run set
    // when it decides about the library.
    scheduleStep();
}

void TFrmDariq::lockForRun(bool on)
{
    // The run writes its results into the grid rows it read, so the rows must stay put, and the
    // kind and the id stay as the run found them.
    const GroupRecipients *list = d->recipients;
    const QList<QWidget *> locked{list->addButton(), list->deleteButton(), list->excelButton(), list->textButton(),
                                  d->message->smsButton(), d->message->lmsButton(), d->logIn->balanceButton(),
                                  d->tabs->savedGrid()};
    for (QWidget *w : locked)
        w->setEnabled(!on);
    // Disabling the buttons does not touch the menu's actions, so they are switched one by one.
    for (QAction *a : list->menu()->actions())
        a->setEnabled(!on);
    // Read-only rather than disabled: the text stays legible and can still be selected.
    d->message->messageBox()->setReadOnly(on);
    d->logIn->userIdBox()->setReadOnly(on);
}

void TFrmDariq::scheduleStep(int delayMs)
{
    // Bound to the window: a step never runs after it has gone.
    QTimer::singleShot(delayMs, this, &TFrmDariq::runStep);
}

// Does one unit of work per timer event: reopen the connection, finish, or send to one recipient.
// A step that goes on schedules exactly one successor and one that ends the run schedules none, so
// steps never overlap.
void TFrmDariq::runStep()
{
    // A timer may still fire after stopRunForClose has ended the run between two steps.
    if (!m_run)
        return;
    // A message box inside a step runs its own event loop, so the user can close the window while
    // the step is on the stack. The flag makes stopRunForClose leave the Run alone, because the
    // step still holds references into it.
    m_run->inStep = true;
    // Comes before the position test: pos still points at the failed recipient until reconnect
    // moves it on.
    if (m_run->reconnectNext)
        reconnect();
    else if (m_run->pos >= m_run->records.size())
        finishRun(m_run->completed ? End::Completed : End::BrokenOff);
    else if (m_run->lms)
        lmsStep();
    else
        smsStep();
    // The step may have finished the run and destroyed it, so m_run is tested again before it is
    // touched.
    if (m_run) {
        m_run->inStep = false;
        if (m_run->stopRequested) {
            closeConnection(true);
            endRun();
        }
    }
    if (!m_run && m_closeAfterRun) {
        m_closeAfterRun = false;
        // Carries out the close that closeEvent put off. It is queued so that this function has
        // returned before the window goes.
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// Writes into the last column. A false uncheck leaves the check mark as it is; it does not set
// one.
void TFrmDariq::setResult(int num, const QString &text, bool uncheck)
{
    if (num < 1 || num >= d->recipients->grid()->rowCount())
        return;
    d->recipients->setCell(num, d->recipients->grid()->columnCount() - 1, text);
    if (uncheck)
        d->recipients->setChecked(num, false);
}

// The label, the bar and the row all describe the recipient just sent, so they are filled before
// pos and the counters move on.
void TFrmDariq::recipientSent()
{
    Run &r = *m_run;
    d->message->sentLabel()->setText(QString::number(r.counters.current()));
    d->recipients->progressBar()->setValue(r.counters.i);
    setResult(r.records.at(r.pos).num, kSent, true);
    ++r.pos;
    r.counters.sent();
    scheduleStep();
}

bool TFrmDariq::askToGoOn(const QString &resultText)
{
    // Any answer other than Yes ends the run.
    return Dlg::messageBox(ContinueQuestion(resultText), kRunNotice, Dlg::Yes | Dlg::No, Dlg::Type::Error) == Dlg::mrYes;
}

void TFrmDariq::breakOff()
{
    m_run->completed = false;
    finishRun(End::BrokenOff);
}

void TFrmDariq::failAndBreakOff(int num, const QString &text, const QString &caption)
{
    Dlg::error(text, caption);
    // The row's check mark is left alone here, whereas a sent row loses its mark.
    setResult(num, kFailed, false);
    breakOff();
}

// For the cases where no connection is left to close, because closing or reopening it has just
// failed. End::AtOnce makes finishRun skip the close, the balance query and the closing message.
void TFrmDariq::endAtOnce(const QString &text, const QString &caption)
{
    Dlg::error(text, caption);
    finishRun(End::AtOnce);
}

void TFrmDariq::reopenAfterPause()
{
    m_run->connected = false;
    m_run->reconnectNext = true;
    // Waiting on the timer keeps the window responsive. If it is closed during the pause,
    // connected is already false and closeConnection has nothing to do.
    scheduleStep(kReconnectPauseMs);
}

void TFrmDariq::smsStep()
{
    // r and rec refer into m_run, which breakOff, endAtOnce and failAndBreakOff destroy by way of
    // endRun. That is why each of those calls is returned from at once.
    Run &r = *m_run;
    const Recipient &rec = r.records.at(r.pos);
    const Counters &c = r.counters;
    int32_t out1 = 0, out2 = 0;
    const int32_t code = FsmsDllHandle.fn().SMSSend(
        FSocketId, c.C, c.s, c.i, A(r.userId), A(r.senderName), A(GatewaySettings::clientCode()), A(kFirmName),
        A(rec.hp1), A(rec.hp2), A(rec.hp3), A(rec.name), A(r.tel1), A(r.tel2), A(r.tel3), A(rec.message), A(r.date),
        A(r.time), &out1, &out2);
    switch (SmsOutcome(code)) {
    case Outcome::Sent:
        recipientSent();
        return;
    // One refused recipient need not end the run: the row is marked, the user asked, the
    // connection closed, and a fresh one opened after a pause. On No, breakOff closes the
    // connection instead.
    case Outcome::RecipientFailed: {
        setResult(rec.num, FailedCellText(code), true);
        if (!askToGoOn(SmsResultText(code)))
            return breakOff();
        const int32_t rc = FsmsDllHandle.fn().SMSClose(FSocketId);
        // Cleared whatever SMSClose returned, so that the same socket is not closed a second time.
        r.connected = false;
        if (rc != 0)
            return endAtOnce(SmsResultText(rc), kRunNotice);
        return reopenAfterPause();
    }
    case Outcome::Stop:
        return failAndBreakOff(rec.num, SmsResultText(code), QStringLiteral("진행 중단"));
    }
}

void TFrmDariq::lmsStep()
{
    Run &r = *m_run;
    const Recipient &rec = r.records.at(r.pos);
    const Counters &c = r.counters;
    const LmsFlags flags = FlagsFor(c.C, c.s);
    int32_t result = 0;
    // Success has two levels: the return value says whether the call worked at all, and result
    // carries the gateway's answer, read only after that. The running number is padded to six
    // digits, so 7 becomes 000007.
    const int32_t call = FmmsDllHandle.fn().MMSSendDongbo(
        FSocketId, flags.first, flags.last, W(QStringLiteral("%1").arg(c.i, 6, 10, QLatin1Char('0'))),
        W(QStringLiteral("D")), W(r.userId), W(GatewaySettings::clientCode()), W(rec.phone), W(r.tel1 + r.tel2 + r.tel3),
        W(rec.name), W(rec.message), W(r.dateTime), 0, 0, 0, &result);
    // A failed call still closes the connection and ends as a stopped run.
    if (call == 0)
        return failAndBreakOff(rec.num, QStringLiteral("호출 실패"), QStringLiteral("전송 함수 오류"));
    switch (MmsOutcome(result)) {
    case Outcome::Sent:
        recipientSent();
        return;
    case Outcome::RecipientFailed: {
        setResult(rec.num, FailedCellText(result), true);
        if (!askToGoOn(MmsResultText(result)))
            return failAndBreakOff(rec.num, MmsResultText(result), QStringLiteral("진행 중단"));
        int32_t closed = 0;
        const int32_t rc = FmmsDllHandle.fn().MMSClose(FSocketId, &closed);
        r.connected = false;
        // The senses are opposite: 0 from the call is a failure, while 0 in closed is success.
        if (rc == 0)
            return endAtOnce(QStringLiteral("소켓 해제  호출 실패"), QStringLiteral("소켓 오류"));
        if (closed != 0)
            return endAtOnce(MmsResultText(closed), QStringLiteral("소켓 해제 오류"));
        return reopenAfterPause();
    }
    case Outcome::Stop:
        return failAndBreakOff(rec.num, MmsResultText(result), QStringLiteral("전송 실패"));
    }
}

// After the pause: the connection is opened again for the recipients after the failed one.
void TFrmDariq::reconnect()
{
    Run &r = *m_run;
    r.reconnectNext = false;
    int32_t socket = 0;
    if (r.lms) {
        const bool opened = FmmsDllHandle.fn().MMSConnect(&socket) != 0;
        FSocketId = socket;
        if (!opened)
            return endAtOnce(kNoServer, QStringLiteral("서버 연결 오류"));
    } else {
        const int32_t rc = FsmsDllHandle.fn().SMSConnect(&socket);
        FSocketId = socket;
        if (rc != 0)
            return endAtOnce(SmsResultText(rc), kRunNotice);
    }
    r.connected = true;
    // Moves past the failed recipient only once the connection is open, so that one is not tried
    // again. With five records and a failure at pos 4, pos becomes 5 and the next step finishes
    // the run.
    ++r.pos;
    r.counters.reconnected();
    scheduleStep();
}

// Does nothing without a run or an open connection, so any ending path may call it. The quiet
// form, used when the window is closing, makes the same call but shows no message.
void TFrmDariq::closeConnection(bool quietly)
{
    if (!m_run || !m_run->connected)
        return;
    // Cleared before the library call and its message box, so a second call arriving meanwhile
    // finds nothing to close.
    m_run->connected = false;
    if (!m_run->lms) {
        const int32_t rc = FsmsDllHandle.fn().SMSClose(FSocketId);
        if (rc != 0 && !quietly)
            Dlg::error(SmsResultText(rc), kRunNotice);
        return;
    }
    int32_t result = 0;
    const int32_t call = FmmsDllHandle.fn().MMSClose(FSocketId, &result);
    if (quietly)
        return;
    if (call == 0)
        Dlg::error(QStringLiteral("연결 해제  호출 실패"), QStringLiteral("소켓 오류"));
    else if (result != 0)
        Dlg::error(MmsResultText(result), QStringLiteral("소켓 해제 오류"));
}

void TFrmDariq::finishRun(End end)
{
    if (end != End::AtOnce) {
        closeConnection(false);
        // The balance is read again after every run that reached the gateway's end of it.
        const bool stoppedSms = end == End::BrokenOff && !m_run->lms;
        if (!stoppedSms)
            btnJanpayClick();
        if (end == End::Completed)
            Dlg::messageBox(EndText(end), EndCaption(end), Dlg::Ok, Dlg::Type::Information);
        else
            Dlg::error(EndText(end), EndCaption(end));
        if (stoppedSms)
            btnJanpayClick();
    }
    // Must be last, since the lines above still read m_run.
    endRun();
}

void TFrmDariq::endRun()
{
    QApplication::restoreOverrideCursor();
    lockForRun(false);
    m_run.reset();
    // The callers have dealt with the connection by now; an LMS one has to be closed through this
    // very library.
    FreeMmsLibrary(FmmsDllHandle);
    // Last: this lets waiting channel messages through, which may replace this window.
    setSendRunning(false);
}

// Between steps the run ends here and now. Inside a step it is only asked to stop, and m_run stays
// set, which is how closeEvent tells the two cases apart.
void TFrmDariq::stopRunForClose()
{
    if (!m_run)
        return;
    if (m_run->inStep) {
        m_run->stopRequested = true;
        return;
    }
    closeConnection(true);
    endRun();
}

void TFrmDariq::closeEvent(QCloseEvent *event)
{
    // A load under way stops at its next step; the window closes once it has let go.
    if (m_loading) {
        m_loadStop = true;
        m_closeAfterLoad = true;
        event->ignore();
        return;
    }
    stopRunForClose();
    // Still set only when a step is on the stack, for instance behind its question box. runStep
    // ends the run once that step returns and then closes the window again.
    if (m_run) {
        m_closeAfterRun = true;
        event->ignore();
        return;
    }
    TSendForm::closeEvent(event);
}
