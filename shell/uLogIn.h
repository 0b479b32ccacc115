#pragma once
#include <QString>

class QWidget;

// Start-up: shows the log-in dialog modally (through Dlg::execModal). True when an operator
// logged in; LoginUserName, LoginUserLevel and LoggedIn are then set.
bool ShowLogInDialog(QWidget *owner);

// "로그 오프": the log-in dialog again. A successful log-in replaces the operator; a cancelled
// one leaves nobody logged in (LoggedIn false, name and level cleared), so no rights survive it.
bool RunReLogIn(QWidget *owner);

// The rights a stored level text grants: the level itself when it is one of "제한없음",
// "기능제한", "최소권한"; anything else (empty, unknown, nobody logged in) gives "최소권한".
QString EffectiveLevel(const QString &level);
