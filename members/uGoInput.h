#pragma once
#include "masterdata/uGloval.h"
#include <QDialog>
#include <functional>
#include <memory>

class MemberEntryPage;
class QPushButton;
class QTabWidget;
class Table;

// "회원 [등록 / 수정]": every field of the member it is handed, on four pages of boxes bound to a
// cursor of the dialog's own: a stored member by its row, or a new member by its given number and
// name. The member screen's cursor is not moved; after a save it shows the member as stored. OK saves the row, deciding inside the write on the member as stored then: a
// stored member's name goes into its detail rows under its number as stored; a new member whose
// given number another desk has taken meanwhile gets the next free one and the desk is told; a
// card's or typed number taken meanwhile is refused, told, and the dialog stays open. Only the
// boxes the user changed are written. Every other way out drops what was not saved.
class TFrmGoInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoInput(const MemberEntry &member, QWidget *owner = nullptr);
    ~TFrmGoInput() override;

    // The parts, as tests reach them.
    QPushButton *okButton() const;     // "적용(F9)"
    QPushButton *cancelButton() const; // "취소"
    QTabWidget *pages() const;
    MemberEntryPage *personalPage() const;    // "신 상"
    MemberEntryPage *workPage() const;        // "직 장"
    MemberEntryPage *accountPage() const;     // "거래/담당"
    MemberEntryPage *lockerHobbyPage() const; // "라커/취미"
    Table *memberCursor() const;              // the member row the boxes show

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

// Shows the entry dialog modally for that member.
void ShowMemberEntry(QWidget *owner, const MemberEntry &member, bool limitedRights = false);

// Hands the dialog to the member routines of the shell (new members by name or card number);
// the program calls this once at start.
void RegisterMemberEntryDialog();

class DataSet;
// The road-address search: tag 1 the home address, 2 the work address of the member row the
// dialog edits; returns true when it wrote the zip code and address lines into the row. Until
// one is set the search buttons do nothing.
using ZipcodeSearchFn = std::function<bool(QWidget *owner, int tag, DataSet *member)>;
void SetZipcodeSearch(ZipcodeSearchFn search);
