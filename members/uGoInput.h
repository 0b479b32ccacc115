#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>

class DbComboBox;
class DbEdit;
class DbMemo;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TDateEdit;
class TPhoneDBEdit;
class TSolarLunar;

// "회원 [등록 / 수정]": every field of the current row of the member table, which the caller
// put into insert or edit state (or only positioned). OK saves the row and copies the name into
// the member's detail rows; every other way out drops what was not saved.
class TFrmGoInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoInput(QWidget *owner = nullptr);

    QPushButton *btnOk, *btnCancel;
    QTabWidget *tabPages;
    QWidget *tabPersonal, *tabWork, *tabAccount, *tabLockerHobby;

    // "신 상"
    DbEdit *edtMemberNo;            // Gono, shown only
    QPushButton *btnChangeGono;
    DbComboBox *cboKind;    // Gubun
    DbEdit *edtName, *edtNameEng;  // Name, NameEng
    TPhoneDBEdit *edtHomeTel, *edtMobile; // Tel1, HandPhone
    DbEdit *edtResidentNo;           // Juno, shown only
    DbComboBox *cboSex;    // Sex
    TDateEdit *edtBirthDay;
    DbComboBox *cboSolarLunar;    // bEm
    DbEdit *edtThisYearBirthday, *edtAge;  // YbirthDay, Nai
    DbEdit *edtHomePost;           // Post1
    QPushButton *btnFindHomeZipcode;
    DbEdit *edtHomeAddress1, *edtHomeAddress2, *edtEmail; // Juso11, Juso12, Email
    // "직 장"
    DbEdit *edtJob, *edtCompany, *edtDepartment, *edtJobTitle, *edtWorkTel, *edtWorkFax, *edtWorkPost;
    QPushButton *btnFindWorkZipcode;
    DbEdit *edtWorkAddress1, *edtWorkAddress2;
    // "거래/담당"
    DbEdit *edtSalesTotal, *edtOutstanding, *edtBonusPoints, *edtVisitCount, *edtFirstDate, *edtLastDate;
    DbComboBox *cboMailTo, *cboMailWanted;
    TDateEdit *edtSDate, *edtEdate;
    DbEdit *edtStartTime, *edtEndTime, *edtCouponsBought, *edtCouponsLeft;
    TDateEdit *edtExpireDate;
    DbComboBox *cboTrainer;    // DamDangName
    // "라커/취미"
    DbEdit *edtLockerNo, *edtHobby;
    DbMemo *memNote;

    TSolarLunar *SolarLunar1;

    // Operators of level "기능제한" may not change the membership dates or the visits left.
    void setLimitedRights(bool limited);

public slots:
    void FormActivate(); // the first activation only: trainers, date boxes, first tab
    void BtnOkClick();
    void BtnCancelClick();
    void cboSolarLunarChange();
    void btnChangeGonoClick();
    void btnFindHomeZipcodeClick();
    void btnFindWorkZipcodeClick();

public:
    // Keys of the boxes; true when the key was used.
    bool arrowKeyDown(QKeyEvent *e);   // edit and date boxes
    bool enterKeyPress(QKeyEvent *e);  // edit and date boxes, lists
    bool commandKeyDown(QKeyEvent *e); // lists and the memo

    void done(int r) override; // FormClose on every way out

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayout();
    void FormClose();
    void findZipcode(int tag, QLineEdit *secondLine);
    bool m_activated = false;
    QPointer<QWidget> m_lastBox; // the box that last had the focus
};

// Shows the entry dialog modally on the current member row.
void ShowMemberEntry(QWidget *owner, bool limitedRights = false);

// Hands the dialog to the member routines of the shell (new members by name or card number);
// the program calls this once at start.
void RegisterMemberEntryDialog();

// The road-address search: tag 1 the home address, 2 the work address of the current member
// row; returns true when it wrote the zip code and address lines into the row. Until one is
// set the search buttons do nothing.
using ZipcodeSearchFn = std::function<bool(QWidget *owner, int tag)>;
void SetZipcodeSearch(ZipcodeSearchFn search);
