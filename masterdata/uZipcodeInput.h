#pragma once
#include "masterdata/MasterEntry.h"

class DbEdit;
class Table;

// The zip-code row dialog "우편번호 수정", for a new row and a changed one alike: the edits are
// bound to the zip-code screen's own table, whose current row the screen holds in insert or
// edit state.
class TFrmZipcodeInput : public TMasterEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmZipcodeInput(Table *zipcodes, QWidget *parent = nullptr);

    // In tab order.
    DbEdit *DBEdit1 = nullptr; // sido
    DbEdit *DBEdit2 = nullptr; // gugun
    DbEdit *DBEdit3 = nullptr; // dong
    DbEdit *DBEdit4 = nullptr; // ri
    DbEdit *DBEdit5 = nullptr; // Bunji
    DbEdit *DBEdit6 = nullptr; // iland
    DbEdit *DBEdit7 = nullptr; // abulk
    DbEdit *DBEdit8 = nullptr; // zipcode

private:
    void buildLayout(Table *zipcodes);
};
