#include "data/UserAction.h"
#include "data/DataSet.h"
#include "data/SqliteDb.h"
#include "common/Dialogs.h"
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace {

void restore(const std::vector<DataSet *> &cursors)
{
    for (DataSet *c : cursors) {
        if (!c)
            continue;
        try {
            if (c->editing())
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
    } catch (const DbError &e) {
        if (e.busy()) {
            // Another program holds the file and the user has waited once already: the cursors
            // are put back without waiting again (a read that fails now keeps what they show).
            const int wait = db.busyWait();
            db.setBusyWait(0);
            restore(cursors);
            db.setBusyWait(wait);
        } else {
            restore(cursors);
        }
        throw;
    } catch (...) {
        restore(cursors);
        throw;
    }
}

void RunUserAction(SqliteDb &db, std::initializer_list<DataSet *> cursors, const std::function<void()> &action)
{
    RunUserAction(db, std::vector<DataSet *>(cursors), action);
}

PendingRowGuard::~PendingRowGuard()
{
    try {
        if (m_cursor.editing())
            m_cursor.cancel();
    } catch (...) {
        // The row is dropped before the cursor reads again; a failed read shows later.
    }
}

namespace {
int g_shown = 0;
} // namespace

int DbErrorsShown() { return g_shown; }

void ShowDbError(const QString &sentence, const DbError &e, const QString &caption)
{
    ++g_shown;
    qWarning().noquote() << sentence << e.message();
    // The first line of an engine error is its Korean reason; the rest (engine text, statement)
    // means nothing at the desk.
    const QString reason = e.message().section(QLatin1Char('\n'), 0, 0).trimmed();
    const bool korean = std::any_of(reason.begin(), reason.end(),
                                    [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
    // A one-line Korean error of the program's own (a value that is no number) is already
    // what the user needs to read.
    if (korean && e.code() == 0 && reason == e.message())
        Dlg::error(reason, caption);
    else
        Dlg::error(korean ? sentence + QStringLiteral("\r\n") + reason : sentence, caption);
}

namespace {
bool g_readTold = false;    // this run of failed reads was shown
bool g_readPending = false; // its box waits for the event loop
} // namespace

QString ReadFailedSentence() { return QStringLiteral("자료를 읽는 중 오류가 발생했습니다."); }

void ReportReadFailure(const DbError &e, QObject *context, std::function<void()> afterTold)
{
    const QString sentence = ReadFailedSentence();
    if (g_readTold || g_readPending || !QCoreApplication::instance()) {
        qWarning().noquote() << sentence << e.message();
        return;
    }
    g_readPending = true;
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, QCoreApplication::instance(), [e, sentence, guard, hadContext = context != nullptr,
                                                         afterTold = std::move(afterTold)] {
        g_readPending = false;
        g_readTold = true; // reads failing while the box is up are not told again
        ShowDbError(sentence, e);
        if (afterTold && (guard || !hadContext))
            afterTold();
    });
}

void ReadsWorkAgain() { g_readTold = false; }
