#pragma once
#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

// The notice the user must read and accept before the gateway's join page opens.
class TFrmNotice : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNotice(QWidget *owner = nullptr);

    QPlainTextEdit *Memo = nullptr;
    QCheckBox *CheckBox = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

    void CheckBoxClick();

    static QStringList noticeLines();
};
