#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class SqliteDb;

// One member's row found and read without the member table's cursor, for the desk's rules that
// take the database and a member number. A screen shows the member through DbGomast and re-reads
// it after such a rule has changed the row.

// The member with that number: the row id of the first in number order (the IGono order of the
// member table), or nothing when nobody has it. An empty number is nobody's: it would find a
// member stored without one.
std::optional<qint64> FindMemberByNumber(SqliteDb &db, const QString &gono);

// Columns of the member's row, read as the member cursor's fields read them.
class MemberValues
{
public:
    MemberValues(SqliteDb &db, qint64 row, const QStringList &columns);
    // The member with that number, found as FindMemberByNumber finds it and read in the same
    // statement. Throws DbError, as the member cursor does for a row deleted elsewhere, when
    // nobody has that number; so does the first when the row is gone.
    MemberValues(SqliteDb &db, const QString &gono, const QStringList &columns);
    // The same with more values read in the member's statement, so that a rule reads what it
    // needs at once: SQL expressions over the member's row, which the statement names g ("EXISTS
    // (SELECT 1 FROM Visit WHERE Gono = g.Gono AND InDate = ?)"), with their parameters in order.
    // also(i) is the value of the i-th as SQLite gives it.
    MemberValues(SqliteDb &db, const QString &gono, const QStringList &columns, const QStringList &alsoSql,
                 const QVariantList &alsoParams);
    qint64 row() const { return m_row; }
    QVariant also(int i) const { return m_values.value(m_columns.size() + i); }
    QString text(const QString &column) const;  // as Field::asString: empty for NULL
    double number(const QString &column) const; // as Field::asFloat: 0 for NULL or text that is no number

private:
    void read(SqliteDb &db, const QString &where, const QVariant &key, const QStringList &alsoSql = {},
              QVariantList params = {});
    QStringList m_columns;
    QVariantList m_values;
    qint64 m_row = 0;
};
