#pragma once
#include <QDialog>

class DbGrid;
class QLabel;
class QPushButton;

// "프로그램 선택 ": picks a programme; the pick is the current row of the programme table.
class TFrmSelectDateProgram : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSelectDateProgram(QWidget *parent = nullptr);

    QLabel *lblInfo;
    DbGrid *gridPrograms;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};
