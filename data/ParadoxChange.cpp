#include "data/ParadoxChange.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include <sqlite3.h>
#include "data/EngineServices.h"

int TParadoxChange::FieldTypeToBde(int fieldType)
{
    static const int map[][2] = {
        {1, 1},    {2, 261},  {3, 5},    {4, 12},   {5, 4},    {6, 7},    {7, 259},  {8, 8},    {9, 2},
        {10, 10},  {11, 269}, {12, 9},   {13, 15},  {14, 271}, {15, 3},   {16, 262}, {17, 266}, {18, 264},
        {19, 265}, {21, 263}, {22, 17},  {23, 257}, {24, 1},   {25, 6},   {26, 20},  {27, 21},  {28, 22},
    };
    int t = fieldType & 0x7F;
    for (const auto &m : map)
        if (m[0] == t)
            return m[1];
    return 0;
}

void TParadoxChange::ChangeFieldType(const QString &fieldName, int fieldType)
{
    Change c;
    c.typeCode = FieldTypeToBde(fieldType);
    RestructureField(fieldName, c);
}

void TParadoxChange::ChangeFieldName(const QString &fieldName, const QString &newName)
{
    Change c;
    c.name = newName.left(31);
    RestructureField(fieldName, c);
}

void TParadoxChange::ChangeFieldSize(const QString &fieldName, int size)
{
    Change c;
    c.length = size;
    RestructureField(fieldName, c);
}

static QString declForCode(int code, int length, const QString &oldDecl)
{
    switch (code) {
    case 1: case 257: return QStringLiteral("VARCHAR(%1)").arg(length > 0 ? length : 255);
    case 261: case 5: case 12: case 6: return QStringLiteral("INTEGER");
    case 4: return QStringLiteral("BOOLEAN");
    case 7: case 259: case 8: return QStringLiteral("FLOAT");
    case 262: case 264: return QStringLiteral("TEXT");
    case 2: return QStringLiteral("VARCHAR(10)");
    case 10: case 269: return QStringLiteral("VARCHAR(20)");
    case 3: case 9: case 15: case 263: case 265: case 266: return QStringLiteral("BLOB");
    default: return oldDecl;
    }
}

