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
void ShowDbError(const QString &sentence, const DbError &e, const QString &caption = {});
// How many such boxes were shown so far: an action that has told the user already logs a later
// error of the same trouble (a read that follows a refused write) instead of showing a second box.
int DbErrorsShown();

// "자료를 읽는 중 오류가 발생했습니다.": what a screen says when a read for it failed.
QString ReadFailedSentence();

// A read made for what a screen shows (a grid painting or scrolling, a moving key, rows following
// another cursor) failed: the screen keeps going and the user is told once the event that read has
// ended, never from inside a painting. Only the first failure of a run is shown (that sentence
// and the reason); later ones go to the log until a read for the screen
// works again.
// afterTold runs (while context lives) right after the box, so what the user waited for is read again.
void ReportReadFailure(const DbError &e, QObject *context = nullptr, std::function<void()> afterTold = {});
// A read for the screen worked: the next failure is told again.
void ReadsWorkAgain();
