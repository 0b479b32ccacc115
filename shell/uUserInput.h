#pragma once
#include "shell/Operators.h"
#include <QDialog>
#include <optional>

class DbComboBox;
class DbEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// "사용자 [등록/수정]": name, level and a password typed twice, on the operator table's current
// row, which the operator list has put into insert or edit state. The dialog posts the row on
// "적용" and cancels it on every other way out; a change writes only what its user changed.
class TFrmUserInput : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUserInput(QWidget *owner = nullptr);

    QLabel *lblName, *lblLevel, *lblPassword, *lblConfirm, *lblPasswordHint;
    DbEdit *edtName;
    DbComboBox *cboLevel;
    QLineEdit *edtPw1, *edtPw2;
    QPushButton *btnOK, *btnCancel;

    void done(int r) override;

public slots:
    void btnOKClick();
    void btnCancelClick();
    void FormClose(); // cancels the row when it is still being edited or inserted

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    bool enterKeyPress(QObject *box, QKeyEvent *e);
    bool arrowKeyDown(QObject *box, QKeyEvent *e);

    std::optional<OperatorRow> m_opened; // the operator as the dialog opened on it; none for a new one
};
