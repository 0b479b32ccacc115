/*
 * Reads the card-reader settings and passes on the card number cut from each raw read. The
 * settings must be read before the reader is created, because they name its port and model.
 */
#include "members/devices/uReader.h"
#include "members/devices/DeviceParsers.h"
#include "data/Table.h"
#include "members/devices/uMsReader.h"

TReaderInfo::TReaderInfo(QObject *AOwner, DeviceLog *Log, SqliteDb &Database)
    : QObject(AOwner), DbSetup(new Table(this))
{
    DbSetup->setDatabase(&Database);
    DbSetup->setTableName(QStringLiteral("setup.db"));
    DbSetup->open();
    ReadSetup();
    if (FComport != QLatin1String("NONE")) {
        FReader = new TMsReader(this, FComport, FModel, Log);
        FReader->OnReadDataEvent = [this](QObject *sender, const QString &cardNo) { MsReaderReadData(sender, cardNo); };
    }
}

TReaderInfo::~TReaderInfo()
{
    // Deleted here and not left to the QObject parent, which would delete it only after this
    // object's own fields are gone, while its handler still points here.
    delete FReader;
    DbSetup->close();
}

void TReaderInfo::ReadSetup()
{
    // These values stand when the table has no row; the port NONE then means no reader is created.
    FModel = QStringLiteral("NONE");
    FComport = QStringLiteral("NONE");
    FTrimLeftStr = 1;
    FCardNoLength = 5;
    DbSetup->first();
    if (DbSetup->isEmpty())
        return;
    FModel = DbSetup->fieldByName(QStringLiteral("Reader")).asString();
    FComport = DbSetup->fieldByName(QStringLiteral("Port")).asString();
    FTrimLeftStr = DbSetup->fieldByName(QStringLiteral("ReadStart")).asInteger();
    FCardNoLength = DbSetup->fieldByName(QStringLiteral("ReadEnd")).asInteger();
}

void TReaderInfo::MsReaderReadData(QObject *, const QString &CardNo)
{
    // The field ReadEnd serves as a length, not a position: start 3 with 5 takes characters 3 to
    // 7.
    const QString cut = CutCardNo(CardNo, FTrimLeftStr, FCardNoLength);
    // A read too short to reach the number would look up every member without a number.
    if (cut.isEmpty())
        return;
    if (OnReadDataEvent)
        OnReadDataEvent(this, cut);
}
