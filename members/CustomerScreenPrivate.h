#pragma once
#include "members/uCustomer.h"
#include <QString>

class QKeyEvent;
class QMenu;
class TReaderInfo;
class TSeeid;

// What the member screen keeps to itself: its parts, its devices and the commands it wires to
// its own buttons and menu. Only the screen's files include it: uCustomer.cpp (the screen's own
// functions) and CustomerScreenPrivate.cpp (these).
struct TFrmCustomer::Private
{
    explicit Private(TFrmCustomer *screen) : q(screen) {}

    TFrmCustomer *const q; // the screen: parent of its dialogs
    QTabWidget *pgClient = nullptr;
    DbGrid *DBGridCust = nullptr;
    QMenu *PopupMenu = nullptr;
    CustomerCountsStrip *m_strip = nullptr;
    CustomerDetailPanel *m_details = nullptr;
    CustomerHistoryTabs *m_history = nullptr;
    LockerBoardTab *m_manLockers = nullptr, *m_womanLockers = nullptr;
    TReaderInfo *ReaderInfo = nullptr;
    TSeeid *Seeid = nullptr;
    QString LastCidGono; // the member of the last call
    QString KeyIn;       // digits typed by a keyboard-wedge reader, not yet looked up
    bool m_closed = false, m_activating = false;

    // Creation and layout.
    void buildLayout();
    DbGrid *focusedGrid() const;

    // Closing, grid layouts, keys, the list's commands.
    void FormClose();
    void FormResize();
    void LoadGridLayouts();
    void SaveGridLayouts();
    // Key-down and key-press handling of the seven grids; true when the key was used.
    bool DBGridCustKeyDown(QKeyEvent *e);
    bool DBGridCustKeyPress(QKeyEvent *e);
    void lookUpTypedNumber(const QString &typed); // a number typed by a wedge reader and Enter
    void btnFindClick();
    void editRegistRow();
    void editCouponeRow();
    void MenuLockDeleteClick();

    // Desk actions on the current member: check-in, registration, payment, sale, day ticket, SMS.
    void btnVisitClick();
    void checkIn(); // of the current member, whichever way it was asked for
    void btnRegistryClick();
    void btnInPayClick();
    void btnSalesClick();
    void goodsSale();
    void btnDayInClick();
    void MenuSmsClick();
    void BringToTop();
};
