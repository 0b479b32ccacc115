/*
 * Hands one recipient or a whole recipient list from the desk to the SMS program over a message
 * channel. The public send methods prepare the payload, as joined text or as a saved list file,
 * and give deliver() a start argument and a small function that does the actual sending. deliver()
 * makes sure the other program is listening, starts it if needed, and turns failures into message
 * boxes. The desk reaches all this through the two hooks that RegisterSmsHandOff() installs.
 */
#include "sms/handoff/uVoSmsConst.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/ProcessService.h"
#include "common/SmsHandOff.h"
#include "common/ssSimpleIPC.h"
#include "members/DeskActions.h"
#include <QFileInfo>
#include <QWidget>

namespace {
int g_startWaitMs = 8000;
QString g_programFolder;
QString programFolder() { return g_programFolder.isEmpty() ? AppPaths::programFolder() : g_programFolder; }
const QString kCaption = QStringLiteral("알림");
}

// A negative wait is raised to 0, so -5 acts the same as 0. The value is shared by all hand-offs
// in the process.
void TSendSms::setStartWaitMs(int ms) { g_startWaitMs = qMax(0, ms); }

TSendSms::TSendSms(QWidget *owner) : m_owner(owner)
{
    // Opening the channel can throw. The object then lives on with a null pointer, and deliver()
    // reports the failure when something is to be sent.
    try {
        FssSimpleIPC = new TssSimpleIPC(this);
        FssSimpleIPC->setIPCName(QStringLiteral("Brisquel"));
    } catch (const EssSimpleIPC &) {
        delete FssSimpleIPC;
        FssSimpleIPC = nullptr;
    }
}

TSendSms::~TSendSms() = default;

void TSendSms::setProgramFolder(const QString &folder) { g_programFolder = folder; }
QString TSendSms::SendProgramPath() { return programFolder() + QStringLiteral("/Brisquel"); }

bool TSendSms::SendProgramExists()
{
    const QFileInfo fi(SendProgramPath());
    // A folder of that name or a file without execute permission counts as not installed, so the
    // user reads the reinstall text instead of a failed start.
    return fi.isFile() && fi.isExecutable();
}

void TSendSms::fail(const QString &text) { Dlg::error(text, kCaption); }

bool TSendSms::deliver(const QString &startArg, const std::function<int(TssSimpleIPC &)> &send)
{
    if (!FssSimpleIPC) {
        fail(QStringLiteral("문자 전송 프로그램과 연결할 통로를 열 수 없습니다."));
        return false;
    }
    // A running SMS program answers on the channel at once; otherwise start it and give it a
    // few seconds to open its channel (a second copy only brings the first forward and ends).
    if (!FssSimpleIPC->waitForPeer(0)) {
        if (!SendProgramExists()) {
            fail(QStringLiteral("문자 전송 프로그램(Brisquel)이 설치되어 있지 않습니다.\r\n프로그램을 다시 설치하세요."));
            return false;
        }
        // An argument other than "0" keeps the started program from opening its group window by
        // itself; it waits for the message sent below.
        if (!ProcessService::instance().start(SendProgramPath(), {startArg}, programFolder())) {
            fail(QStringLiteral("문자 전송 프로그램을 시작할 수 없습니다."));
            return false;
        }
        if (!FssSimpleIPC->waitForPeer(g_startWaitMs)) {
            fail(QStringLiteral("문자 전송 프로그램이 응답하지 않습니다.\r\n잠시 후 다시 시도하세요."));
            return false;
        }
    }
    // The result is read as a count: 1 or more means delivered, 0 or less is a failure.
    if (send(*FssSimpleIPC) < 1) {
        fail(QStringLiteral("문자 전송 프로그램에 전달하지 못했습니다."));
        return false;
    }
    return true;
}

bool TSendSms::SendBulkSms()
{
    if (FMemTable.isEmpty()) {
        Dlg::error(QStringLiteral("발송할 고객이 없습니다."), kCaption);
        return false;
    }
    // Saved before the announcement, because the receiver opens the file when the message reaches
    // it.
    const CustList::Result saved = CustList::save(FMemTable);
    if (!saved.ok()) {
        fail(saved.message);
        return false;
    }
    return deliver(QStringLiteral("2"), [](TssSimpleIPC &ipc) {
        const char one = 1;
        return ipc.SendBinMessage(&one, 1);
    });
}

bool TSendSms::SendOneceSms(const QString &CustName, const QString &Tel)
{
    // Two fields, as in "Kim;01012345678". The receiver picks its handling by the number of
    // fields, so a third one here would make it fill in nothing.
    const QString text = CustName + QLatin1Char(';') + Tel;
    return deliver(QStringLiteral("1"), [text](TssSimpleIPC &ipc) { return ipc.SendTextMessage(text); });
}

bool TSendSms::SendCustNoBarcode(const QString &CustName, const QString &CustTel, const QString &CompanyName,
                                 const QString &CompanyTel)
{
    // Four fields make the receiver fill in the sender and the picture path as well.
    const QString text = CustName + QLatin1Char(';') + CustTel + QLatin1Char(';') + CompanyName + QLatin1Char(';') + CompanyTel;
    return deliver(QStringLiteral("1"), [text](TssSimpleIPC &ipc) { return ipc.SendTextMessage(text); });
}

void RegisterSmsHandOff()
{
    // A local object is enough because deliver() finishes before it returns. The result is
    // dropped, as the user has already been told of a failure.
    deskDialogs().sendSms = [](QWidget *owner, const QString &name, const QString &phone) {
        TSendSms s(owner);
        s.SendOneceSms(name, phone);
    };
    smsSendList() = [](QWidget *owner, const QList<CustList::Row> &rows) {
        TSendSms s(owner);
        s.FMemTable = rows;
        s.SendBulkSms();
    };
}
