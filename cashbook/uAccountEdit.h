#pragma once
#include <QDialog>

class DbGrid;
class EntryKeys;
class NumberBoxes;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDateEdit;

// "출납 수정": changes the entry the book put into edit state. Nothing is written before "저장",
// which posts the entry and rebuilds the balances with its own progress bar.
class TFrmAccountEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAccountEdit(QWidget *parent = nullptr);

    TDateEdit *edtGDate = nullptr;
    QLineEdit *edtCode = nullptr;
    QLineEdit *edtItems = nullptr; // account name, read-only
    QLineEdit *edtText = nullptr;
    QLineEdit *edtInpay = nullptr;
    QLineEdit *edtOutPay = nullptr;
    QPushButton *btnOk = nullptr;     // "저장"
    QPushButton *btnCancel = nullptr; // "취 소"
    QProgressBar *barProgress = nullptr;
    DbGrid *DBGrid = nullptr;

public slots:
    void FormActivate();
    void edtCodeChange();
    void DBGridDblClick();
    void btnOkClick();
    void btnCancelClick() { reject(); }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    EntryKeys *m_keys;
    NumberBoxes *m_numbers = nullptr;
    bool m_filled = false;
};
