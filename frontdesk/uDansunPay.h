#pragma once
#include <QDialog>

class DbComboBox;
class DbEdit;
class DbGrid;
class DbReadOnlyEdit;
class EntryKeys;
class NumberBoxes;
class QPushButton;
class TDateEdit;

// "고객 매출": a goods sale to the member over the sale row the member screen appended to
// DbInout (insert state, DbGomast standing on the member). An item picked from the goods list
// fills the row; the quantity and the amount paid give the total and what is left owing. "적용"
// saves the row with the member's totals; every other way out cancels the row.
class TFrmDansunPay : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDansunPay(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtMemberNo = nullptr; // Gono
    DbReadOnlyEdit *edtName = nullptr; // Name
    TDateEdit *edtGdate = nullptr;     // sale date
    DbGrid *DBGrid = nullptr;          // the goods list
    DbEdit *edtGoods = nullptr;         // SangPumName
    DbEdit *edtUnitPrice = nullptr;         // Danga
    DbEdit *edtQuantity = nullptr;         // su
    DbEdit *edtAmount = nullptr;         // OutPay
    DbComboBox *cboPayKind = nullptr; // PayGubun
    DbEdit *edtPaid = nullptr;         // InPay
    DbEdit *edtOutstanding = nullptr;         // MiPay
    QPushButton *btnOK = nullptr;      // "적용"
    QPushButton *btnCancel = nullptr;  // "취소"

    NumberBoxes *numberBoxes() const { return m_numbers; }

public slots:
    void btnOkClick();
    void DBGridDblClick(); // picks the goods list's current item
    void edtQuantityExit(); // quantity left: total, paid amount and what is owed follow
    void edtPaidExit();     // paid amount left: what is owed follows

public:
    void done(int r) override; // every way out but a saved sale cancels the row

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();

    EntryKeys *m_keys = nullptr;
    NumberBoxes *m_numbers = nullptr;
};

// The member screen's goods sale (F4, and the check-in of an ordinary member).
void SellGoods(QWidget *owner);
