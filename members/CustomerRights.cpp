#include "members/CustomerRights.h"
#include <Qt>

namespace CustomerRights {

Level levelOf(const QString &loginUserLevel)
{
    if (loginUserLevel == QStringLiteral("제한없음"))
        return Level::Full;
    if (loginUserLevel == QStringLiteral("기능제한"))
        return Level::Limited;
    return Level::Minimal;
}

QMap<QString, bool> controlStates(Level level, const ScreenState &state)
{
    const bool limited = level != Level::Full;
    const bool minimal = level == Level::Minimal;
    QMap<QString, bool> s;
    // Buttons of the top row.
    s[QStringLiteral("btnInput")] = !minimal;
    s[QStringLiteral("btnEdit")] = !minimal;
    s[QStringLiteral("btnDelete")] = !limited;
    s[QStringLiteral("btnFind")] = true;
    s[QStringLiteral("btnInPay")] = !minimal;
    s[QStringLiteral("btnRegistry")] = !minimal;
    s[QStringLiteral("btnClose")] = true;
    s[QStringLiteral("btnVisit")] = true;
    s[QStringLiteral("btnSales")] = !minimal;
    s[QStringLiteral("btnDayin")] = !minimal;
    s[QStringLiteral("CheckBox1")] = !limited;
    // Detail panel.
    s[QStringLiteral("btnPhotoIn")] = !minimal;
    s[QStringLiteral("btnPhotoDel")] = !minimal;
    s[QStringLiteral("btnCapture")] = !minimal;
    s[QStringLiteral("btnCloth")] = !minimal;
    // Pop-up menu of the member grid.
    s[QStringLiteral("SortGono")] = true;
    s[QStringLiteral("SortName")] = true;
    s[QStringLiteral("MenuSms")] = !minimal;
    s[QStringLiteral("MenuLockDelete")] = !limited;
    s[QStringLiteral("MenuFindCidTel")] = true;
    // Locker tabs: creating is for an empty table, the rest for a created one.
    const struct { const char *suffix; bool exists; } tabs[] = {{"Man", state.manLockersExist},
                                                               {"Woman", state.womanLockersExist}};
    for (const auto &t : tabs) {
        const QString x = QString::fromLatin1(t.suffix);
        s[QStringLiteral("btnCreateLocker") + x] = !t.exists && !minimal;
        s[QStringLiteral("btnInitLocker") + x] = t.exists && !limited;
        s[QStringLiteral("btnViewLocker") + x] = t.exists;
        s[QStringLiteral("btnViewLeft") + x] = t.exists;
        s[QStringLiteral("btnViewRight") + x] = t.exists;
        s[QStringLiteral("btnViewCustInfo") + x] = true;
        s[x + QStringLiteral("Grid")] = !minimal;
    }
    return s;
}

QString buttonForKey(int key)
{
    switch (key) {
    case Qt::Key_Escape: return QStringLiteral("btnClose");
    case Qt::Key_Space: return QStringLiteral("btnFind");
    case Qt::Key_Insert: return QStringLiteral("btnInput");
    case Qt::Key_Delete: return QStringLiteral("btnDelete");
    case Qt::Key_F2: return QStringLiteral("btnDayin");
    case Qt::Key_F3: return QStringLiteral("btnRegistry");
    case Qt::Key_F4: return QStringLiteral("btnSales");
    case Qt::Key_F5: return QStringLiteral("btnInPay");
    default: return {};
    }
}

} // namespace CustomerRights
