#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the two bounds of a range condition on one column.
class TFrmFillter : public QDialog
{
    Q_OBJECT
public:
    TFrmFillter(QWidget *owner, const QString &columnLabel);
    QLineEdit *edtStart;
    QLineEdit *edtEnd;
    QPushButton *btnOk;
    QPushButton *btnCancel;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
