/*
 * Fills the table returned by deskDialogs() with the functions that run the front desk's dialogs,
 * so callers can open them through the table without including these headers. It has to run before
 * a caller relies on these entries.
 */
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "common/DeskDialogs.h"
#include "common/Dialogs.h"
#include "frontdesk/uCapture.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uInpay.h"
#include "frontdesk/uProRegistry.h"
#include "frontdesk/uRegistry2.h"
#include "frontdesk/uVisit.h"
#include "frontdesk/uVisit2.h"
#include "common/widgets/DateEdit.h"

void RegisterFrontdeskScreens()
{
    DeskDialogs &d = deskDialogs();
    d.payment = RunPaymentForm;
    d.goodsSale = SellGoods;
    d.dayTicket = SellDayTickets;
    d.capture = CaptureMemberPhoto;
    d.periodCheckIn = RunPeriodCheckIn;
    d.couponCheckIn = RunCouponCheckIn;
    d.newEnrolment = NewEnrolment;
    d.changeEnrolment = ChangeEnrolment;
    d.sellCoupon = SellCoupon;
    // Both dates go in and out as text. They are written back only after acceptance, so on a
    // cancel the caller's strings stay as they were.
    d.couponSale = [](QWidget *owner, QString &saleDate, QString &expireDate) {
        TFrmRegistry2 dlg(owner);
        dlg.edtExpireDate->setText(expireDate);
        dlg.edtGDate->setText(saleDate);
        if (Dlg::execModal(&dlg) != QDialog::Accepted)
            return false;
        saleDate = dlg.edtGDate->text();
        expireDate = dlg.edtExpireDate->text();
        return true;
    };
}
