#pragma once
#include <QDialog>

class QLabel;
class TmUrlLabel;

// "프로그램 정보": the program's name, a notice and the seller's contact details.
class TFrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAbout(QWidget *owner = nullptr);

    QLabel *lbProgram;
    QLabel *dspSaler, *dspSalerTel;
    TmUrlLabel *DspSalerUrl, *DspSalerEmail;

public slots:
    void FormActivate(); // fills the seller's details

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};
