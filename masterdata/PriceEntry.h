#pragma once
#include "masterdata/MasterEntry.h"

class DbEdit;
class DbReadOnlyEdit;
class Table;

// The entry dialog of a row that is a code, a name and a price (goods, day-ticket kinds): the
// code is the program's and only shown; Enter in the price reaches "적용", where another Enter
// presses it. The price box takes only amounts.
class TPriceEntryDialog : public TMasterEntryDialog
{
    Q_OBJECT
public:
    struct Fields
    {
        QString code, name, price;                // fields of the table
        QString codeLabel, nameLabel, priceLabel; // their labels
    };
    TPriceEntryDialog(Table *table, const Fields &fields, QWidget *parent = nullptr);

    DbReadOnlyEdit *codeEdit = nullptr;
    DbEdit *nameEdit = nullptr;
    DbEdit *priceEdit = nullptr;
};
