#pragma once
#include <QDialog>

class CustomerCountsStrip;
class CustomerDetailPanel;
class CustomerHistoryTabs;
class DbGrid;
class LockerBoardTab;
class QAction;
class QDateTime;
class QMenu;
class QTabWidget;
class TReaderInfo;
class TSeeid;

// "회원관리": the desk's working screen. The member list (Dm->DbGomast) with its pop-up menu,
// made of parts: the counts and commands strip above it, the current member's details beside
// it, the history tabs below it and the men's and women's locker tabs. The screen wires the
// parts to its commands, keeps the keys of its grids and takes the card reader's and caller
// ID's events.
class TFrmCustomer : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCustomer(QWidget *owner = nullptr); // FormCreate
    ~TFrmCustomer() override;                        // FormDestroy
    void done(int r) override;                       // FormClose on every way out

    CustomerCountsStrip *strip() const { return m_strip; }
    CustomerDetailPanel *details() const { return m_details; }
    CustomerHistoryTabs *history() const { return m_history; }
    LockerBoardTab *manLockers() const { return m_manLockers; }
    LockerBoardTab *womanLockers() const { return m_womanLockers; }
    QTabWidget *pages() const { return pgClient; }
    DbGrid *memberGrid() const { return DBGridCust; }
    QAction *menuAction(const QString &name) const; // of the member grid's pop-up menu

    // The seven grids, in the order the delete command tests them; the one holding the focus.
    QList<DbGrid *> grids() const;
    DbGrid *focusedGrid() const;
    // Enabled state of every command from the screen's state and the operator's rights.
    void ApplyRights();

    // Device events.
    void ReaderReadData(QObject *Sender, const QString &CardNo);
    void SeeidReadData(QObject *Sender, const QDateTime &DateTime, const QString &Tel, const QString &CustId);
    QString LastCidGono; // the member of the last call
    QString KeyIn;       // digits typed by a keyboard-wedge reader

public slots:
    void FormActivate();
    void btnCloseClick();
    void btnInPutClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void SortGonoClick();
    void SortNameClick();
    // Desk actions on the current member: check-in, registration, payment, sale, day ticket, SMS.
    void btnVisitClick();
    void btnRegistryClick();
    void btnInPayClick();
    void btnSalesClick();
    void btnDayInClick();
    void MenuSmsClick();
    void MenuFindCidTelClick();
    void MenuLockDeleteClick();

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayout();
    void FormClose();
    void FormResize();
    void SaveGridLayouts();
    void LoadGridLayouts();
    void BringToTop();
    void editCouponeRow();
    void editRegistRow();
    void checkIn(); // of the current member, whichever way it was asked for
    void goodsSale();
    void lookUpTypedNumber(const QString &typed); // a number typed by a wedge reader and Enter
    // Key-down and key-press handling of the seven grids; true when the key was used.
    bool DBGridCustKeyDown(QKeyEvent *e);
    bool DBGridCustKeyPress(QKeyEvent *e);

    QTabWidget *pgClient;
    DbGrid *DBGridCust;
    QMenu *PopupMenu;
    CustomerCountsStrip *m_strip;
    CustomerDetailPanel *m_details;
    CustomerHistoryTabs *m_history;
    LockerBoardTab *m_manLockers, *m_womanLockers;
    TReaderInfo *ReaderInfo = nullptr;
    TSeeid *Seeid = nullptr;
    bool m_closed = false, m_activating = false;
};

// The main window's "회원 관리": the member screen, modal, freed when it closes.
void ShowCustomerScreen(QWidget *owner);