void TParadoxChange::RestructureField(const QString &fieldName, const Change &change)
{
    QString table = Catalogue::canonicalName(TableName);
    if (table.isEmpty()) {
        table = TableName;
        if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            table.chop(3);
    }
    auto cols = m_db.rows(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    if (cols.empty())
        throw DbError(QStringLiteral("Table does not exist.\nTable: %1").arg(TableName));
    int target = -1;
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i][0].toString().compare(fieldName, Qt::CaseInsensitive) == 0)
            target = i;
    if (target < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(fieldName));
    QString actual = cols[target][0].toString();

    // Column definitions of the new table.
    QStringList defs, oldNames, newNames;
    for (int i = 0; i < int(cols.size()); ++i) {
        QString name = cols[i][0].toString();
        QString decl = cols[i][1].toString();
        bool pk = cols[i][2].toInt() > 0;
        if (i == target) {
            if (!change.name.isEmpty())
                name = change.name;
            if (change.typeCode > 0)
                decl = declForCode(change.typeCode, change.length, decl);
            if (change.length > 0 && decl.contains(QLatin1Char('(')))
                decl = decl.left(decl.indexOf(QLatin1Char('('))) + QStringLiteral("(%1)").arg(change.length);
        }
        QString def = SqliteDb::quoteIdent(name) + QLatin1Char(' ') + decl;
        // The column's own collation (text compares without case) survives the rebuild.
        const char *collation = nullptr;
        if (sqlite3_table_column_metadata(m_db.handle(), nullptr, table.toUtf8().constData(),
                                          cols[i][0].toString().toUtf8().constData(), nullptr, &collation,
                                          nullptr, nullptr, nullptr) == SQLITE_OK
            && collation && qstricmp(collation, "BINARY") != 0)
            def += QStringLiteral(" COLLATE ") + QString::fromLatin1(collation);
        if (pk && decl.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            def += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else if (pk)
            def += QStringLiteral(" PRIMARY KEY");
        defs << def;
        oldNames << SqliteDb::quoteIdent(cols[i][0].toString());
        newNames << SqliteDb::quoteIdent(name);
    }
    // Indexes to rebuild: each column with its collation and direction.
    struct Ix { QString name; QStringList parts; };
    std::vector<Ix> indexes;
    for (auto &r : m_db.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type='index' AND tbl_name=? COLLATE NOCASE AND sql IS NOT NULL"), {table})) {
        Ix ix{r[0].toString(), {}};
        for (auto &c : m_db.rows(QStringLiteral("SELECT name, coll, desc FROM pragma_index_xinfo(?) WHERE key=1 ORDER BY seqno"), {ix.name})) {
            QString col = c[0].toString();
            if (col.compare(actual, Qt::CaseInsensitive) == 0 && !change.name.isEmpty())
                col = change.name;
            QString part = SqliteDb::quoteIdent(col);
            if (c[1].toString().compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                part += QStringLiteral(" COLLATE ") + c[1].toString();
            if (c[2].toInt())
                part += QStringLiteral(" DESC");
            ix.parts << part;
        }
        indexes.push_back(ix);
    }
    QVariant seq = m_db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=? COLLATE NOCASE"), {table});

    QString tmp = table + QStringLiteral("__restructure");
    Transaction tx(m_db);
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + SqliteDb::quoteIdent(tmp));
    m_db.exec(QStringLiteral("CREATE TABLE ") + SqliteDb::quoteIdent(tmp) + QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
    m_db.exec(QStringLiteral("INSERT INTO ") + SqliteDb::quoteIdent(tmp) + QStringLiteral(" (rowid, ") + newNames.join(QStringLiteral(", "))
              + QStringLiteral(") SELECT rowid, ") + oldNames.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + SqliteDb::quoteIdent(table));
    m_db.exec(QStringLiteral("DROP TABLE ") + SqliteDb::quoteIdent(table));
    m_db.exec(QStringLiteral("ALTER TABLE ") + SqliteDb::quoteIdent(tmp) + QStringLiteral(" RENAME TO ") + SqliteDb::quoteIdent(table));
    for (const auto &ix : indexes)
        m_db.exec(QStringLiteral("CREATE INDEX ") + SqliteDb::quoteIdent(ix.name) + QStringLiteral(" ON ") + SqliteDb::quoteIdent(table)
                  + QStringLiteral(" (") + ix.parts.join(QStringLiteral(", ")) + QLatin1Char(')'));
    if (!seq.isNull() && m_db.tableExists(QStringLiteral("sqlite_sequence"))) {
        if (m_db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"), {seq, table}) == 0)
            m_db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"), {table, seq});
    }
    tx.commit();
}

void PackTable(SqliteDb &db, const QString &tableName)
{
    QString table = Catalogue::canonicalName(tableName);
    if (table.isEmpty())
        table = tableName;
    if (!db.tableExists(table))
        throw DbError(QStringLiteral("Table does not exist.\nTable: %1").arg(tableName));
    // Rows of SQLite tables are never left behind as deleted records; rebuilding the indexes and
    // the file-wide VACUUM of the caller give the space of deleted rows back.
    db.exec(QStringLiteral("REINDEX ") + SqliteDb::quoteIdent(table));
}

void PackDataFolder(const QString &dataFolder, const std::function<void(int, int)> &progress)
{
    SqliteDb db;
    Engine::openDatabase(db, Engine::databaseFile(dataFolder), false);
    QStringList tables = db.tableNames();
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    static const QStringList kept = {QStringLiteral("setup"), QStringLiteral("zipcode"), QStringLiteral("roadzipcode")};
    for (int i = 0; i < tables.size(); ++i) {
        if (!kept.contains(tables[i].toLower()))
            PackTable(db, tables[i]);
        if (progress)
            progress(i, int(tables.size()));
    }
    if (!tables.isEmpty())
        db.exec(QStringLiteral("VACUUM"));
}
