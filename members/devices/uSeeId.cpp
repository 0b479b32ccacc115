/*
 * Listens to the caller-ID device and reports each call with its time, number and member. The
 * constructor sets up the port and opens it only if the settings ask for it. Received text goes
 * from ComportRxChar to ParseData, where the parser collects it until a record is complete; the
 * number is then formatted, looked up and handed to OnReadDataEvent.
 */
#include "members/devices/uSeeId.h"
#include "members/devices/PhoneLookup.h"
#include "common/Clock.h"
#include "members/devices/ComPort.h"
#include "members/devices/DeviceLog.h"
#include "common/Dialogs.h"
#include "data/UserAction.h"
#include "data/SqliteDb.h"
#include "common/StringUtils.h"
#include "data/Table.h"

TSeeid::TSeeid(QObject *AOwner, DeviceLog *Log, SqliteDb &Database)
    : QObject(AOwner), Comport(new TComPort(this)), Memo(Log), FDatabase(Database), DbSetup(new Table(this))
{
    Comport->BaudRate = 9600;
    Comport->Rts = true;
    Comport->DataBits = 8;
    Comport->StopBits = TStopBits::One;
    Comport->Parity = TParity::None;
    connect(Comport, &TComPort::RxChar, this, &TSeeid::ComportRxChar);

    DbSetup->setDatabase(&Database);
    DbSetup->setTableName(QStringLiteral("setup.db"));
    DbSetup->open();

    if (ReadSetup()) {
        Comport->Port = FPort;
        try {
            Comport->Open();
        } catch (const EComPort &e) {
            Dlg::error(e.message(), QStringLiteral("CID 포트 열기 오류 "));
        }
    }
    FParser.clear();
    // Taken once, so State() tells whether the port opened during construction, not whether it is
    // still open.
    FState = Comport->Connected();
}

TSeeid::~TSeeid()
{
    Comport->Close();
    DbSetup->close();
}

bool TSeeid::ReadSetup()
{
    DbSetup->first();
    if (DbSetup->isEmpty())
        return false;
    // Compared in upper case, so SeeId in the table counts as well; any other value leaves the
    // port closed.
    if (DbSetup->fieldByName(QStringLiteral("Printer")).asString().toUpper() != QLatin1String("SEEID"))
        return false;
    FPort = QStringLiteral("NONE");
    FPort = DbSetup->fieldByName(QStringLiteral("Port2")).asString();
    return FPort != QLatin1String("NONE");
}

void TSeeid::ComportRxChar(int Count)
{
    const QString chunk = Comport->ReadStr(Count);
    if (!chunk.isEmpty())
        ParseData(chunk);
}

void TSeeid::ParseData(const QString &chunk)
{
    // Logged before parsing, so the memo also shows pieces that never make up a record.
    if (Memo && Memo->visible())
        Memo->add(QStringLiteral("읽은 데이터 : ") + chunk);
    CidRecord rec;
    if (!FParser.feed(chunk, Clock::currentDateTime(), rec))
        return;
    if (rec.number.isEmpty())
        return;
    const QString formatted = FormatTel(QString(), rec.number);
    QString tel = formatted;
    QString custId;
    if (formatted.isEmpty()) {
        // Withheld ("P"), out of area ("O") or too short: shown as sent, never looked up.
        tel = rec.number;
    } else {
        // The lookup compares for equality, so a member is found only if the stored number is
        // written just as FormatTel writes it.
        custId = FindCustomerbyTel(formatted);
    }
    if (OnReadDataEvent)
        OnReadDataEvent(this, rec.time, tel, custId);
}

QString TSeeid::FindCustomerbyTel(const QString &Tel)
{
    QString result;
    try {
        result = MemberNumberByPhone(FDatabase, Tel);
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("전화번호로 회원을 찾지 못했습니다."), e,
                    QStringLiteral("전화번호[") + Tel + QStringLiteral("] 고객 찾기 에러"));
        // A failed lookup yields an empty member number, so the call is still reported, as if from
        // an unknown caller.
        result.clear();
    }
    return result;
}
