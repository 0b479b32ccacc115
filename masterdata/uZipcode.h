#pragma once
#include "masterdata/MasterList.h"

class Table;

// The parcel-number zip codes "우편번호 ": browsed, found by town name, added, changed and
// deleted. Unlike the other lists the screen holds its own cursor on the table, opened with
// the screen and closed with it.
class TFrmZipcode : public TMasterListForm
{
    Q_OBJECT
public:
    explicit TFrmZipcode(QWidget *parent = nullptr);
    ~TFrmZipcode() override;

    Table *DbZipcode = nullptr;
    QPushButton *btnInput = nullptr;  // "추가"
    QPushButton *btnEdit = nullptr;   // "수정"
    QPushButton *btnDelete = nullptr; // "삭제"
    QPushButton *btnFind = nullptr;   // "검색"
    DbGrid *DBGridEh = nullptr;

public slots:
    void btnInputClick() { panel->addRow(); }
    void btnEditClick() { panel->changeRow(); }
    void btnDeleteClick() { panel->deleteRow(); }
    void btnFindClick();
    void btnQuitClick() { reject(); }
    bool DBGridEhKeyDown(int key) { return panel->gridKey(key); }
};

// Puts the zip-code cursor in town order and on the first row whose town is not before text
// (letter case aside); past the last town it stays on the last row.
void FindZipcodeDong(Table &zipcodes, const QString &text);

void ShowZipcodeScreen(QWidget *owner);
