#pragma once
#include "frontdesk/VisitPopup.h"
#include <QString>

class QWidget;

// The coupon member's check-in pop-up ("쿠폰 회원 방문체크") for one member.
class TFrmVisit2 : public TVisitPopup
{
    Q_OBJECT
public:
    explicit TFrmVisit2(QWidget *owner = nullptr);

protected:
    CheckIn::Outcome decide(const CheckIn::Facts &facts, const QDateTime &now) override;
};

// Shows the coupon pop-up for the member with number gono, modally; the pop-up is kept for the
// next check-in.
void RunCouponCheckIn(QWidget *owner, const QString &gono);
