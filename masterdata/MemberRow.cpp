#include "masterdata/MemberRow.h"
#include "data/Catalogue.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include <QSet>

namespace {

// Gono compares case-blind, as the member table's number order does; among members sharing a
// number that order takes the oldest row first.
const QString kByNumber = QStringLiteral("Gono = ? ORDER BY rowid LIMIT 1");

DbError deletedElsewhere()
{
    // The member cursor's own words for a row that another desk deleted.
    return DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Gomast"));
}

bool isNumberField(const QString &column)
{
    // Looked up at every value a rule reads: the member table's number fields, made once.
    static const QSet<QString> numbers = [] {
        QSet<QString> out;
        for (const Catalogue::FieldDef &f : Catalogue::table(QStringLiteral("Gomast"))->fields)
            if (f.type == 'N')
                out.insert(f.name.toLower());
        return out;
    }();
    return numbers.contains(column.toLower());
}

} // namespace

std::optional<qint64> FindMemberByNumber(SqliteDb &db, const QString &gono)
{
    if (gono.isEmpty())
        return std::nullopt;
    const QVariant row = db.scalar(QStringLiteral("SELECT rowid FROM Gomast WHERE ") + kByNumber, {gono});
    if (!row.isValid())
        return std::nullopt;
    return row.toLongLong();
}

MemberValues::MemberValues(SqliteDb &db, qint64 row, const QStringList &columns) : m_columns(columns)
{
    read(db, QStringLiteral("rowid = ?"), row);
}

MemberValues::MemberValues(SqliteDb &db, const QString &gono, const QStringList &columns)
    : MemberValues(db, gono, columns, {}, {})
{
}

MemberValues::MemberValues(SqliteDb &db, const QString &gono, const QStringList &columns, const QStringList &alsoSql,
                           const QVariantList &alsoParams)
    : m_columns(columns)
{
    if (gono.isEmpty())
        throw deletedElsewhere();
    read(db, kByNumber, gono, alsoSql, alsoParams);
}

void MemberValues::read(SqliteDb &db, const QString &where, const QVariant &key, const QStringList &alsoSql,
                        QVariantList params)
{
    QStringList quoted{QStringLiteral("rowid")};
    for (const QString &c : m_columns)
        quoted << SqliteDb::quoteIdent(c);
    quoted << alsoSql;
    const auto rows = db.rows(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", "))
                                  + QStringLiteral(" FROM Gomast g WHERE ") + where,
                              params << key);
    if (rows.empty())
        throw deletedElsewhere();
    m_values = rows.front();
    m_row = m_values.takeFirst().toLongLong();
}

QString MemberValues::text(const QString &column) const
{
    const QVariant v = m_values.value(m_columns.indexOf(column));
    if (v.isNull())
        return {};
    // A number field reads as its number, whatever text it may hold.
    if (isNumberField(column) || v.typeId() == QMetaType::Double)
        return QString::number(number(column), 'g', 15);
    return v.toString();
}

double MemberValues::number(const QString &column) const
{
    const QVariant v = m_values.value(m_columns.indexOf(column));
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}
