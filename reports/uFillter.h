#pragma once
#include <QDialog>
#include <functional>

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
    // What is told of a typed bound, "" when it is good: a refused bound keeps the dialog open
    // with both bounds as typed, the refused one selected.
    std::function<QString(const QString &typed)> boundRefusal;

protected:
    void apply();
    bool eventFilter(QObject *watched, QEvent *event) override;
};
