#pragma once
#include <QDialog>

class DbEdit;
class EntryKeys;
class NumberBoxes;
class QPushButton;

// "입장권 출력": the quantity dialog of one day-ticket sale over the new row of DbInout2. Leaving
// the persons box makes the total the price times the persons (an empty box is one person).
// "적용" closes it with Accepted once the price, persons and total can be stored.
class TFrmDayInPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDayInPrint(QWidget *parent = nullptr);

    DbEdit *edtGoods = nullptr; // SangPumName
    DbEdit *edtUnitPrice = nullptr; // Danga: price per person
    DbEdit *edtQuantity = nullptr; // su: persons
    DbEdit *edtAmount = nullptr; // OutPay: total
    QPushButton *btnOK = nullptr;     // "적용"
    QPushButton *btnCancel = nullptr; // "취소"

    NumberBoxes *numberBoxes() const { return m_numbers; }

public slots:
    void btnOkClick();
    void edtQuantityExit();

protected:
    void showEvent(QShowEvent *e) override; // the persons box takes the focus

private:
    void buildLayout();

    EntryKeys *m_keys = nullptr;
    NumberBoxes *m_numbers = nullptr;
};
