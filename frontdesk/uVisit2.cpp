/*
 * Ties the shared check-in pop-up to coupon members: decide() passes the facts and the time on
 * with Kind::Coupon, and TVisitPopup does the rest.
 */
#include "frontdesk/uVisit2.h"
#include "common/Dialogs.h"

TFrmVisit2::TFrmVisit2(QWidget *owner) : TVisitPopup(owner, QStringLiteral("쿠폰 회원 방문체크"), {64, 131, 161, 191})
{
    setObjectName(QStringLiteral("FrmVisit2"));
}

CheckIn::Outcome TFrmVisit2::decide(const CheckIn::Facts &facts, const QDateTime &now)
{
    return CheckIn::decideStoredKind(facts, now, CheckIn::Kind::Coupon);
}

void RunCouponCheckIn(QWidget *owner, const QString &gono)
{
    ReusablePopup<TFrmVisit2>(owner)->runCheckIn(gono);
}
