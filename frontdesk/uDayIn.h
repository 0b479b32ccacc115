#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// "입장권 발매": the kinds of day ticket to sell. Selling one opens the quantity dialog over a
// new row of DbInout2; a confirmed sale is saved, printed on the receipt printer when the
// settings name it, and closes the list; a cancelled one leaves no row and the list open.
class TFrmDayIn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDayIn(QWidget *parent = nullptr);

    QPushButton *btnPay = nullptr;    // "판매"
    QPushButton *btnCancel = nullptr; // "취소"
    DbGrid *DBGridCust = nullptr;     // the ticket kinds

public slots:
    void btnPayClick();
    void btnCancelClick() { reject(); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct SoldTicket
    {
        QString name;
        double price = 0, persons = 0, total = 0;
    };
    void buildLayout();
    void printTicket(const SoldTicket &t);
};

// The member screen's day-ticket sale (F2).
void SellDayTickets(QWidget *owner);
