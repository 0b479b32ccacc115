#pragma once
#include "masterdata/MasterEntry.h"

class DbComboBox;
class DbEdit;
class TDateEdit;
class TSolarLunar;

// "트레이너 [추가/수정]": the current row of DbDamdang, which the trainer list has put into
// insert or edit state and posts on "적용". The birth date is typed into an unbound box (the
// list stores it); choosing solar or lunar works out this year's birthday.
class TFrmDamdangInput : public TMasterEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmDamdangInput(QWidget *parent = nullptr);

    DbEdit *edtName = nullptr;         // DamdangName
    DbEdit *edtResidentNo = nullptr;         // Juno, shown only
    TDateEdit *edtBirthDay = nullptr;  // birth date, not bound
    DbComboBox *cboSolarLunar = nullptr; // Em: "양" or "음"
    DbEdit *edtThisYearBirthday = nullptr;         // yBirthDay
    DbEdit *edtTel1 = nullptr;         // Tel1
    DbEdit *edtTel2 = nullptr;         // Tel2
    DbEdit *edtMobile = nullptr;         // Tel3
    TSolarLunar *SolarLunar1 = nullptr;

    // The birth date as it is stored: "yyyy-MM-dd", or empty when none was typed.
    QString birthDayText() const;
    // Whether the user changed the birth date box from what it showed when the dialog opened.
    bool birthDayChanged() const;

public slots:
    void cboSolarLunarChange(); // the solar/lunar choice was made: this year's birthday follows
    void accept() override;   // refused while the birth date is not a date

private:
    void buildLayout();
    QString m_shownBirthDay;
};
