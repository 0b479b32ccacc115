/*
 * Receives hand-off messages on the SMS program's channel and shows the send window that fits each
 * of them. The channel callbacks only wrap a message in a function and queue it with post();
 * runPending() works through the queue in arrival order and stops while the open window reports a
 * running send. handleList() and handleOne() drop the window of the other kind, then create or
 * reuse their own and fill it. adopt() ties a new window back in, so that the end of a send
 * restarts the queue and a close by the user asks the program to quit.
 */
#include "sms/uBrisquel.h"
#include "common/CommonUtils.h"
#include "common/CustList.h"
#include "common/Dialogs.h"
#include "common/StringUtils.h"
#include "common/ssSimpleIPC.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

QStringList SplitMessageFields(const QString &text) { return text.split(QLatin1Char(';')); }

TFrmBrisquel::TFrmBrisquel(const QStringList &args, QObject *parent) : QObject(parent)
{
    if (!args.isEmpty())
        m_appParam = args.first();
    // If the channel cannot be opened, the program tells the user and runs on with a null
    // ssVeskIPC, receiving nothing.
    try {
        ssVeskIPC = new TssSimpleIPC(this);
        ssVeskIPC->setIPCName(QStringLiteral("Brisquel"));
        ssVeskIPC->setOnTextMsgRecieved([this](TssSimpleIPC *, const QString &t) { ssVeskIPCTextMsgRecieved(t); });
        ssVeskIPC->setOnBinMsgRecieved(
            [this](TssSimpleIPC *, const void *buf, qint32 size) { ssVeskIPCBinMsgRecieved(buf, size); });
    } catch (const EssSimpleIPC &) {
        delete ssVeskIPC;
        ssVeskIPC = nullptr;
        Dlg::error(QStringLiteral("반토렐과 연결할 통로를 열 수 없습니다.\r\n반토렐에서 보내는 명단을 받을 수 없습니다."),
                   QStringLiteral("알림"));
    }
}

TFrmBrisquel::~TFrmBrisquel()
{
    // The windows are created without a parent, so they are freed by hand. One that has closed
    // itself has cleared its QPointer, and deleting null does nothing.
    delete m_group.data();
    delete m_single.data();
}

TFrmDariq *TFrmBrisquel::groupForm() const { return m_group.data(); }
TFrmDariqOnece *TFrmBrisquel::singleForm() const { return m_single.data(); }

void TFrmBrisquel::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    if (m_appParam == QLatin1String("0")) {
        TFrmDariq *f = ensureGroupForm();
        f->show();
    }
}

void TFrmBrisquel::BringAppToFront()
{
    for (QWidget *w : {static_cast<QWidget *>(m_group.data()), static_cast<QWidget *>(m_single.data())}) {
        if (!w || !w->isVisible())
            continue;
        // Clearing just this flag brings a maximized window back maximized.
        if (w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
        w->raise();
        w->activateWindow();
    }
}

TSendForm *TFrmBrisquel::openForm() const
{
    if (m_group)
        return m_group.data();
    return m_single.data();
}

void TFrmBrisquel::adopt(TSendForm *form)
{
    connect(form, &TSendForm::closedByUser, this, &TFrmBrisquel::quitRequested);
    // The empty function adds nothing to the queue but schedules a run. Held messages are thus
    // taken up on a later turn, not inside a signal of the window they may delete.
    connect(form, &TSendForm::sendFinished, this, [this] { post({}); });
}

TFrmDariq *TFrmBrisquel::ensureGroupForm()
{
    // The QPointer turns null when the window is deleted, so the next call builds a fresh one.
    if (!m_group) {
        m_group = new TFrmDariq;
        FrmDariq = m_group.data();
        adopt(m_group.data());
    }
    return m_group.data();
}

TFrmDariqOnece *TFrmBrisquel::ensureSingleForm()
{
    if (!m_single) {
        m_single = new TFrmDariqOnece;
        FrmDariqOnece = m_single.data();
        adopt(m_single.data());
    }
    return m_single.data();
}

void TFrmBrisquel::post(std::function<void()> work)
{
    if (work)
        m_pending.push_back(std::move(work));
    if (m_scheduled)
        return;
    // Several posts before the timer fires share one run; the queue keeps their order.
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        runPending();
    });
}

