#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TSolarLunar;

// "금년 생일 정리": recomputes this year's solar birthday and the age of every member.
class TFrmBirthDayCalcu : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmBirthDayCalcu(QWidget *owner = nullptr);

    QLabel *imgCake;
    QLabel *lblInfo;
    QProgressBar *bar1;
    QPushButton *btnOk, *btnQuit;
    TSolarLunar *SolarLunar1;

public slots:
    void btnOkClick();
    void btnQuitClick();

private:
    void buildLayout();
};

// The main window's menu command: the dialog, modal, over owner.
void ShowBirthDayCalcu(QWidget *owner);
