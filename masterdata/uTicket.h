#pragma once
#include "masterdata/MasterList.h"

// "입장권 등록": the kinds of day admission ticket with their prices, added, changed and deleted
// through the ticket dialog.
class TFrmTicket : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmTicket(QWidget *parent = nullptr);

    QPushButton *btnInput = nullptr;  // "추가"
    QPushButton *btnEdit = nullptr;   // "수정"
    QPushButton *btnDelete = nullptr; // "삭제"
    DbGrid *DBGrid = nullptr;

public slots:
    void btnInputClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btnCloseClick() { reject(); }
    bool DBGridKeyDown(int key) { return panel->gridKey(key); }
};

// The main window's menu item.
void ShowTicketScreen(QWidget *owner);
