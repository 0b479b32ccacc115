#pragma once
#include "frontdesk/Enrolment.h"
#include <QDialog>

class DbComboBox;
class DbEdit;
class DbReadOnlyEdit;
class DbGrid;
class EntryKeys;
class NumberBoxes;
class QLabel;
class QLineEdit;
class QPushButton;
class TDateEdit;

// "프로그램 등록": a period member's enrolment in a programme. Works on the current row of
// DbRegistry, which the caller has put into insert or edit state, with DbGomast standing on the
// member. "적용" saves the enrolment and the member's period, time window, status and totals in
// one transaction; every other way out cancels the row.
class TFrmProRegistry : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmProRegistry(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtMemberNo = nullptr; // Gono
    DbReadOnlyEdit *edtName = nullptr; // Name
    TDateEdit *edtGdate = nullptr;  // registration date
    DbReadOnlyEdit *edtProgramName = nullptr; // ProgramName; Enter opens the programme list
    DbEdit *edtTrainer = nullptr;      // DamdangName; Enter opens the trainer list
    TDateEdit *sDate = nullptr;     // first day of validity
    TDateEdit *eDate = nullptr;     // last day of validity
    QLineEdit *sTime = nullptr;     // daily time window
    QLineEdit *eTime = nullptr;
    DbEdit *edtAmount = nullptr;      // Outpay (object name "DBEdit5")
    DbComboBox *cboPayKind = nullptr; // PayGubun
    DbEdit *edtPaid = nullptr;        // InPay (object name "DBEdit6")
    DbEdit *edtOutstanding = nullptr; // MiPay (object name "DBEdit7")
    QPushButton *btnOk = nullptr;   // "적용"
    QPushButton *btnCancel = nullptr; // "취소"
    DbGrid *gridPick = nullptr;      // the pick list, hidden until asked for

    bool CallDatasource = false; // the pick list shows programmes (true) or trainers (false)

public slots:
    // Copies the row's dates and times into the boxes; runs once, at the
    // first activation (a later one, after a message box, must not lose what was typed).
    void FormActivate();
    void btnOkClick();
    void btnCancelClick();
    void FormClose(); // cancels the row when it is still being typed
    bool edtProgramNameKeyPress(int key); // Enter: programme list
    bool edtTrainerKeyPress(int key);     // Enter: trainer list
    bool sDateKeyPress(int key);          // Enter: propose the last day, go on
    void sDateAcceptDate();               // a start picked in the calendar: propose the last day
    bool edtPaidKeyPress(int key);        // Enter: outstanding = amount - paid, go on
    void edtAmountEnter();                // entering the amount box drops its separators
    bool gridPickKeyDown(int key);        // Esc: close the list
    bool gridPickKeyPress(int key);       // Enter: pick
    void gridPickDblClick();

public:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    void showList(bool programmes);
    void hideList();
    void proposeEndDate();
    bool fail(const QString &text, QWidget *focus);
    EnrolmentForm gather() const;

    EntryKeys *m_keys = nullptr;
    NumberBoxes *m_numbers = nullptr;
    bool m_activated = false;
};

// The member screen's F3 for a period member: appends the enrolment row for the current member
// of DbGomast and shows the dialog; the dialog saves or cancels it.
void NewEnrolment(QWidget *owner);
// The member screen's change of the current enrolment row of DbRegistry ("등록 내용 수정").
void ChangeEnrolment(QWidget *owner);
