#pragma once
#include <QDialog>

class DbComboBox;
class DbEdit;
class DbReadOnlyEdit;
class EntryKeys;
class NumberBoxes;
class QPushButton;
class TDateEdit;

// "미수금 입금": the form of a payment towards the member's outstanding amount over the payment
// row the member screen appended to DbInout. It only edits the row; "적용" closes it with
// Accepted once the date and the amount can be stored, "취소" with Rejected.
class TFrmInpay : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInpay(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtMemberNo = nullptr; // Gono
    DbReadOnlyEdit *edtName = nullptr; // Name
    TDateEdit *edtGdate = nullptr;     // payment date
    DbEdit *edtGoods = nullptr;         // SangPumName: what the payment is for
    DbEdit *edtPaid = nullptr;         // InPay
    DbComboBox *cboPayKind = nullptr; // PayGubun
    QPushButton *btnOk = nullptr;      // "적용"
    QPushButton *btnCancel = nullptr;  // "취소"

public slots:
    void btnOkClick();

private:
    void buildLayout();

    EntryKeys *m_keys = nullptr;
    NumberBoxes *m_numbers = nullptr;
};

// The member screen's payment form: date holds today on entry and receives the payment date as
// stored ("yyyy-MM-dd"), payKind the kind chosen. True on "적용".
bool RunPaymentForm(QWidget *owner, QString &date, QString &payKind);
