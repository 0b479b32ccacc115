#pragma once
#include "frontdesk/VisitPopup.h"
#include <QString>

class QWidget;

// The period member's check-in pop-up ("방문 체크") for one member.
class TFrmVisit : public TVisitPopup
{
    Q_OBJECT
public:
    explicit TFrmVisit(QWidget *owner = nullptr);

protected:
    CheckIn::Outcome decide(const CheckIn::Facts &facts, const QDateTime &now) override;
};

// Shows the period pop-up for the member with number gono, modally; the pop-up is kept for the
// next check-in.
// The caller has checked that the member's StartDate and EndDate are dates.
void RunPeriodCheckIn(QWidget *owner, const QString &gono);
