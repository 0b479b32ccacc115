#pragma once
#include <QDateTime>
#include <QDialog>
#include <QMap>
#include <QUrl>
#include <functional>

class DbGrid;
class DbMemo;
class DbText;
class MemberRowDelegate;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWidget;
class TReaderInfo;
class TSeeid;

// "회원관리": the desk's working screen. The member list with the current member's details,
// photo and history, and the commands on them. Everything works on the data module's tables:
// the member grid is Dm->DbGomast and the history grids its detail tables.
class TFrmCustomer : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCustomer(QWidget *owner = nullptr); // FormCreate
    ~TFrmCustomer() override;                        // FormDestroy

    QTabWidget *pgClient;
    QWidget *tabCustInfo, *tabManLocker, *tabWomanLoacker;

    // Top strip.
    QFrame *pnlTopStrip;
    QLabel *dspTotalCnt, *dspProCnt, *dspCouponeCnt;
    QCheckBox *chkCounts;
    QLabel *banner1, *banner2, *banner3;
    QPushButton *btnInput, *btnEdit, *btnDelete, *btnFind, *btnInPay, *btnRegistry, *btnClose, *btnVisit,
        *btnSales, *btnDayin;

    // Member grid and detail panel.
    DbGrid *DBGridCust;
    QFrame *pnlDetail;
    QLabel *lblName; // "성 명": shows or hides the log
    QMap<QString, DbText *> detailFields; // by field name
    DbMemo *memNote;
    QLabel *imgPhoto;
    QPushButton *btnPhotoIn, *btnCapture, *btnPhotoDel, *btnCloth;
    QPlainTextEdit *Log;

    // History.
    QFrame *pnBottom;
    QSplitter *splitterBottom;
    DbGrid *DBGridVisit;
    QTabWidget *pgSalesInfo;
    QWidget *tabProgReg, *tabGoodsSales, *tabCouponSales, *tabTicketSales, *tabLockerUsed;
    DbGrid *DBGridRegist, *DBGridSales, *DBGridCoupone, *DBGridTicket, *DBGridLocker;

    // Pop-up menu of the member grid.
    QMenu *PopupMenu;
    QAction *SortGono, *SortName, *MenuSms, *MenuLockDelete, *MenuFindCidTel;

    // Locker tabs.
    QPushButton *btnCreateLockerMan, *btnInitLockerMan, *btnViewCustInfoMan, *btnViewLockerMan, *btnViewLeftMan,
        *btnViewRightMan;
    QPushButton *btnCreateLockerWoman, *btnInitLockerWoman, *btnViewCustInfoWoman, *btnViewLockerWoman,
        *btnViewLeftWoman, *btnViewRightWoman;
    QTableWidget *ManGrid, *WomanGrid;

    // Screen state.
    int DspManRacaCnt = 0, DspWomanRacaCnt = 0;
    QString LastCidGono;
    QString KeyIn;
    TReaderInfo *ReaderInfo = nullptr;
    TSeeid *Seeid = nullptr;

    // The seven history and member grids, in the order the delete command tests them.
    QList<DbGrid *> grids() const;
    // The grid that holds the input focus (the last one focused in this window), or nullptr.
    DbGrid *focusedGrid() const;
    // The visit grid's width as kept in "VWidth".
    int visitGridWidth() const { return m_visitWidth; }
    bool bannersAnimated() const;

    // Opens a page of the dealer's notice site; replaceable so nothing leaves the machine in tests.
    std::function<void(const QUrl &)> openUrl;

    void SaveGridLayouts();
    void LoadGridLayouts();
    void ShowMemberCounts();
    void ShowBanners(const QString &FirmName);
    // Enabled state of every command from the screen's state and the operator's rights.
    void ApplyRights();
    void ShowManLockers(int page);
    void ShowWomanLockers(int page);

    // Key-down and key-press handling of the seven grids; true when the key was used.
    bool DBGridCustKeyDown(QKeyEvent *e);
    bool DBGridCustKeyPress(QKeyEvent *e);
    // Device events.
    void ReaderReadData(QObject *Sender, const QString &CardNo);
    void SeeidReadData(QObject *Sender, const QDateTime &DateTime, const QString &Tel, const QString &CustId);
    void BringToTop();

public slots:
    void FormActivate();
    void FormShow();
    void FormResize();
    void btnCloseClick();
    void btnInPutClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnPhotoInClick();
    void btnPhotoDelClick();
    void DsimgViewDataChange();
    void chkCountsClick();
    void SortGonoClick();
    void SortNameClick();
    void lblNameClick();
    void banner1Click();
    void banner2Click();
    void banner3Click();

    // Desk actions: check-in, registration, payment, sales, day ticket, cloth, photo, SMS.
    // The lockers' commands exist already so that rights and keys reach them.
    void btnVisitClick();
    void btnRegistryClick();
    void btnInPayClick();
    void btnSalesClick();
    void btnDayInClick();
    void btnClothClick();
    void btnCaptureClick();
    void MenuSmsClick();
    void MenuFindCidTelClick();
    void btnCreateLockerManClick();
    void btnInitLockerManClick();
    void btnViewLockerManClick();
    void btnViewLeftManClick();
    void btnViewRightManClick();
    void ManGridDblClick();
    void tabManLockerResize();
    void btnCreateLockerWomanClick();
    void btnInitLockerWomanClick();
    void btnViewLockerWomanClick();
    void btnViewLeftWomanClick();
    void btnViewRightWomanClick();
    void WomanGridDblClick();
    void tabWomanLoackerResize();
    void btnViewCustInfoManClick();
    void MenuLockDeleteClick();

public:
    void done(int r) override; // FormClose on every way out

protected:
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayout();
    QWidget *buildTopStrip();
    QWidget *buildDetailPanel();
    QWidget *buildBottomPanel();
    QWidget *buildLockerTab(bool man);
    // The two locker boards share their work; man picks the set.
    void watchLockerTab(QWidget *tab, bool man);
    void sizeLockerBoard(QTableWidget *grid);
    void showLockerPage(bool man, int page);
    void createLockers(bool man);
    void resetLockers(bool man);
    void turnLockerPage(bool man, int step); // 0: first page, -1 back, 1 on
    void lockerCellDblClick(bool man);
    void FormClose();
    void showPhoto();
    void setVisitGridWidth(int w);
    void openNotice(const QString &path);
    void editCouponeRow();
    void editRegistRow();
    // The check-in of the current member, whichever way it was asked for.
    void checkIn();
    void goodsSale();
    // A number typed by a keyboard-wedge reader and ended with Enter.
    void lookUpTypedNumber(const QString &typed);
    // Runs a command; an error of the engine or of a file is shown, as the desk always showed them.
    void run(const std::function<void()> &command);

    MemberRowDelegate *m_custColors = nullptr;
    QTimer *m_bannerTimer = nullptr;
    int m_visitWidth = 300;
    bool m_closed = false;
    bool m_activating = false;
};

// The main window's "회원 관리": the member screen, modal, freed when it closes.
void ShowCustomerScreen(QWidget *owner);
