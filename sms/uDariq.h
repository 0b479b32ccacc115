#pragma once
#include "common/CustList.h"
#include "sms/MsgList.h"
#include "sms/SendForm.h"
#include "sms/dariqconst.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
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
    QDateEdit *edtDate = nullptr;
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

protected:
    void saveState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

    SmsBinding FsmsDllHandle;
    qint64 FBalance = 0;   // balance and unit price from the gateway (set by the log-in)
    qint64 FUnitPrice = 0;
    QString path; // the home folder, with a closing separator
    QList<MsgList::Message> m_messages;
};

extern TFrmDariq *FrmDariq;
