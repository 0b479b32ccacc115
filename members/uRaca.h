#pragma once
#include "members/LockerRental.h"
#include <QDialog>

class EntryKeys;
class NumberBoxes;
class QLineEdit;
class QPushButton;
class TDateEdit;
class Table;

// "라카" / "여성라카": one locker of the men's or women's set, opened by the member screen on the
// locker its cursor stands on. What the dialog is for is the caller's choice: renting a free
// locker ("부여" / "취소") or a locker in use ("회수" takes it back, "변경" saves new dates).
// Nothing is written until one of those buttons; closing writes nothing.
class TFrmRaca : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Rent, InUse };
    TFrmRaca(bool man, Mode mode, QWidget *owner = nullptr);

    // Renting: the member it goes to, with the member's period as the proposed rental dates.
    void setRentalFor(const QString &gono, const QString &name, const QString &startDate, const QString &endDate);

    QLineEdit *edtRacaNo = nullptr; // "라카번호"
    QLineEdit *edtGono = nullptr;   // "회원번호"
    QLineEdit *edtName = nullptr;   // "회원성명"
    TDateEdit *sDate = nullptr;     // "대여시작"
    TDateEdit *eDate = nullptr;     // "대여만료"
    QLineEdit *edtPay = nullptr;    // "대여료"
    QLineEdit *edtPrePay = nullptr; // "보증금"
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

public slots:
    void btnOkClick();
    void btnCancelClick();

private:
    void buildLayout();
    // Both dates real, else the message with the focus in the wrong box.
    bool datesTyped(QDate &start, QDate &end);
    int racaNo() const; // the locker the dialog is for
    void showWritten(const QString &gono);
    // The date a log row carries: the box's date when it holds one, else the locker's own.
    QString logDate(TDateEdit *box, const char *field) const;
    void rent();
    void takeBack();
    void changeDates();
    // A refusal of the write: told, and the dialog closes. False when it was written.
    bool refused(Lockers::Refusal r);

    bool m_man;
    Mode m_mode;
    Table *m_lockers;
    EntryKeys *m_keys;
    NumberBoxes *m_numbers = nullptr; // rent and deposit, when renting
};
