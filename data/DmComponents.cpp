#include "data/DmComponents.h"

namespace DmComponents {

namespace {

Component plain(const char *name, const char *table, const char *source)
{
    Component c;
    c.name = QString::fromUtf8(name);
    c.table = QString::fromUtf8(table);
    c.dataSource = QString::fromUtf8(source);
    return c;
}

// A member detail table: shows the rows of the current member, newest first by its index.
Component detail(const char *name, const char *table, const char *source, const char *index)
{
    Component c = plain(name, table, source);
    c.indexName = QString::fromUtf8(index);
    c.masterSource = QStringLiteral("DsGomast");
    c.masterFields = QStringLiteral("Gono");
    return c;
}

std::vector<Component> build()
{
    // Scratch rows of the daily takings are rebuilt by every run; nothing is lost when a
    // post of theirs is not forced to disk.
    Component temp = plain("DbTemp", "Temp.Db", "DsTemp");
    temp.saveChanges = false;

    return {
        plain("DbGomast", "GoMast.DB", "DsGomast"),
        plain("DbSetUp", "Setup.DB", "DsSetup"),
        plain("DbUser", "User.DB", "DsUser"),
        plain("DbDamdang", "Damdang.DB", "DsDamdang"),
        detail("DbVisit", "Visit.DB", "DsVisit", "IGono_InDate"),
        plain("DbProgram", "Program.DB", "DsProgram"),
        detail("DbRegistry", "Registry.db", "DsRegistry", "IGono_Gdate"),
        plain("DbGubun", "Gubun.DB", "DsGubun"),
        plain("DbDaesang", "Daesang.DB", "DsDaesang"),
        plain("DbProgramTime", "ProramTime.DB", "DsProgramtime"),
        plain("DbWeek", "Week.DB", "DsWeek"),
        plain("DbSangMast", "Sangmast.db", "DsSangMast"),
        detail("DbInout", "Inout.Db", "DsInout", "IGono_Gdate"),
        plain("DbInout2", "Inout2.DB", "DsInout2"),
        plain("DbTicket", "Program2.DB", "DsTicket"),
        detail("DbInout3", "Inout3.DB", "DsInout3", "IGono_Gdate"),
        plain("DbRaca", "Raca.Db", "DsRaca"),
        detail("DbRacaUsed", "RacaUsed.DB", "DsRacaUsed", "IGono_GDate"),
        plain("DbAccount", "Account.DB", "DsAccount"),
        plain("DbGaejung", "GAEJUNG.DB", "DsGaejung"),
        temp,
        plain("DbUserList", "UserList.DB", "DsUserList"),
        plain("DbRaca1", "Raca1.DB", "DsRaca1"),
    };
}

} // namespace

const std::vector<Component> &components()
{
    static const std::vector<Component> all = build();
    return all;
}

const Component *component(const QString &name)
{
    for (const Component &c : components())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

const Component *bySource(const QString &dataSource)
{
    for (const Component &c : components())
        if (c.dataSource.compare(dataSource, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace DmComponents
