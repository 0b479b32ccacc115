#pragma once
#include <QDialog>

class DateBox;
class QPushButton;

// "자료 삭제 ": the period of a clean-up command; both dates start empty.
class TFrmSelecetVisitDelete : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSelecetVisitDelete(QWidget *parent = nullptr);

    DateBox *StartDate;
    DateBox *EndDate;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
