#pragma once
#include "common/CustList.h"
#include "sms/MsgList.h"
#include "sms/Recipients.h"
#include "sms/SendForm.h"
#include "sms/SendRun.h"
#include "sms/dariqconst.h"
#include <QElapsedTimer>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class TDateEdit;
class QTabWidget;
class QTableWidget;
class TNumIntEdit;

// The group-message window: recipients in a grid, one message with placeholders, SMS or LMS,
// and the saved messages.
//
// The recipient grid keeps its header in row 0, so data rows start at 1. It has 11 columns
// for the desk's list and typed rows, 5 for spreadsheet and text files.
class TFrmDariq : public TSendForm
{
    Q_OBJECT
public:
    explicit TFrmDariq(QWidget *parent = nullptr);
    ~TFrmDariq() override;

    // Rebuilds the grid from the desk's list.
    void LoadCustList(const QList<CustList::Row> &MemTableList);
    // The same from the list file, read with the window live; false when it could not be read
    // (the message was shown) or the window was closed meanwhile. The grid then stays as it was.
    bool LoadCustListFile(const QString &fileName);

    // Top panel
    QLineEdit *edtUserId = nullptr;
    QLineEdit *edtpassword = nullptr;
    QPushButton *btnLogIn = nullptr, *btnCharge = nullptr, *BtnReport = nullptr, *btnYeyak = nullptr,
                *btnQuit = nullptr, *btnJanpay = nullptr, *btnReg = nullptr;
    TNumIntEdit *dspTotalJanpay = nullptr;
    TNumIntEdit *dspJanCount = nullptr;
    // Left panel
    QLabel *dspLen = nullptr;
    QLineEdit *edtUserName = nullptr, *edtSenderTel1 = nullptr, *edtSenderTel2 = nullptr, *edtSenderTel3 = nullptr;
    QPlainTextEdit *edtMessage = nullptr;
    TDateEdit *edtDate = nullptr;
    QLineEdit *edtTime = nullptr;
    QRadioButton *gubunSms = nullptr, *gubunLms = nullptr;
    QPushButton *btnSend = nullptr;
    QLabel *dspTotal = nullptr, *dspCurrent = nullptr;
    QCheckBox *cbEmbedBr = nullptr;
    // Right side
    QTabWidget *PageControl = nullptr;
    QTableWidget *StringGrid = nullptr;
    QLineEdit *edtTitle = nullptr;
    QPushButton *btnAddEmoticon = nullptr, *btnDelEmoticon = nullptr;
    QTableWidget *DBGrid = nullptr;
    QTableWidget *AdvGrid = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *btnAdd = nullptr, *btnDelete = nullptr, *btnOpenExcel = nullptr, *btnOPenText = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *MenuSelAll = nullptr, *MenuSelNone = nullptr, *MenuSelRevese = nullptr, *MenuSave = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusPanels[4] = {};

    // Handlers
    void btnQuitClick();
    void btnAddClick() { AddRecipientRow(); }
    void btnDeleteClick();
    void btnOpenExcelClick();
    void btnOPenTextClick();
    void MenuSelAllClick();
    void MenuSelNoneClick();
    void MenuSelReveseClick();
    void MenuSaveClick();
    void StringGridClickCell(int row, int col);
    void edtMessageChange();
    void btnAddEmoticonClick();
    void btnDelEmoticonClick();
    void edtTitleEnter();
    void DBGridDblClick();

    void LoadSpreadsheetList(const QString &fileName);
    void LoadTextList(const QString &fileName);

    // Grid helpers, also read by the sending side.
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    QString cell(int row, int col) const;
    bool isLms() const;
    const QList<MsgList::Message> &savedMessages() const { return m_messages; }
    bool smsLibraryLoaded() const { return FsmsDllHandle.loaded(); }
    // True while a list is being loaded; the window stays live meanwhile.
    bool loading() const { return m_loading; }
    // The most rows a loader puts into the grid (lowered by tests).
    int maxListRows = Recipients::kMaxListRows;

