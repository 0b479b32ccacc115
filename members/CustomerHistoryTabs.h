#pragma once
#include <QFrame>

class DbGrid;
class QSplitter;
class QTabWidget;

// The current member's history under the member list: the visits on the left, and on the right
// the tabs of enrolments, goods sales, coupon sales, day tickets and locker rentals. The visit
// grid keeps the width it was given ("VWidth") whatever the screen's size.
class CustomerHistoryTabs : public QFrame
{
    Q_OBJECT
public:
    explicit CustomerHistoryTabs(QWidget *parent);

    DbGrid *visitGrid() const { return DBGridVisit; }
    DbGrid *registGrid() const { return DBGridRegist; }
    DbGrid *salesGrid() const { return DBGridSales; }
    DbGrid *couponGrid() const { return DBGridCoupone; }
    DbGrid *ticketGrid() const { return DBGridTicket; }
    DbGrid *lockerGrid() const { return DBGridLocker; }
    QTabWidget *salesTabs() const { return pgSalesInfo; }
    QSplitter *splitter() const { return splitterBottom; }

    int visitGridWidth() const { return m_visitWidth; }
    void setVisitGridWidth(int w);
    // After a resize: the visit grid as wide as it was set, the tabs take what is left.
    void keepVisitGridWidth();

private:
    QSplitter *splitterBottom;
    DbGrid *DBGridVisit;
    QTabWidget *pgSalesInfo;
    DbGrid *DBGridRegist, *DBGridSales, *DBGridCoupone, *DBGridTicket, *DBGridLocker;
    int m_visitWidth = 300;
};
