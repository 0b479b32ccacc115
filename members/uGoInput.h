#pragma once
#include <QDialog>
#include <functional>
#include <memory>

class MemberEntryPage;
class QPushButton;
class QTabWidget;

// "회원 [등록 / 수정]": every field of the current row of the member table, which the caller
// put into insert or edit state (or only positioned), on four pages of boxes. OK saves the row
// and copies the name into the member's detail rows; every other way out drops what was not saved.
class TFrmGoInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoInput(QWidget *owner = nullptr);
    ~TFrmGoInput() override;

    // The parts, as tests reach them.
    QPushButton *okButton() const;     // "적용(F9)"
    QPushButton *cancelButton() const; // "취소"
    QTabWidget *pages() const;
    MemberEntryPage *personalPage() const;    // "신 상"
    MemberEntryPage *workPage() const;        // "직 장"
    MemberEntryPage *accountPage() const;     // "거래/담당"
    MemberEntryPage *lockerHobbyPage() const; // "라커/취미"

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
    void done(int r) override; // FormClose on every way out

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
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
