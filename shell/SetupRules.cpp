#include "shell/SetupRules.h"
#include "data/SqliteDb.h"
#include <cmath>

namespace SetupRules {
namespace {
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }
}

bool portsClash(const QString &port, const QString &port2)
{
    return port == port2 && port != QLatin1String("NONE");
}

QString refusal(const Values &v)
{
    if (portsClash(v.port, v.port2))
        return QStringLiteral("포트가 중복설정되었습니다.\r\r포트설정을 다시 하세요");
    // A member number holds 20 characters: a longer card number could never be found.
    if (!whole(v.readStart) || v.readStart < 1)
        return QStringLiteral("유효자리의 시작은 1 이상의 정수로 입력하세요.");
    if (!whole(v.readEnd) || v.readEnd < 1 || v.readEnd > 20)
        return QStringLiteral("유효자리의 자리수는 1에서 20 사이의 정수로 입력하세요.");
    if (!whole(v.birthChk) || v.birthChk < 0 || !whole(v.backupChk) || v.backupChk < 0)
        return QStringLiteral("생일 체크 기간과 자료 백업 주기는 0 이상의 정수로 입력하세요.");
    for (double r : {v.cashRate, v.creditRate})
        if (!std::isfinite(r) || r < 0 || r > 100)
            return QStringLiteral("적립율은 0에서 100 사이로 입력하세요.");
    return {};
}

void FillBlanks(SqliteDb &db, qint64 row, const QString &backupPath, const QString &today)
{
    if (!backupPath.isEmpty())
        db.exec(QStringLiteral("UPDATE Setup SET BackupPath = ? WHERE rowid = ? AND trim(ifnull(BackupPath, '')) = ''"),
                {backupPath, row});
    db.exec(QStringLiteral("UPDATE Setup SET BackupDate = ? WHERE rowid = ? AND ifnull(BackupDate, '') = ''"), {today, row});
}

} // namespace SetupRules
