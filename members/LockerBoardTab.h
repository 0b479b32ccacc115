#pragma once
#include <QWidget>

class QPushButton;
class QTableWidget;

// A locker tab of the member screen: the board of one set of lockers (men's "Raca.DB" or
// women's "Raca1.DB"), a page of 270 at a time, with its commands. The screen has two. What a
// cell shows and what a double-click may do are decided in LockerBoard.h.
class LockerBoardTab : public QWidget
{
    Q_OBJECT
public:
    // pageControl: the tab control whose size the board's cells follow.
    LockerBoardTab(bool man, QWidget *pageControl, QWidget *parent = nullptr);

    QTableWidget *board() const { return m_board; }
    QPushButton *createButton() const { return btnCreateLocker; }
    QPushButton *resetButton() const { return btnInitLocker; }
    QPushButton *closeButton() const { return btnViewCustInfo; }
    QPushButton *firstPageButton() const { return btnViewLocker; }
    QPushButton *previousPageButton() const { return btnViewLeft; }
    QPushButton *nextPageButton() const { return btnViewRight; }

    int page() const { return m_page; } // 0 to 5
    // Draws a page of the board; the page the buttons turn from stays.
    void showPage(int page);
    void showFirstPage();

signals:
    void lockersChanged();   // created or reset: the screen's rights follow
    void custInfoRequested(); // "닫기": back to the member list

public slots:
    void btnCreateLockerClick();
    void btnInitLockerClick();
    void btnViewLockerClick();
    void btnViewLeftClick();
    void btnViewRightClick();
    void btnViewCustInfoClick();
    void GridDblClick();

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void turnPage(int step); // 0: first page, -1 back, 1 on

    const bool m_man;
    QWidget *const m_pageControl;
    QPushButton *btnCreateLocker, *btnInitLocker, *btnViewCustInfo, *btnViewLocker, *btnViewLeft, *btnViewRight;
    QTableWidget *m_board;
    int m_page = 0;
};
