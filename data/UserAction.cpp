#include "data/UserAction.h"
#include "data/DataSet.h"
#include "data/SqliteDb.h"
#include "common/Dialogs.h"
#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <exception>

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

int g_shown = 0;       // boxes shown so far
int g_readFailures = 0; // reads for the screens that failed so far
bool g_readTold = false;    // the busy file was told and no read has worked since
bool g_readPending = false; // a read failure's box waits for the event loop

struct Frame
{
    int shownAtStart;
    int readFailuresAtStart;
    ActionKind kind;
    bool ownWait; // an action of its own, not part of the one around it: it waits once itself
    SqliteDb::BusyWaits outerWaits; // the waits of the action around it, given back at its end
};
std::vector<Frame> g_frames; // the actions running, innermost last

bool toldInAction() { return !g_frames.empty() && g_shown != g_frames.back().shownAtStart; }

} // namespace

int DbErrorsShown() { return g_shown; }

ActionScope::ActionScope(ActionKind kind, bool partOfOuter)
{
    Frame f{g_shown, g_readFailures, kind, !(partOfOuter && !g_frames.empty()), SqliteDb::busyWaits()};
    if (f.ownWait)
        SqliteDb::setBusyWaits({true, false});
    if (partOfOuter && !g_frames.empty()) {
        // Part of the action around it: what that one told counts for this one too.
        f.shownAtStart = g_frames.back().shownAtStart;
        f.readFailuresAtStart = g_frames.back().readFailuresAtStart;
        if (g_frames.back().kind == ActionKind::Repeating)
            f.kind = ActionKind::Repeating;
    }
    g_frames.push_back(f);
}

ActionScope::~ActionScope()
{
    if (g_frames.back().ownWait)
        SqliteDb::setBusyWaits(g_frames.back().outerWaits);
    g_frames.pop_back();
}

bool ActionScope::told() const { return g_shown != g_frames.back().shownAtStart; }

bool ActionScope::readFailed() const { return g_readFailures != g_frames.back().readFailuresAtStart; }

void ShowDbError(const QString &sentence, const DbError &e, const QString &caption)
{
    qWarning().noquote() << sentence << e.message();
    // The action's box has told the user; so has an earlier box of a file still held, for an
    // action that comes again by itself.
    if (toldInAction() || (!g_frames.empty() && g_frames.back().kind == ActionKind::Repeating && e.busy() && g_readTold))
        return;
    ++g_shown;
    if (e.busy())
        g_readTold = true; // reads failing for the same reason go to the log until one works
    // The first line of an engine error is its Korean reason; the rest (engine text, statement)
    // means nothing at the desk.
    const QString reason = KoreanReason(e.message());
    const bool korean = !reason.isEmpty();
    // A one-line Korean error of the program's own (a value that is no number) is already
    // what the user needs to read.
    if (korean && e.code() == 0 && reason == e.message())
        Dlg::error(reason, caption);
    else
        Dlg::error(korean ? sentence + QStringLiteral("\r\n") + reason : sentence, caption);
}

QString ReadFailedSentence() { return QStringLiteral("자료를 읽는 중 오류가 발생했습니다."); }

QString ActionFailedSentence() { return QStringLiteral("작업을 마치지 못했습니다."); }

bool RunCommand(const QString &sentence, const std::function<void()> &action, ActionKind kind)
{
    ActionScope scope(kind, true);
    try {
        action();
    } catch (const DbError &e) {
        ShowDbError(sentence, e);
        return false;
    } catch (const DbAbort &) {
        return false; // stopped on purpose: nothing to tell
    } catch (const std::exception &e) {
        qWarning() << "action failed:" << e.what();
        if (!scope.told()) {
            ++g_shown;
            Dlg::error(ActionFailedSentence());
        }
        return false;
    }
    if (!scope.told() && !scope.readFailed())
        ReadsWorkAgain();
    return true;
}

void ReportReadFailure(const DbError &e, QObject *context, std::function<void()> afterTold)
{
    ++g_readFailures;
    const QString sentence = ReadFailedSentence();
    // In an action of the user's, the failure is that action's to tell, whatever was told before.
    const bool usersAction = !g_frames.empty() && g_frames.back().kind == ActionKind::User;
    if (toldInAction() || g_readPending || (g_readTold && !usersAction) || !QCoreApplication::instance()) {
        qWarning().noquote() << sentence << e.message();
        return;
    }
    g_readPending = true;
    QPointer<QObject> guard(context);
    QTimer::singleShot(0, QCoreApplication::instance(), [e, sentence, guard, hadContext = context != nullptr,
                                                         afterTold = std::move(afterTold), shownBefore = g_shown] {
        g_readPending = false;
        if (g_shown != shownBefore) {
            // Another box has told the user meanwhile (the action's own): not a second one.
            qWarning().noquote() << sentence << e.message();
            if (e.busy())
                g_readTold = true;
        } else {
            // Reads failing while the box is up are not told again (a busy file: ShowDbError).
            if (!e.busy())
                g_readTold = true;
            ShowDbError(sentence, e);
        }
        if (afterTold && (guard || !hadContext))
            afterTold();
    });
}

void ReadsWorkAgain() { g_readTold = false; }
