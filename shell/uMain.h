#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPixmap>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QStatusBar;

// The background picture of the main window: "pic/main.jpg" of the home folder when present,
// else a built-in one; drawn centred into the client area keeping its proportions.
class TMainImage : public QWidget
{
public:
    explicit TMainImage(QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture, bool own);
    const QPixmap &picture() const { return m_picture; }
    static QPixmap builtInPicture();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_picture;
    bool m_own = false;
};

// The lowest menu rights class an operator reaches: 1 "제한없음", 2 "기능제한", 3 "최소권한"
// (and any level text that is none of them); 4 with nobody logged in, so that only the items
// every session may use (log-off, quit, help, downloads) stay enabled.
int MinimumMenuTag(bool loggedIn, const QString &level);

// The program's main window: background picture, the status bar naming operator, rights,
// seller, version and data folder, and the main menu from which every screen is reached. Each
// menu item carries its rights class in the property "Tag".
class TFrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override; // FormDestroy

    TMainImage *Image;
    QMenuBar *MainMenu;
    QStatusBar *statusStrip;
    QFrame *pnProgressBar;
    QProgressBar *ProgressBar;

    static constexpr int kPanels = 8;
    QLabel *panel(int i) const { return m_panels.value(i); }

    // A menu item, sub-menu or top menu by its object name ("menuCustomer", "menuReport").
    QAction *menuItem(const QString &name) const { return m_items.value(name); }
    // Every item of the menu tree (top menus, sub-menus, items and separators), in menu order.
    QList<QAction *> allMenuActions() const;
    static int tagOf(const QAction *a);

    // A second copy that ends at start must leave the first copy's SMS program running.
    void setEndSmsProgramOnDestroy(bool on) { m_endSmsProgram = on; }

    void ApplyMenuRights();
    // The caption: the business's name, or the program's name while it has none.
    void ShowBusinessName();
    void CheckAutoBackup();
    void ShowHelpFile();
    void RunUpdateUtility();
    void ReLogin();

public slots:
    void FormActivate(); // first activation; later calls do nothing
    void bringToFront(); // a second start asked for us: restore when minimised, else raise

    void menuCustomerClick();
    void menuAccountClick();
    void menuLogOffClick();
    void menuQuitClick();
    void menuProInitClick();
    void menuProgItemsClick();
    void menuTicketClick();
    void menuGoodsClick();
    void menuDamdangClick();
    void menuManagerClick();
    void menuZipcodeClick();
    void menuSetupClick();
    void menuUserClick();
    void menuBackupClick();
    void menuDataRebuildClick();
    void menuRestoreClick();
    void menuEventDayClick();
    void menuClearVisitClick();
    void menuClearRegistClick();
    void menuClearTicketClick();
    void menuClearSalesListClick();
    void menuClearCustomerPayClick();
    void menuClearCustomerJunoClick();
    void MenuTelClick();
    void menuAboutClick();
    void menuHelpClick();
    void menuUpdateClick();
    void menuUtilDownClick();
    void menuZipcodeDownClick();
    void menuSoundDownloadClick();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override; // FormClose

private:
    void FormCreate();
    void buildLayout();
    void buildMenu();
    void buildReportMenu(QMenu *report);
    QAction *addItem(QMenu *menu, const QString &caption, int tag, const QString &name);
    void addSeparator(QMenu *menu);
    QMenu *addMenu(QMenu *parent, const QString &caption, int tag, const QString &name);

    QList<QLabel *> m_panels;
    QHash<QString, QAction *> m_items;
    bool m_activated = false;
    bool m_activationQueued = false;
    bool m_endSmsProgram = true;
};
