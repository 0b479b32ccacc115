#pragma once
#include <QDialog>
#include <QVariant>
#include <QVector>

class DbCheckBox;
class DbComboBox;
class DbEdit;
class QCheckBox;
class QPushButton;

// "기초설정": the settings row of the data module (devices, greeting, backups, check-ins, bonus
// rates) and this PC's automatic update switch.
class TFrmSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmSetup(QWidget *owner = nullptr); // FormCreate

    DbComboBox *cbReader, *cbPort, *cbPrinter, *cbPort2;
    DbEdit *edReadStart, *edReadEnd, *edBirthChk, *edBackupChk, *edBackupPath, *edCashRate, *edCreditRate;
    DbCheckBox *cbPrinterUse;  // "일일중복방문 허용"
    QCheckBox *cbAutoUpdate;   // not bound: "UPDATE"/"AUTO" of the ini file
    QPushButton *btnOk, *btnCancel;

public slots:
    void btnOkClick();
    void FormActivate();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override; // FormClose: every way out writes the update switch

private:
    void buildLayout();
    bool m_activated = false;
    QVector<QVariant> m_opened;   // the row as the dialog opened on it
    QVariant m_openedBackupPath;  // 백업경로 as stored when the dialog opened
    QString m_defaultBackupPath;  // the folder shown in place of an empty one; empty when none
};

// The "기초설정" menu item: the dialog, then the row posted on OK and cancelled otherwise.
void OpenSetup(QWidget *owner);