void TFrmBrisquel::runPending()
{
    while (!m_pending.empty()) {
        // Asked again in each round, since the work just done may have replaced the window.
        const TSendForm *f = openForm();
        if (f && f->sendRunning())
            return; // picked up again when the run reports it has finished
        auto work = std::move(m_pending.front());
        // Taken off before it runs: the work may show a box or process events and so re-enter
        // runPending(), which must not find the same entry again.
        m_pending.pop_front();
        work();
    }
}

void TFrmBrisquel::ssVeskIPCBinMsgRecieved(const void *, qint32 MsgSize)
{
    // Only the size counts: the list itself travels in the file.
    const bool announced = MsgSize > 0;
    post([this, announced] { handleList(announced); });
}

void TFrmBrisquel::ssVeskIPCTextMsgRecieved(const QString &MsgBuf)
{
    post([this, MsgBuf] { handleOne(MsgBuf); });
}

void TFrmBrisquel::handleList(bool announced)
{
    if (m_single) {
        m_single->keepState();
        // Deleted rather than closed, because closing a send window ends the program.
        delete m_single.data();
    }
    BringAppToFront();
    TFrmDariq *form = ensureGroupForm();
    const QString listFile = CustList::defaultPath();
    // An empty announcement or a missing file still shows the group window with what it holds. A
    // load that fails or is stopped returns here, before the window is shown.
    if (announced && QFile::exists(listFile) && !form->LoadCustListFile(listFile))
        return;
    form->show();
    BringAppToFront();
}

void TFrmBrisquel::handleOne(const QString &text)
{
    if (m_group) {
        m_group->keepState();
        delete m_group.data();
    }
    BringAppToFront();
    TFrmDariqOnece *f = ensureSingleForm();
    const QStringList fields = SplitMessageFields(text);
    auto fillTel = [](const QString &tel, QLineEdit *a, QLineEdit *b, QLineEdit *c) {
        QString area, middle, last;
        SplitTel(tel, area, middle, last);
        a->setText(area);
        b->setText(middle);
        c->setText(last);
    };
    // "Kim;010-1234-5678" gives two fields, name and number; with four, the last two fill the
    // sender. An empty second field clears the number boxes. With another count nothing is filled,
    // yet the window is shown.
    if (fields.size() == 2 || fields.size() == 4) {
        f->edtCustName->setText(fields.at(0));
        if (!fields.at(1).isEmpty()) {
            fillTel(fields.at(1), f->edtCustTel1, f->edtCustTel2, f->edtCustTel3);
        } else {
            f->edtCustTel1->clear();
            f->edtCustTel2->clear();
            f->edtCustTel3->clear();
        }
    }
    if (fields.size() == 4) {
        // The picture is expected in the program's own temporary folder, never a shared one.
        f->edtImgFile->setText(GetTempFolder() + QStringLiteral("veskbarcode.jpg"));
        f->btnImgFile->setEnabled(false);
        // An empty sender number leaves the sender boxes as they are, unlike the recipient's,
        // which are cleared.
        if (!fields.at(3).isEmpty())
            fillTel(fields.at(3), f->edtSenderTel1, f->edtSenderTel2, f->edtSenderTel3);
        f->edtUserName->setText(fields.at(2));
        // These three lines go below whatever the box already holds.
        f->edtMessage->appendPlainText(f->edtCustName->text() + QStringLiteral("님의 고객번호 입니다."));
        f->edtMessage->appendPlainText(fields.at(2));
        f->edtMessage->appendPlainText(fields.at(3));
    }
    f->show();
    BringAppToFront();
}
