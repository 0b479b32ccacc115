#pragma once
#include <QDialog>

class DbComboBox;
class DbEdit;
class DbReadOnlyEdit;
class EntryKeys;
class NumberBoxes;
class QPushButton;
class TDateEdit;

// "쿠폰 판매": the form of a coupon sale over the current row of DbInout3, which the caller has
// put into insert or edit state. The two dates are not bound: the caller fills them before and
// reads them after. The caller saves the row on "적용" (Accepted) and cancels it otherwise.
class TFrmRegistry2 : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmRegistry2(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtMemberNo = nullptr;  // Gono
    DbReadOnlyEdit *edtName = nullptr;  // Name
    TDateEdit *edtGDate = nullptr;      // sale date
    DbEdit *edtGoods = nullptr;          // SangpumName
    DbEdit *edtPrice = nullptr;         // Outpay (object name "DBEdit4")
    DbEdit *edtVisits = nullptr;        // Cnt (object name "DBEdit5")
    TDateEdit *edtExpireDate = nullptr; // expiry of the coupon; may stay empty
    DbComboBox *cboPayKind = nullptr;  // PayGubun
    QPushButton *btnOk = nullptr;       // "적용"
    QPushButton *btnCancel = nullptr;   // "취소"

public slots:
    void btnOkClick();  // closes with Accepted once the sale date, price and visits can be saved
    void numberBoxEnter(QWidget *box); // entering an amount box drops its separators

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    EntryKeys *m_keys = nullptr;
    NumberBoxes *m_numbers = nullptr;
};

// The member screen's F3 for a coupon member: appends the coupon-sale row for the current member
// of DbGomast, shows the form with today's date, and on "적용" saves the sale and the member's
// coupon totals in one transaction (SaveCouponSale); otherwise the row is cancelled. True when
// a sale was saved.
bool SellCoupon(QWidget *owner);
