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
    DbEdit *edtSido = nullptr; // sido
    DbEdit *edtGugun = nullptr; // gugun
    DbEdit *edtDong = nullptr; // dong
    DbEdit *edtRi = nullptr; // ri
    DbEdit *edtBunji = nullptr; // Bunji
    DbEdit *edtIsland = nullptr; // iland
    DbEdit *edtBulk = nullptr; // abulk
    DbEdit *edtZipcode = nullptr; // zipcode

private:
    void buildLayout(Table *zipcodes);
};
