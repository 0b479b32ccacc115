#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// The shared data model written once as data: every table, field, index, the seeded settings
// row and the display metadata of the data module's fields. Schema creation, upgrade, field
// look-ups, grids and packing all read it from here.
namespace Catalogue {

// Storage letters: 'A' text of n code-page bytes, 'N' number (double), 'I' 32-bit integer,
// 'L' logical, '+' autoincrement key, 'M' memo.
struct FieldDef
{
    QString name;
    char type = 'A';
    int size = 0; // bytes for 'A' and 'M', 0 otherwise
};

struct IndexDef
{
    QString name;        // as callers name it ("IGono_InDate")
    QStringList fields;  // in key order
    QStringList desc;    // the fields that sort descending
    // Fields kept in the index after its key, so a statement that reads no other field never
    // reads the table's rows; they take no part in the index's order.
    QStringList carried;
};

struct SeedValue
{
    QString field;
    QVariant value; // a QString "@today" or "@backupPath" is filled in at creation
};

struct TableDef
{
    QString fileName;     // as created: "Account.DB", "Registry.db", "ProramTime.DB"
    std::vector<FieldDef> fields;
    QString primaryKey;   // empty: none (Setup, User)
    QString primaryIndexName; // name given to the primary index where callers use one ("IGdate" of Temp)
    std::vector<IndexDef> indexes;
    std::vector<SeedValue> seed; // one row appended when the table is created (Setup only)

    QString name() const; // file name without extension: "Account"
    const FieldDef *field(const QString &name) const; // case-insensitive; nullptr when unknown
    const IndexDef *index(const QString &name) const; // case-insensitive, primary included
};

// The 27 tables in creation order.
const std::vector<TableDef> &tables();
// Case-insensitive, with or without extension ("GoMast.DB", "gomast", "Inout.Db").
const TableDef *table(const QString &anyName);
// "GoMast.DB" -> "Gomast": the canonical table name used in SQL.
QString canonicalName(const QString &anyName);

// Display metadata of a data-module field (grid column order, label, visibility, width, format).
struct DisplayField
{
    QString field;
    QString label;      // empty: the field name
    bool hidden = false;
    int width = 0;      // display width in characters, 0 = default
    QString format;     // number display format such as ",0.;-,0."
};

// The persistent fields of a data-module table component ("DbGomast"), in their order.
// Empty for components without persistent fields (DbSetUp, DbUser, DbTemp).
const std::vector<DisplayField> &displayFields(const QString &component);

} // namespace Catalogue
