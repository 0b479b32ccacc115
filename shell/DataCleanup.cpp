/*
 * Runs bulk changes on visits, registrations, sales and members, and supplies the questions to ask
 * beforehand. Nothing here asks the user: the caller shows the question and then calls the
 * matching run function. Writes happen inside a RunUserAction lambda, which hands its row count
 * out through a captured local. The telephone re-format reads all members first, computes new
 * numbers with telOf and updates only the rows that differ.
 */
#include "shell/DataCleanup.h"
#include "common/StringUtils.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include <sqlite3.h>
#include <vector>

namespace DataCleanup {
namespace {

struct PeriodDef
{
    const char *first;
    const char *middle;
    const char *closing;
    const char *sql;
};

const PeriodDef &periodDef(Period kind)
{
    // Indexed by the value of Period, so the entries must stay in the enum's order: a swapped pair
    // would ask about one table and change another.
    static const PeriodDef defs[] = {
        {"방문 자료 [", "]을 삭제합니다.", "삭제할까요?",
         "DELETE FROM Visit WHERE InDate >= :sDate AND InDate <= :eDate"},
        {"등록 자료 [", "]의 금액을 \"0\" 으로 초기화 합니다.", "실행할까요?",
         "UPDATE Registry SET OutPay = 0, InPay = 0, MiPay = 0, Point = 0 WHERE GDate >= :sDate AND GDate <= :eDate"},
        {"입장권 판매 자료 [", "]를 삭제합니다.", "삭제할까요?",
         "DELETE FROM Inout2 WHERE GDate >= :sDate AND GDate <= :eDate"},
        {"상품 판매 자료 [", "]를 삭제합니다.", "삭제할까요?",
         "DELETE FROM Inout WHERE GDate >= :sDate AND GDate <= :eDate"},
    };
    return defs[int(kind)];
}

QString telOf(const QString &tel, const QString &area, bool home)
{
    QString a, m, l;
    // The pieces are joined without separators and formatted afresh. Only home numbers receive the
    // area code; mobiles pass an empty one.
    if (!SplitTel(tel, a, m, l))
        return tel;
    return FormatTel(home ? area : QString(), a + m + l);
}

} // namespace

QString periodQuestion(Period kind, const QString &start, const QString &end)
{
    // For visits from A to B this gives "방문 자료 [A~B]을 삭제합니다.", a line break and "삭제할까요?".
    const PeriodDef &d = periodDef(kind);
    return QString::fromUtf8(d.first) + start + QLatin1Char('~') + end + QString::fromUtf8(d.middle)
           + QStringLiteral("\r\n") + QString::fromUtf8(d.closing);
}

int runPeriod(SqliteDb &db, Period kind, const QString &start, const QString &end)
{
    int n = 0;
    RunUserAction(db, std::vector<DataSet *>(), [&] {
        // The bounds are bound as given, without checking their order; a start after the end
        // matches no rows.
        n = db.execNamed(QString::fromUtf8(periodDef(kind).sql),
                         {{QStringLiteral(":sDate"), start}, {QStringLiteral(":eDate"), end}});
    });
    return n;
}

QString membersQuestion(Members kind)
{
    return kind == Members::ClearSales ? QStringLiteral("고객의 매출금액 \"0\"으로 초기화합니다.\r\r초기화 할까요?")
                                       : QStringLiteral("고객의 주민등록번호를 삭제합니다.\r\r삭제 할까요?");
}

int runMembers(SqliteDb &db, Members kind)
{
    int n = 0;
    // Empty text is stored as NULL.
    RunUserAction(db, std::vector<DataSet *>(), [&] {
        // There is no WHERE clause: either command touches every row of Gomast.
        n = db.exec(kind == Members::ClearSales ? QStringLiteral("UPDATE Gomast SET OutPay = 0")
                                                : QStringLiteral("UPDATE Gomast SET Juno = NULL"));
    });
    return n;
}

bool isValidAreaCode(const QString &area)
{
    // Compares with ASCII digits because QChar::isDigit also accepts digits of other scripts.
    // Empty text and "031" pass; "0-2" and "12345" do not. The re-format functions do not repeat
    // this check.
    for (QChar c : area)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return area.size() <= 4;
}

QString reformatHome(const QString &area, const QString &tel) { return telOf(tel, area, true); }
QString reformatMobile(const QString &tel) { return telOf(tel, {}, false); }

int reformatTelephones(SqliteDb &db, const QString &area, const std::function<void(int, int)> &progress)
{
    struct Row { qint64 id; QString tel, hand; };
    int changed = 0;
    RunUserAction(db, std::vector<DataSet *>(), [&] {
    // The numbers as stored once this desk may write: one another desk typed meanwhile is
    // re-formatted, not overwritten with the old one.
    std::vector<Row> rows;
    // All rows are collected before the first UPDATE, so the table is not changed under a running
    // SELECT. The rowid ties each number back to its row.
    db.select(QStringLiteral("SELECT rowid, Tel1, HandPhone FROM Gomast ORDER BY rowid"), {}, [&](sqlite3_stmt *st) {
        rows.push_back({sqlite3_column_int64(st, 0), SqliteDb::columnValue(st, 1).toString(),
                        SqliteDb::columnValue(st, 2).toString()});
        return true;
    });
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i) {
        const Row &r = rows[size_t(i)];
        const QString tel = reformatHome(area, r.tel);
        const QString hand = reformatMobile(r.hand);
        // Rows already in the right form are skipped, so a second run with the same area writes
        // only what still differs, and the returned count covers updated rows alone.
        if (tel != r.tel || hand != r.hand) {
            db.exec(QStringLiteral("UPDATE Gomast SET Tel1 = ?, HandPhone = ? WHERE rowid = ?"),
                    {tel.isEmpty() ? QVariant() : QVariant(tel), hand.isEmpty() ? QVariant() : QVariant(hand), r.id});
            ++changed;
        }
        // Reported for unchanged rows too, so done reaches count; with no members it is not called
        // at all.
        if (progress)
            progress(i + 1, count);
    }
    });
    return changed;
}

} // namespace DataCleanup
