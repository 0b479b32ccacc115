#pragma once
#include <QDialog>

class DateBox;
class QPushButton;

// "기간설정": the period of a report, proposed as the current month.
class TFrmSelectDate : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSelectDate(QWidget *parent = nullptr);

    DateBox *sDate;
    DateBox *eDate;
    QPushButton *btnOk;
    QPushButton *btnCancel;

public slots:
    void FormActivate(); // first and last day of this month
};
