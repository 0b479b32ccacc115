#pragma once
#include <QDialog>

class DbGrid;
class QFrame;
class QLineEdit;
class QProgressBar;
class QPushButton;
class DateBox;

// "금전출납부": the entries of a period with their running balance and the period's sums; the
// entry, account-code, period-delete and print dialogs open from here.
class TFrmAccount : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAccount(QWidget *parent = nullptr);
    ~TFrmAccount() override;

    DateBox *sDate = nullptr;
    DateBox *eDate = nullptr;
    QPushButton *btnTerm = nullptr;           // "검색"
    QPushButton *btnGaejung = nullptr;        // "계정"
    QPushButton *btnReFresh = nullptr;        // "고침"
    QPushButton *btnPrint = nullptr;          // "출력"
    QPushButton *btnInsert = nullptr;         // "추가"
    QPushButton *btnEdit = nullptr;           // "수정"
    QPushButton *btnDelete = nullptr;         // "삭제": one entry
    QPushButton *btnAcDelete = nullptr;       // "삭제": a period
    QPushButton *btnExport = nullptr;  // "저장": export
    QPushButton *btnQuit = nullptr;           // "닫기"
    DbGrid *gridAccount = nullptr;
    QLineEdit *edtInSum = nullptr;   // "수입"
    QLineEdit *edtOutSum = nullptr;  // "지출"
    QLineEdit *edtDiffSum = nullptr; // "차액"
    QFrame *pnlProgress = nullptr;
    QProgressBar *barProgress = nullptr;

public slots:
    void FormActivate();
    void btnTermClick() { OpenAccountList(); }
    void btnGaejungClick();
    void btnReFreshClick();
    void btnPrintClick();
    void btnInsertClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnAcDeleteClick();
    void btnExportClick();
    void btnQuitClick() { reject(); }
    bool gridAccountKeyDown(int key);
    void eDateAcceptDate() { OpenAccountList(); }
    void showPeriodSums();

    void OpenAccountList();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override; // FormClose
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    // The rebuild of the "고침" button: with the progress panel, nothing on an empty book.
    void rebuildWithProgress();
    qint64 currentNum() const;
    bool findEntry(qint64 num);
    bool m_activated = false;
    QString m_listStart, m_listEnd; // the period the list was run for
};

// The main window's "금전 출납": opens the screen modally with the window as owner.
void ShowAccountScreen(QWidget *owner);
