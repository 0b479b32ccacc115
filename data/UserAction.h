#pragma once
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class DataSet;
class DbError;
class QObject;
class SqliteDb;

// The one way a screen writes: a user action (a sale with the member's totals, a locker rental, a
// period delete ...) runs as one transaction. When anything in it throws, the transaction rolls
// back, every cursor it touched that is still in insert or edit state is cancelled, and every
// cursor it touched is re-read so that none shows a row the rollback took away; then the error
// goes on to the caller (a screen shows it with ShowDbError).
void RunUserAction(SqliteDb &db, std::initializer_list<DataSet *> cursors, const std::function<void()> &action);

// The same when the cursors are only known at run time.
void RunUserAction(SqliteDb &db, const std::vector<DataSet *> &cursors, const std::function<void()> &action);

// Cancels the cursor's row at the end of the scope when it is still in insert or edit state, on
// every way out (a refusal, an error, an exception), so that nothing half-typed is posted by a
// later refresh or move.
class PendingRowGuard
{
public:
    explicit PendingRowGuard(DataSet &cursor) : m_cursor(cursor) {}
    ~PendingRowGuard();
    PendingRowGuard(const PendingRowGuard &) = delete;
    PendingRowGuard &operator=(const PendingRowGuard &) = delete;

private:
    DataSet &m_cursor;
};

// Tells the user that an action was not saved: the screen's sentence, then the engine's reason
// when it has one in Korean. The statement and the engine's own text go to the log only.
// One box an action: inside an action (ActionScope) that has shown a box already, a later error
// goes to the log only; so does a repeating action's error of a busy file already told.
void ShowDbError(const QString &sentence, const DbError &e, const QString &caption = {});
// How many such boxes were shown so far.
int DbErrorsShown();

// "자료를 읽는 중 오류가 발생했습니다.": what a screen says when a read for it failed.
QString ReadFailedSentence();
// "작업을 마치지 못했습니다.": what an action says that has no sentence of its own.
QString ActionFailedSentence();

// How an action comes about: from the user (a click, a key, a menu item, a card at the reader),
// or again by itself (a screen's activation, which every closed box brings about once more).
enum class ActionKind { User, Repeating };

// One action of the desk for as long as the object lives. An action the user starts (every key
// and mouse event the program handles opens one) tells its failure in one box, whatever was
// told before; an action run inside another one (a menu item's screen, a routine of a button) is
// part of it and adds no box of its own. A repeating action tells a busy file once, until the
// data can be read again. An action waits for a file another program holds once: when a wait has
// run out, its later reads and writes fail at once until one gets through (SqliteDb::BusyWaits).
class ActionScope
{
public:
    explicit ActionScope(ActionKind kind = ActionKind::User, bool partOfOuter = false);
    ~ActionScope();
    ActionScope(const ActionScope &) = delete;
    ActionScope &operator=(const ActionScope &) = delete;
    bool told() const; // a box was shown for this action
    bool readFailed() const; // a read for the screens failed while it ran
};

// Runs one action (a button, a menu item, a timer, a screen's activation) that reads or writes:
// a failure is told in one box, the sentence and the reason, unless the action has shown its own
// box. Returns false when the action failed. An action that ends well without a failed read
// shows that the data can be read again (ReadsWorkAgain).
bool RunCommand(const QString &sentence, const std::function<void()> &action, ActionKind kind = ActionKind::User);

// A read made for what a screen shows (a grid painting or scrolling, a moving key, rows following
// another cursor) failed: the screen keeps going and the user is told once the event that read has
// ended, never from inside a painting. Inside an action of the user's it is that action's box
// (none when the action has told its own); otherwise only the first failure of a run is shown
// and later ones go to the log until a read for the screen works again.
// afterTold runs (while context lives) right after the box, so what the user waited for is read again.
void ReportReadFailure(const DbError &e, QObject *context = nullptr, std::function<void()> afterTold = {});
// A read for the screen worked: the next failure is told again.
void ReadsWorkAgain();
