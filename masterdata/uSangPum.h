#pragma once
#include "masterdata/MasterList.h"

// "상품등록": the goods sold at the desk with their prices, added, changed, deleted and found by
// name through the goods dialog.
class TFrmSangPum : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmSangPum(QWidget *parent = nullptr);

    QPushButton *btnInput = nullptr;  // "추가"
    QPushButton *btnEdit = nullptr;   // "수정"
    QPushButton *btnDelete = nullptr; // "삭제"
    QPushButton *btnFind = nullptr;   // "검색"
    DbGrid *grid = nullptr;

public slots:
    void btnInputClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btnFindClick();
    void btnCloseClick() { reject(); }
    bool gridKeyDown(int key) { return panel->gridKey(key); }
};

// Puts the goods in name order (they stay so) and moves to the first whose name is not before
// name, ignoring case; past the last name the last row stays current. False when it is so.
bool FindGoodsByName(Table &goods, const QString &name);

// The main window's menu item.
void ShowGoodsScreen(QWidget *owner);
