/*
 * Builds the shared tables, queries and data sources over one database connection, and opens and
 * closes them as a unit. The constructor makes a table for each entry of the component list, links
 * details to their masters and ends in DataModuleOpen. Closing keeps the objects and their links,
 * so DataModuleOpen can later open the same cursors again. The list's order carries through: it is
 * the order of creation, of opening and of the positions in m_tables.
 */
#include "data/uDm.h"
#include "common/AppPaths.h"
#include "data/Catalogue.h"
#include "data/DmComponents.h"
#include "data/EngineServices.h"
#include "data/Schema.h"

TDm *Dm = nullptr;
QString IniFileName;
QString DataPath;
QString ImagesPath;

void ApplyDisplayFields(DataSet &ds, const QString &component)
{
    for (const auto &d : Catalogue::displayFields(component)) {
        int i = ds.fieldIndex(d.field);
        // Display data may name a field this data set does not have; the entry is passed over and
        // the rest still apply.
        if (i < 0)
            continue;
        FieldInfo &f = ds.fieldInfo(i);
        f.label = d.label;
        f.visible = !d.hidden;
        f.width = d.width;
        f.format = d.format;
    }
}

TDm::TDm(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Dm"));
    IniFileName = Schema::iniFileName();
    // The paths come first: the tables live in the data folder they name.
    DataPath = Engine::GetAliasPath(QStringLiteral("KestrumII"));
    // Derived from DataPath, so it has to follow that assignment.
    ImagesPath = AppPaths::imagesFolderFor(DataPath);

    const std::pair<const char *, Table **> members[] = {
        {"DbGomast", &DbGomast}, {"DbSetUp", &DbSetUp}, {"DbUser", &DbUser}, {"DbDamdang", &DbDamdang},
        {"DbVisit", &DbVisit}, {"DbProgram", &DbProgram}, {"DbRegistry", &DbRegistry}, {"DbGubun", &DbGubun},
        {"DbDaesang", &DbDaesang}, {"DbProgramTime", &DbProgramTime}, {"DbWeek", &DbWeek},
        {"DbSangMast", &DbSangMast}, {"DbInout", &DbInout}, {"DbInout2", &DbInout2}, {"DbTicket", &DbTicket},
        {"DbInout3", &DbInout3}, {"DbRaca", &DbRaca}, {"DbRacaUsed", &DbRacaUsed}, {"DbAccount", &DbAccount},
        {"DbGaejung", &DbGaejung}, {"DbTemp", &DbTemp}, {"DbUserList", &DbUserList}, {"DbRaca1", &DbRaca1}};
    // The pointers have no initialisers in the class: a name absent from the component list ends
    // as null, not as an indeterminate value.
    for (const auto &[name, member] : members)
        *member = nullptr;
    const auto &comps = DmComponents::components();
    for (const auto &c : comps) {
        auto *t = new Table(this);
        t->setObjectName(c.name);
        t->setDatabase(&Database);
        t->setTableName(c.table);
        if (!c.indexName.isEmpty())
            t->setIndexName(c.indexName);
        // Case is ignored, so a component "dbgomast" would fill DbGomast. One that matches no
        // member is still reachable through tableByComponent.
        for (const auto &[name, member] : members)
            if (c.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                *member = t;
        // Every component is added, matched or not, so m_tables[i] belongs to comps[i]; the master
        // links below rely on that.
        m_tables.push_back(t);
    }
    auto query = [this](const char *name) {
        auto *q = new Query(this);
        q->setObjectName(QString::fromLatin1(name));
        q->setDatabase(&Database);
        return q;
    };
    QrAnalyze = query("QrAnalyze");
    QrTotal = query("QrTotal");
    DmQuery = query("DmQuery");
    QrSms = query("QrSms");
    connect(QrAnalyze, &DataSet::afterOpen, this, &TDm::QrAnalyzeAfterOpen);

    // A DataSource copies the pointer it is given, so these calls must come after the loop that
    // fills the table members.
    auto ds = [this](DataSet *d, const char *name) {
        auto *s = new DataSource(d, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    DsGomast = ds(DbGomast, "DsGomast");
    DsSetup = ds(DbSetUp, "DsSetup");
    DsUser = ds(DbUser, "DsUser");
    DsDamdang = ds(DbDamdang, "DsDamdang");
    DsAnalyze = ds(QrAnalyze, "DsAnalyze");
    DsVisit = ds(DbVisit, "DsVisit");
    DsProgram = ds(DbProgram, "DsProgram");
    DsRegistry = ds(DbRegistry, "DsRegistry");
    DsGubun = ds(DbGubun, "DsGubun");
    DsDaesang = ds(DbDaesang, "DsDaesang");
    DsProgramtime = ds(DbProgramTime, "DsProgramtime");
    DsWeek = ds(DbWeek, "DsWeek");
    DsSangMast = ds(DbSangMast, "DsSangMast");
    DsInout = ds(DbInout, "DsInout");
    DsInout2 = ds(DbInout2, "DsInout2");
    DsTicket = ds(DbTicket, "DsTicket");
    DsInout3 = ds(DbInout3, "DsInout3");
    DsRaca = ds(DbRaca, "DsRaca");
    DsRacaUsed = ds(DbRacaUsed, "DsRacaUsed");
    DsAccount = ds(DbAccount, "DsAccount");
    DsGaejung = ds(DbGaejung, "DsGaejung");
    DsTotal = ds(QrTotal, "DsTotal");
    DsTemp = ds(DbTemp, "DsTemp");
    DsSms = ds(QrSms, "DsSms");
    DsUserList = ds(DbUserList, "DsUserList");
    DsRaca1 = ds(DbRaca1, "DsRaca1");

    // Detail tables follow the current member.
    for (size_t i = 0; i < comps.size(); ++i)
        if (!comps[i].masterSource.isEmpty())
            if (const auto *m = DmComponents::bySource(comps[i].masterSource))
                m_tables[i]->setMaster(tableByComponent(m->name), comps[i].masterFields);

    // A DbError from here leaves the constructor, so ~TDm does not run for that object.
    DataModuleOpen();
}

TDm::~TDm()
{
    // Database is a member and is destroyed before the QObject base deletes the child tables and
    // queries, so they are closed while it still exists.
    DataModuleClose();
    // Another module that has taken over the global pointer keeps it.
    if (Dm == this)
        Dm = nullptr;
}

Table *TDm::tableByComponent(const QString &name) const
{
    for (auto *t : m_tables)
        if (t->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

void TDm::DataModuleOpen()
{
    m_lastOpenError.clear();
    m_open = false;
    // An error thrown here leaves m_lastOpenError empty; only a table's failure fills it.
    if (!Database.isOpen())
        Engine::openDatabase(Database, Engine::databaseFile(DataPath), false);
    for (auto *t : m_tables) {
        try {
            // Masters open before their details (component order), so details start filtered.
            t->open();
            ApplyDisplayFields(*t, t->objectName());
        } catch (const DbError &e) {
            // Tables opened before the failing one stay open until DataModuleClose, while isOpen()
            // reports false.
            m_lastOpenError = e.message();
            throw;
        }
    }
    m_open = true;
}

void TDm::DataModuleClose()
{
    m_open = false;
    // Queries and tables close before the connection they work through.
    for (auto *q : {QrAnalyze, QrTotal, DmQuery, QrSms})
        q->close();
    for (auto *t : m_tables)
        t->close();
    Database.close();
}

void TDm::QrAnalyzeAfterOpen()
{
    // Runs after each open, since the columns come from the statement just opened; fields other
    // than 'N' and 'I' keep their format.
    for (int i = 0; i < QrAnalyze->fieldCount(); ++i) {
        FieldInfo &f = QrAnalyze->fieldInfo(i);
        if (f.type == 'N' || f.type == 'I')
            f.format = QStringLiteral(",0.;-,0.");
    }
}
