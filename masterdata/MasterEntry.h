#pragma once
#include <QDialog>
#include <QString>

class EntryKeys;
class NumberBoxes;
class QLineEdit;
class QPushButton;

// The entry dialog of a master-data row: the caller has put the row into insert or edit state
// and posts it when the dialog ends with "적용", cancels it otherwise. Edits take the desk's keys
// (EntryKeys). An amount box refuses to be left, and the dialog to be confirmed, while its text
// is not a number (the bound field would silently keep its old value), is negative (a price
// below zero would turn a sale into a refund) or has more than ten digits before the point.
class TMasterEntryDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TMasterEntryDialog(QWidget *parent = nullptr);

    QPushButton *btnOk = nullptr;     // "적용"
    QPushButton *btnCancel = nullptr; // "취소"

    // False (after showing why and focusing the box) when an amount box does not hold a price.
    bool checkAmounts();

public slots:
    void accept() override;

protected:
    // Makes the two buttons; the screen puts them into its layout.
    void createButtons();
    // label names the box in its messages. After createButtons.
    void addAmountBox(QLineEdit *edit, const QString &label);

    EntryKeys *m_keys = nullptr;

private:
    NumberBoxes *m_numbers = nullptr; // the price boxes, judged as every money box is
};
