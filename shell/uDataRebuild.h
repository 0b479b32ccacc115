#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// "데이터 정리  실행": packs the tables of the data folder.
class TFrmDataRebuild : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDataRebuild(QWidget *parent = nullptr);

    QLabel *lblStatus;
    QProgressBar *Progressbar;
    QPushButton *btnOk;
    QPushButton *btnCancel;

public slots:
    void btnOkClick();
    void btnCancelClick() { reject(); }
};
