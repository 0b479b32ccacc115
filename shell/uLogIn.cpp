#include "uLogIn.h"
#include "uGloval.h"

bool ShowLogInDialog(QWidget *) { return LoggedIn; }
bool RunReLogIn(QWidget *) { return LoggedIn; }

QString EffectiveLevel(const QString &level)
{
    if (level == QStringLiteral("제한없음") || level == QStringLiteral("기능제한"))
        return level;
    return QStringLiteral("최소권한");
}
