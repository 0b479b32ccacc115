#include "common/ScreenRegistry.h"
#include <QHash>

namespace {
QHash<QString, ScreenOpener> &registry()
{
    static QHash<QString, ScreenOpener> screens;
    return screens;
}
} // namespace

void RegisterScreen(const QString &name, ScreenOpener open) { registry().insert(name, std::move(open)); }

bool OpenScreen(const QString &name, QWidget *owner)
{
    const auto it = registry().constFind(name);
    if (it == registry().constEnd() || !*it)
        return false;
    (*it)(owner);
    return true;
}

bool HasScreen(const QString &name) { return registry().contains(name); }
