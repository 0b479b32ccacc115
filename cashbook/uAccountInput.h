#pragma once
#include <QDialog>

class DbEdit;
class DbGrid;
class EntryKeys;
class NumberBoxes;
class QLineEdit;
class QPushButton;
class TDateEdit;

// "출납": new entries one after the other on the row the book appended. "계속F8" posts and starts
// the next, "저장F9" posts, rebuilds the balances and closes, "취 소" drops the entry being typed.
class TFrmAccountInPut : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAccountInPut(QWidget *parent = nullptr);

    QLineEdit *edtCode = nullptr;   // typed account number, not bound
    DbEdit *edtName = nullptr;      // GaejungName
    DbEdit *edtText = nullptr;      // InOutText
    QLineEdit *edtInpay = nullptr;
    QLineEdit *edtOutpay = nullptr;
    QPushButton *btnContinue = nullptr; // "계속F8"
    QPushButton *btnOk = nullptr;       // "저장F9"
    QPushButton *btnCancel = nullptr;   // "취 소"
    TDateEdit *edtGDate = nullptr;
    DbGrid *DBGrid = nullptr;           // the account codes

    int postedCount() const { return m_posted; }

public slots:
    void edtCodeChange();
    void edtCodeExit();
    void DBGridDblClick();
    void btnContinueClick();
    void btnOkClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    bool postEntry();
    EntryKeys *m_keys;
    NumberBoxes *m_numbers = nullptr;
    int m_posted = 0;
};
