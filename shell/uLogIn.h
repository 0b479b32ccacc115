#pragma once
#include "common/UpdateCheck.h"
#include "common/AppState.h"
#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Start-up: shows the log-in dialog modally (through Dlg::execModal). True when an operator
// logged in; LoginUserName, LoginUserLevel and LoggedIn are then set.
bool ShowLogInDialog(QWidget *owner);

// "로그 오프": the log-in dialog again. A successful log-in replaces the operator; a cancelled
// one leaves nobody logged in (LoggedIn false, name and level cleared), so no rights survive it.
bool RunReLogIn(QWidget *owner);

// The log-in dialog: the clock step on creation, the update check, the master operator on an
// empty table and the operator list on showing, then name and password.
class TFrmLogIn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmLogIn(QWidget *owner = nullptr);

    QLabel *lblUser, *lblPasswd;
    QComboBox *edtUser;
    QLineEdit *edtPasswd;
    QLabel *dspStatus;
    QPushButton *btnLogin, *btnCancel;
    TAutoUpgrader auAutoUpgrader;

public slots:
    void FormCreate();
    void FormShow(); // runs once, before the dialog first shows
    // The operator table could not be prepared (the master operator could not be written): the
    // dialog is not shown, nobody logs in and the program ends.
    bool unusable() const { return m_unusable; }
    void btnLoginClick();
    void btnCancelClick();
    void auAutoUpgraderBeginUpgrade();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildLayout();
    bool edtUserKeyPress(QKeyEvent *e);
    bool edtPasswdKeyPress(QKeyEvent *e);
    bool m_shown = false;
    bool m_unusable = false;
};
