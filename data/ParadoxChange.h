#pragma once
#include <QString>
#include <functional>

class SqliteDb;

// Changes one field of an existing table in place, keeping every row, its key and the table's
// indexes: rename, resize or retype. The table is rebuilt inside one transaction, so a failure
// leaves it exactly as it was. Errors reach the caller as DbError.
class TParadoxChange
{
public:
    explicit TParadoxChange(SqliteDb &db) : m_db(db) {}

    QString DatabaseName; // kept for callers that name the alias; the connection decides
    QString TableName;    // with or without extension

    void ChangeFieldType(const QString &fieldName, int fieldType);
    void ChangeFieldName(const QString &fieldName, const QString &newName);
    void ChangeFieldSize(const QString &fieldName, int size);

    // The engine's type code for a field type number (only its low seven bits count); 0 when unknown.
    static int FieldTypeToBde(int fieldType);

private:
    struct Change { QString name; int typeCode = 0; int length = 0; };
    void RestructureField(const QString &fieldName, const Change &change);
    SqliteDb &m_db;
};

// Rewrites a table without its deleted records, keeping rows and indexes.
void PackTable(SqliteDb &db, const QString &tableName);

// Packs every table of the data folder's database except "Setup", "Zipcode" and "RoadZipcode",
// then gives the space of deleted rows back to the file. progress(index, count) is called after
// each table (index from 0). The caller has closed the data module. Throws DbError; a failure
// stops at that table.
void PackDataFolder(const QString &dataFolder, const std::function<void(int, int)> &progress);
