#include "data/UserAction.h"
#include "data/DataSet.h"
#include "data/SqliteDb.h"
#include "common/Dialogs.h"
#include <QDebug>
#include <algorithm>

namespace {

void restore(const std::vector<DataSet *> &cursors)
{
    for (DataSet *c : cursors) {
        if (!c)
            continue;
        try {
            if (c->state() == DataSet::dsInsert || c->state() == DataSet::dsEdit)
                c->cancel();
            if (c->active())
                c->refresh(); // a row posted inside the action may be gone again
        } catch (...) {
            // The first error is the one the user needs to see.
        }
    }
}

} // namespace

void RunUserAction(SqliteDb &db, const std::vector<DataSet *> &cursors, const std::function<void()> &action)
{
    try {
        Transaction tx(db);
        action();
        tx.commit();
    } catch (...) {
        restore(cursors);
        throw;
    }
}

void RunUserAction(SqliteDb &db, std::initializer_list<DataSet *> cursors, const std::function<void()> &action)
{
    RunUserAction(db, std::vector<DataSet *>(cursors), action);
}

void ShowDbError(const QString &sentence, const DbError &e)
{
    qWarning().noquote() << sentence << e.message();
    // The first line of an engine error is its Korean reason; the rest (engine text, statement)
    // means nothing at the desk.
    const QString reason = e.message().section(QLatin1Char('\n'), 0, 0).trimmed();
    const bool korean = std::any_of(reason.begin(), reason.end(),
                                    [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    Dlg::error(korean ? sentence + QStringLiteral("\r\n") + reason : sentence);
}
