#pragma once
#include "masterdata/MasterList.h"

// "계정": the account codes of the cash book, added, changed and deleted through their dialog.
// A new code follows the last row in the list's current order.
class TFrmGaejung : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmGaejung(QWidget *parent = nullptr);

public slots:
    void btnInsertClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btnQuitClick() { reject(); }
    bool gridKeyDown(int key) { return panel->gridKey(key); }
};
