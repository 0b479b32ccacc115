#pragma once
#include "masterdata/MasterList.h"

class QWidget;

// The programme list "프로그램  구성": programmes on sale, added, changed and deleted through the
// programme dialog.
class TFrmProgram : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmProgram(QWidget *parent = nullptr);

    QPushButton *btnInsert = nullptr; // "추가"
    QPushButton *btnEdit = nullptr;   // "수정"
    QPushButton *btnDelete = nullptr; // "삭제"
    DbGrid *grid = nullptr;

public slots:
    void btnInsertClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btnCloseClick() { reject(); }
    bool gridKeyDown(int key) { return panel->gridKey(key); }
};

// The main window's menu items: each opens its screen modally with the window as owner.
void ShowProgramScreen(QWidget *owner);
void ShowProgramInitScreen(QWidget *owner);
