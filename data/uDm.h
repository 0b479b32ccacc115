#pragma once
#include "data/Query.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include <QObject>
#include <QString>
#include <vector>

// Binds a screen's controls to one data set, as the desk's data sources do.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(DataSet *ds, QObject *parent = nullptr) : QObject(parent), m_ds(ds) {}
    DataSet *dataSet() const { return m_ds; }

private:
    DataSet *m_ds;
};

// The one place through which every screen reaches the shared tables: one connection, one
// cursor per table, the statements of the moment, and the three process-wide paths.
class TDm : public QObject
{
    Q_OBJECT
public:
    explicit TDm(QObject *parent = nullptr); // DataModuleCreate
    ~TDm() override;                         // DataModuleDestroy

    SqliteDb Database;

    Table *DbGomast, *DbSetUp, *DbUser, *DbDamdang, *DbVisit, *DbProgram, *DbRegistry, *DbGubun, *DbDaesang,
        *DbProgramTime, *DbWeek, *DbSangMast, *DbInout, *DbInout2, *DbTicket, *DbInout3, *DbRaca, *DbRacaUsed,
        *DbAccount, *DbGaejung, *DbTemp, *DbUserList, *DbRaca1;
    Query *QrAnalyze, *QrTotal, *DmQuery, *QrSms;
    DataSource *DsGomast, *DsSetup, *DsUser, *DsDamdang, *DsAnalyze, *DsVisit, *DsProgram, *DsRegistry, *DsGubun,
        *DsDaesang, *DsProgramtime, *DsWeek, *DsSangMast, *DsInout, *DsInout2, *DsTicket, *DsInout3, *DsRaca,
        *DsRacaUsed, *DsAccount, *DsGaejung, *DsTotal, *DsTemp, *DsSms, *DsUserList, *DsRaca1;

    // Opens the connection and every table in component order; throws DbError at the first
    // table that cannot be opened (the ones after it stay closed).
    void DataModuleOpen();
    // Closes every table and query and releases the connection, so the data folder's file can
    // be copied, zipped, packed or replaced.
    void DataModuleClose();
    // True only after every table opened: a module that stopped at a table is not to be used.
    bool isOpen() const { return m_open && Database.isOpen(); }

    const std::vector<Table *> &tables() const { return m_tables; }
    Table *tableByComponent(const QString &name) const;
    QString lastOpenError() const { return m_lastOpenError; }

private:
    void QrAnalyzeAfterOpen();
    std::vector<Table *> m_tables;
    QString m_lastOpenError;
    bool m_open = false;
};

extern TDm *Dm;
// Process-wide paths, set when the data module is created and cleared at shut-down.
extern QString IniFileName; // "<home>/Vantorel.ini"
extern QString DataPath;    // the alias's PATH (the data folder)
extern QString ImagesPath;  // "<parent of the data folder>/Images/"

// Applies a component's display metadata (labels, visibility, widths, formats) to its fields.
void ApplyDisplayFields(DataSet &ds, const QString &component);
