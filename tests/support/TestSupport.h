#pragma once
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/CustList.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

class QAbstractButton;
class QAbstractSpinBox;
class QDialog;
class QLineEdit;
class QWidget;
#include <deque>
#include <functional>

namespace TestSupport {

// Watches long work of the main thread from a timer of the events it lets run: whether the wait
// cursor was up and how far the progress box "WorkProgress" got (0 to 1000, -1 when never seen).
struct WorkWatch
{
    bool waitCursor = false;
    int highest = -1;
    int ticks = 0;
    QString caption;      // the progress box's
    bool captionFits = true; // the box was always as wide as its caption in bold letters, with room for buttons
    QTimer timer;
    WorkWatch();
};

// A fresh home folder for the lifetime of the object; VANTOREL_HOME points at it.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString dataFolder() const { return file(QStringLiteral("Data")); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// Sets (or, with a null value, removes) an environment variable while the object lives; the
// value it had comes back afterwards, so a test never leaves the run's own folders behind.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_hadOld;
};

// A clock that stands still until told otherwise; installed while the object lives.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime &now = QDateTime(QDate(2026, 12, 17), QTime(10, 0, 0)));
    ~FakeClock() override;
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void setDate(const QDate &d) { m_now.setDate(d); }
    void advanceSecs(qint64 s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
    const Clock *m_previous;
};

// Records every box and answers from a script; installed while the object lives.
class ScriptedDialogs : public Dlg::Service
{
public:
    struct Shown { Dlg::Request req; int answer; };
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers in order; when the queue is empty, defaultAnswer is given (mrOk unless changed).
    void answer(int result) { m_answers.push_back(result); }
    void setDefaultAnswer(int result) { m_default = result; }
    void answerInput(const QString &text, bool ok = true) { m_inputs.push_back({text, ok}); }
    void answerFile(const QString &path) { m_files.push_back(path); }
    // A save box answered with a path and the chosen entry of its filter (from 1).
    void answerSave(const QString &path, int filterIndex) { m_files.push_back(path); m_filterIndexes.push_back(filterIndex); }
    // Optional hook run when a box is shown (for example to check state at that moment).
    std::function<int(const Dlg::Request &)> onMessage;
    // Optional hook run when a prompt is shown, before it is answered.
    std::function<void(const QString &prompt)> onInput;

    QList<Shown> shown;
    QStringList inputPrompts;
    QStringList texts() const;
    QString lastText() const { return shown.isEmpty() ? QString() : shown.last().req.text; }
    QString lastCaption() const { return shown.isEmpty() ? QString() : shown.last().req.caption; }
    void clear() { shown.clear(); inputPrompts.clear(); }

    int message(const Dlg::Request &req) override;
    bool input(const QString &caption, const QString &prompt, QString &value, bool masked) override;
    QString openFileName(const QString &, const QString &, const QString &) override;
    QString saveFileName(const QString &, const QString &, const QString &) override;
    QString saveFileNameIndexed(const QString &caption, const QString &dir, const QString &filter,
                                int &filterIndex) override;
    QString folderName(const QString &, const QString &) override;

private:
    std::deque<int> m_answers;
    std::deque<std::pair<QString, bool>> m_inputs;
    std::deque<QString> m_files;
    std::deque<int> m_filterIndexes;
    int m_default = Dlg::mrOk;
    Dlg::Service *m_previous;
};

// Acts on each modal dialog a screen opens: the handler for the dialog's class (objectName or
// class name) runs and returns the result; an unexpected dialog fails the test by returning
// Rejected and recording it. Installed while the object lives.
class ModalScript : public Dlg::ModalHook
{
public:
    using Handler = std::function<int(QDialog *)>;
    ModalScript();
    ~ModalScript() override;
    void on(const QString &nameOrClass, Handler h) { m_handlers.push_back({nameOrClass, std::move(h)}); }
    int exec(QDialog *dialog) override;
    QStringList opened;     // objectName (or class name) of every dialog shown, in order
    QStringList unexpected; // dialogs no handler was given for

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
    Dlg::ModalHook *m_previous;
};

// Types any text, Hangul included, as key presses (QTest::keyClicks takes only ASCII).
void typeText(QWidget *w, const QString &text);
// Selects all of a box's text and types over it (Hangul included).
void retype(QLineEdit *e, const QString &text);

// Boxes typed into as a desk clerk types, and the refusals they answer with.
// Shows a dialog and waits until it is active, so that keys and the focus behave as for a user.
bool bringUp(QWidget *dialog);
// Types the text over what the box holds (an empty text clears it) key by key and leaves the
// box with Enter; selectFirst false types after what it shows (over a "0" a box opens with).
void typeAndLeave(QLineEdit *box, const QString &text, bool selectFirst = true);
// The ways a user enters a box: Tab or Enter from the control before it in tab order, a click
// at the start or at the end of its text (coming from another control), the program's focus call.
enum class Entry { Tab, Enter, ClickStart, ClickEnd, Call };
const char *entryName(Entry way);
// Enters the box that way; false when the focus did not arrive in it.
bool enterBox(QLineEdit *box, Entry way);
// The same for a spin box, coming from the control from: a click at either end of its number or
// a focus call (Tab and Enter as for enterBox are not offered).
bool enterBox(QAbstractSpinBox *box, QWidget *from, Entry way);
// Confirms with a click on ok; a dialog that refused and stayed open is then cancelled with a click.
int confirmOrCancel(QDialog *dialog, QAbstractButton *ok, QAbstractButton *cancel);
// The box refused what was typed with this message: the user was told it (on leaving the box,
// again on confirming) and nothing else. An empty refusal: the text was taken and nothing was shown.
void checkRefusal(const ScriptedDialogs &dialogs, const QString &refusal);

// A row of the desk's recipient list with a name and a mobile number, the rest null.
CustList::Row listRow(const QString &name, const QString &hp);

// Makes a file or folder unwritable for this process while the object lives. Root ignores
// modes, so for root it is marked immutable instead (and unmarked again at the end).
class WriteProtect
{
public:
    explicit WriteProtect(const QString &path);
    ~WriteProtect();
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
    bool m_immutable = false;
};

// A file's bytes, or "<missing>" when it cannot be read; and a file written with these bytes.
QByteArray fileBytes(const QString &path);
bool putFile(const QString &path, const QByteArray &data);

// SHA-256 of a file's bytes (empty when it cannot be read): proves a file untouched.
QByteArray fileDigest(const QString &path);

// Path of a program built beside the tests (the build folder is passed in by CTest).
QString builtProgram(const QString &relativePath);

// The permission bits of a file or folder (0600, 0700...), not following a link; -1 when missing.
int fileMode(const QString &path);

} // namespace TestSupport