    // Log-in, balance and sending
    void btnLogInClick();
    void btnJanpayClick();
    void btnSendClick();

protected:
    void saveState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A run under way is stopped first; the window closes once it has ended.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void AddRecipientRow();
    void FillSymbolGrid();
    void ReadFormSettings();
    void WriteFormSettings();
    void setCell(int row, int col, const QString &text);
    void writeCaptions();
    void setLayout11();
    void setLayout5();
    void fillNewRow(int row);
    void showTotal(int n);
    void setKind(bool lms);
    void showSavedMessages();
    bool writeSavedMessages();
    QString msgListPath() const;
    // A long load: the grid and the buttons that change it are locked, channel messages wait,
    // and loadProgress serves the window's events every few dozen milliseconds.
    bool beginLoad();
    bool loadProgress(int permille);
    void endLoad();
    void newCell(int row, int col, const QString &text);
    void newCheck(int row);
    void reportLeftOut(qint64 leftOut);
    void fillFileRows(const QList<Recipients::NamedNumber> &list, int from, bool keepEmptyRow);
    qint64 fillCustRows(const QList<CustList::Row> &MemTableList, int from); // rows left out
    void dropRowsLive();
    void growTo(int row);

    // The sending side (uDariqSend.cpp). A run goes one recipient per turn of the event loop.
    struct Run
    {
        bool lms = false;
        QList<SendRun::Recipient> records;
        int pos = 0; // the record to send next
        SendRun::Counters counters{0};
        bool completed = true;
        bool connected = true;
        bool reconnectNext = false; // the connection was closed after a failed recipient
        bool inStep = false;       // a step (and any box it shows) is under way
        bool stopRequested = false; // the window is closing
        // What every message of the run carries, read once when it starts.
        QString userId, senderName, tel1, tel2, tel3, date, time;
        QString dateTime; // the LMS form of date and time, one text
    };
    void connectSending();
    bool logInKeys(QObject *watched, QEvent *event);
    bool libraryMissing();
    bool boxFilled(QLineEdit *box, const QString &message);
    bool queryBalance(); // UserCashCheck into fJanpay and fDanga; false (and said) when refused
    void showPossibleCount(qint64 balance);
    bool messageTyped(const QString &message);
    bool balanceCovers(int n);
    QList<SendRun::Recipient> fillSendTable(bool sms);
    void RunSmsSend();
    void RunLmsSend();
    void beginRun(bool lms, const QList<SendRun::Recipient> &records);
    void scheduleStep(int delayMs = 0);
    void runStep();
    void smsStep();
    void lmsStep();
    void reconnect();
    void recipientSent();
    bool askToGoOn(const QString &resultText);
    void breakOff();
    void failAndBreakOff(int num, const QString &text, const QString &caption);
    void endAtOnce(const QString &text, const QString &caption);
    void reopenAfterPause();
    void finishRun(SendRun::End end);
    void endRun();
    void closeConnection(bool quietly);
    void stopRunForClose();
    void setResult(int num, const QString &text, bool uncheck);
    void lockForRun(bool on);

    SmsBinding FsmsDllHandle;
    MmsBinding FmmsDllHandle; // bound for an LMS run only
    qint64 fJanpay = 0; // balance and unit price from the gateway (set by the log-in)
    qint64 fDanga = 0;
    int32_t FSocketId = 0;
    std::unique_ptr<Run> m_run;
    bool m_closeAfterRun = false;
    QString path; // the home folder, with a closing separator
    QList<MsgList::Message> m_messages;
    bool m_loading = false;
    bool m_loadStop = false;       // the window was closed during a load
    bool m_closeAfterLoad = false;
    bool m_sendWasEnabled = false;
    QElapsedTimer m_loadPump;
};

extern TFrmDariq *FrmDariq;
