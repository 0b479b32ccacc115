#pragma once
#include "masterdata/MasterEntry.h"

class DbComboBox;
class DbEdit;
class DbReadOnlyEdit;

// "계정 [등록/수정]": the account list's current row (insert or edit state). "적용" and "취소"
// only close it; the list posts or cancels the row.
class TFrmGaejungInput : public TMasterEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmGaejungInput(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtCode = nullptr; // GaejungCode, given by the program
    DbEdit *edtName = nullptr;         // GaejungName
    DbComboBox *cmbKind = nullptr;     // InorOut: "수입" or "지출"
};
