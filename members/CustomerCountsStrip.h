#pragma once
#include <QFrame>
#include <QUrl>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

// The strip above the member list: the member counts with their "인원" check box, the dealer's
// three notice banners and the screen's command buttons. The screen wires the buttons.
class CustomerCountsStrip : public QFrame
{
    Q_OBJECT
public:
    explicit CustomerCountsStrip(QWidget *parent);

    QLabel *totalLabel() const { return dspTotalCnt; }
    QLabel *periodLabel() const { return dspProCnt; }
    QLabel *couponLabel() const { return dspCouponeCnt; }
    QCheckBox *countsCheck() const { return chkCounts; } // period and coupon members counted
    QLabel *banner(int n) const { return n == 1 ? banner1 : n == 2 ? banner2 : banner3; }

    // The commands, as the strip shows them from left to right.
    QPushButton *visitButton() const { return btnVisit; }
    QPushButton *registryButton() const { return btnRegistry; }
    QPushButton *salesButton() const { return btnSales; }
    QPushButton *payButton() const { return btnInPay; }
    QPushButton *dayTicketButton() const { return btnDayin; }
    QPushButton *newButton() const { return btnInput; }
    QPushButton *editButton() const { return btnEdit; }
    QPushButton *deleteButton() const { return btnDelete; }
    QPushButton *findButton() const { return btnFind; }
    QPushButton *closeButton() const { return btnClose; }

    void ShowMemberCounts();
    // The banners show for the dealer's own brand, and only on a form at least 1024 pixels wide.
    void ShowBanners(const QString &FirmName, int formWidth);
    void stopBanners();

    // Opens a page of the dealer's notice site; replaceable so nothing leaves the machine in tests.
    std::function<void(const QUrl &)> openUrl;

public slots:
    void chkCountsClick();
    void banner1Click();
    void banner2Click();
    void banner3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void openNotice(const QString &path);

    QLabel *dspTotalCnt, *dspProCnt, *dspCouponeCnt;
    QCheckBox *chkCounts;
    QLabel *banner1, *banner2, *banner3;
    QTimer *m_bannerTimer;
    QPushButton *btnInput, *btnEdit, *btnDelete, *btnFind, *btnInPay, *btnRegistry, *btnClose, *btnVisit,
        *btnSales, *btnDayin;
};
