#include "common/MemberNumber.h"

namespace MemberNumber {

bool isWellFormed(const QString &gono)
{
    if (gono.isEmpty() || gono.size() > 20)
        return false;
    for (QChar c : gono) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')))
            return false;
    }
    return true;
}

QString photoFileName(const QString &gono)
{
    return isWellFormed(gono) ? gono + QStringLiteral(".jpg") : QString();
}

} // namespace MemberNumber
