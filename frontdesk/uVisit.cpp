/*
 * Ties the shared check-in pop-up to period members: decide() passes the facts and the time on
 * with Kind::Period, and TVisitPopup does the rest.
 */
#include "frontdesk/uVisit.h"
#include "common/Dialogs.h"

TFrmVisit::TFrmVisit(QWidget *owner) : TVisitPopup(owner, QStringLiteral("방문 체크"), {68, 136, 164, 193})
{
    setObjectName(QStringLiteral("FrmVisit"));
}

CheckIn::Outcome TFrmVisit::decide(const CheckIn::Facts &facts, const QDateTime &now)
{
    return CheckIn::decideStoredKind(facts, now, CheckIn::Kind::Period);
}

void RunPeriodCheckIn(QWidget *owner, const QString &gono)
{
    ReusablePopup<TFrmVisit>(owner)->runCheckIn(gono);
}
