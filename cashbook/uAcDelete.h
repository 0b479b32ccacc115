#pragma once
#include <QDialog>

class QPushButton;
class TDateEdit;

// "기간 자료 삭제": deletes the entries of a period and leaves one carry-forward entry in their
// place. Both dates start empty.
class TFrmAcDelete : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAcDelete(QWidget *parent = nullptr);

    TDateEdit *sdate = nullptr; // "에서"
    TDateEdit *eDate = nullptr; // "까지"
    QPushButton *btndelete = nullptr; // "삭  제"
    QPushButton *btnCancel = nullptr; // "취  소"

public slots:
    void btndeleteClick();
    void btnCancelClick() { reject(); }
};
