#include "data/UserAction.h"
#include "data/DataSet.h"
#include "data/SqliteDb.h"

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
