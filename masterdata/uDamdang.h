#pragma once
#include "masterdata/MasterList.h"

// "트레이너": the trainers in charge of members, added, changed and deleted through the trainer
// dialog.
class TFrmDamdang : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmDamdang(QWidget *parent = nullptr);

    QPushButton *btnInput = nullptr;  // "신규"
    QPushButton *btnEdit = nullptr;   // "수정"
    QPushButton *btnDelete = nullptr; // "삭제"
    DbGrid *grid = nullptr;

public slots:
    void btnInputClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btncloseClick() { reject(); }
    bool gridKeyDown(int key) { return panel->gridKey(key); }
};

// The main window's menu item.
void ShowTrainerScreen(QWidget *owner);
