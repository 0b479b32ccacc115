#pragma once
// Only for tests that link Brisquel: its three windows that keep their place, by a short name
// ("single", "group", "web"), and where each one's place is stored.
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include "sms/uWeb.h"
#include <QRect>
#include <QString>
#include <QWidget>

namespace SmsWindowKinds {

struct StoredWindow
{
    QString file; // in the home folder
    QString section;
    QString left, top;
};

inline StoredWindow storeOf(const QString &window)
{
    if (window == QLatin1String("single"))
        return {QStringLiteral("brisquel.ini"), QStringLiteral("SMS"), QStringLiteral("LEFT"), QStringLiteral("TOP")};
    if (window == QLatin1String("group"))
        return {QStringLiteral("brisquel.ini"), QStringLiteral("SMSID"), QStringLiteral("LEFT"), QStringLiteral("TOP")};
    return {QStringLiteral("vesksend.ini"), QStringLiteral("FrmWeb"), QStringLiteral("Left"), QStringLiteral("Top")};
}

inline QWidget *open(const QString &window)
{
    if (window == QLatin1String("single"))
        return new TFrmDariqOnece;
    if (window == QLatin1String("group"))
        return new TFrmDariq;
    return new TFrmWeb;
}

inline QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace SmsWindowKinds
