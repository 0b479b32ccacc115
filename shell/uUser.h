#pragma once
#include <QDialog>
#include <QVariant>
#include <QVector>

class DbEdit;
class QPushButton;

// "사용자 정보": the centre's own name and address, the one row of the business details.
class TFrmUser : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUser(QWidget *owner = nullptr); // FormCreate

    DbEdit *edSangho, *edSaNo, *edUptae, *edJongmok, *edName, *edTel, *edFax, *edPost, *edJuso1, *edJuso2;
    QPushButton *btnOk, *btnCancel;

public slots:
    void btnOkClick();
    void btnCancelClick();

protected:
    void reject() override; // Esc and the title bar cancel the row too

private:
    QVector<QVariant> m_opened; // the row as the dialog opened on it
};
