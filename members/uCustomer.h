#pragma once
#include <QDialog>
#include <memory>

class CustomerCountsStrip;
class CustomerDetailPanel;
class CustomerHistoryTabs;
class DbGrid;
class LockerBoardTab;
class QAction;
class QDateTime;
class QTabWidget;

// "회원관리": the desk's working screen. The member list (Dm->DbGomast) and its pop-up menu,
// with the counts and commands strip above it, the member's details beside it, the history tabs
// below it and the men's and women's locker tabs. The screen wires these parts to its commands,
// handles the keys of its grids and takes the card reader's and caller ID's events; what it
// keeps to itself is declared in CustomerScreenPrivate.h.
class TFrmCustomer : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCustomer(QWidget *owner = nullptr); // FormCreate
    ~TFrmCustomer() override;                        // FormDestroy
    void done(int r) override;                       // FormClose on every way out

    // The parts and grids, as tests and benchmarks reach them.
    CustomerCountsStrip *strip() const;
    CustomerDetailPanel *details() const;
    CustomerHistoryTabs *history() const;
    LockerBoardTab *manLockers() const;
    LockerBoardTab *womanLockers() const;
    QTabWidget *pages() const;
    DbGrid *memberGrid() const;
    QAction *menuAction(const QString &name) const; // of the member grid's pop-up menu
    QList<DbGrid *> grids() const; // all seven, in the order the delete command tests them

    void FormActivate();
    void ApplyRights(); // enables each command by the screen's state and the operator's rights
    // Commands that tests call directly; the strip's and menu's other commands stay inside.
    void btnInPutClick();
    void btnEditClick();
    void btnDeleteClick();
    void SortGonoClick();
    void SortNameClick();
    void MenuFindCidTelClick();

    // Device events.
    void ReaderReadData(QObject *Sender, const QString &CardNo);
    void SeeidReadData(QObject *Sender, const QDateTime &DateTime, const QString &Tel, const QString &CustId);
    QString lastCallGono() const; // the member of the last call
    QString typedDigits() const;  // digits typed by a keyboard-wedge reader, not yet looked up

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The main window's "회원 관리": the member screen, modal, freed when it closes.
void ShowCustomerScreen(QWidget *owner);
