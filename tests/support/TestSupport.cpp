#include "TestSupport.h"
#include <algorithm>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDialog>
#include <QProgressDialog>
#include <QLineEdit>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

TempHome::TempHome()
{
    m_hadOld = qEnvironmentVariableIsSet("VANTOREL_HOME");
    m_old = qgetenv("VANTOREL_HOME");
    qputenv("VANTOREL_HOME", m_dir.path().toUtf8());
}

ScopedEnv::ScopedEnv(const char *name, const QByteArray &value)
    : m_name(name), m_old(qgetenv(name)), m_hadOld(qEnvironmentVariableIsSet(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (m_hadOld)
        qputenv(m_name, m_old);
    else
        qunsetenv(m_name);
}

TempHome::~TempHome()
{
    if (m_hadOld)
        qputenv("VANTOREL_HOME", m_old);
    else
        qunsetenv("VANTOREL_HOME");
}

WriteProtect::WriteProtect(const QString &path) : m_path(path)
{
    m_immutable = ::geteuid() == 0;
    if (m_immutable) {
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    } else {
        const auto writable = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        m_ok = QFile::setPermissions(path, QFile::permissions(path) & ~writable);
    }
}

WriteProtect::~WriteProtect()
{
    if (!m_ok)
        return;
    if (m_immutable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    else
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFileDevice::WriteOwner);
}

// Installed while alive; the one installed before comes back afterwards, so fixtures nest.
FakeClock::FakeClock(const QDateTime &now) : m_now(now), m_previous(&Clock::instance()) { Clock::setInstance(this); }
FakeClock::~FakeClock() { Clock::setInstance(const_cast<Clock *>(m_previous)); }

ScriptedDialogs::ScriptedDialogs() : m_previous(&Dlg::service()) { Dlg::setService(this); }
ScriptedDialogs::~ScriptedDialogs() { Dlg::setService(m_previous); }

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto &s : shown)
        out << s.req.text;
    return out;
}

int ScriptedDialogs::message(const Dlg::Request &req)
{
    int a = m_default;
    if (onMessage)
        a = onMessage(req);
    else if (!m_answers.empty()) {
        a = m_answers.front();
        m_answers.pop_front();
    }
    shown.append({req, a});
    return a;
}

bool ScriptedDialogs::input(const QString &, const QString &prompt, QString &value, bool)
{
    inputPrompts << prompt;
    if (onInput)
        onInput(prompt);
    if (m_inputs.empty())
        return false;
    auto [text, ok] = m_inputs.front();
    m_inputs.pop_front();
    if (ok)
        value = text;
    return ok;
}

QString ScriptedDialogs::openFileName(const QString &, const QString &, const QString &)
{
    if (m_files.empty())
        return {};
    QString f = m_files.front();
    m_files.pop_front();
    return f;
}

QString ScriptedDialogs::saveFileName(const QString &a, const QString &b, const QString &c)
{
    return openFileName(a, b, c);
}

QString ScriptedDialogs::saveFileNameIndexed(const QString &a, const QString &b, const QString &c, int &filterIndex)
{
    if (!m_filterIndexes.empty()) {
        filterIndex = m_filterIndexes.front();
        m_filterIndexes.pop_front();
    }
    return saveFileName(a, b, c);
}

QString ScriptedDialogs::folderName(const QString &a, const QString &b) { return openFileName(a, b, {}); }

ModalScript::ModalScript() : m_previous(Dlg::modalHook()) { Dlg::setModalHook(this); }
ModalScript::~ModalScript() { Dlg::setModalHook(m_previous); }

int ModalScript::exec(QDialog *dialog)
{
    QString name = dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                                  : dialog->objectName();
    opened << name;
    for (auto &[key, handler] : m_handlers)
        if (key == name || key == QLatin1String(dialog->metaObject()->className()))
            return handler(dialog);
    unexpected << name;
    return QDialog::Rejected;
}

void typeText(QWidget *w, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void retype(QLineEdit *e, const QString &text)
{
    e->selectAll();
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        QTest::keyClicks(e, text);
    else
        typeText(e, text);
}

bool bringUp(QWidget *dialog)
{
    dialog->show();
    return QTest::qWaitForWindowActive(dialog);
}

void typeAndLeave(QLineEdit *box, const QString &text, bool selectFirst)
{
    box->setFocus();
    if (selectFirst)
        box->selectAll();
    else
        box->end(false);
    if (text.isEmpty())
        while (!box->text().isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(1); // a complaint waits until the focus has arrived
}

const char *entryName(Entry way)
{
    switch (way) {
    case Entry::Tab: return "Tab";
    case Entry::Enter: return "Enter";
    case Entry::ClickStart: return "click at the start";
    case Entry::ClickEnd: return "click at the end";
    case Entry::Call: return "focus call";
    }
    return "";
}

namespace {
// The control Tab reaches the box from.
QWidget *previousTabStop(QWidget *box)
{
    QWidget *w = box;
    for (int guard = 0; guard < 1000; ++guard) {
        w = w->previousInFocusChain();
        if (!w || w == box)
            return nullptr;
        if (w->window() != box->window() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisible())
            return w;
    }
    return nullptr;
}
} // namespace

bool enterBox(QLineEdit *box, Entry way)
{
    QWidget *before = previousTabStop(box);
    if (way == Entry::Tab || way == Entry::Enter) {
        if (!before)
            return false;
        before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(before, way == Entry::Tab ? Qt::Key_Tab : Qt::Key_Return);
        QTest::qWait(1);
        return box->hasFocus();
    }
    // Coming from another control, as a user does.
    if (before && before != box)
        before->setFocus(Qt::OtherFocusReason);
    else
        box->clearFocus();
    if (box->hasFocus())
        return false;
    if (way == Entry::Call) {
        box->setFocus();
    } else {
        const QRect text = box->contentsRect();
        const int height = box->height();
        // The end lies before a button the box may carry at its right (a date box's calendar).
        const int x = way == Entry::ClickStart ? text.left() + 4 : text.right() - height - 4;
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x, height / 2));
    }
    return box->hasFocus();
}

bool enterBox(QAbstractSpinBox *box, QWidget *from, Entry way)
{
    from->setFocus(Qt::OtherFocusReason);
    if (box->hasFocus() || way == Entry::Tab || way == Entry::Enter)
        return false;
    if (way == Entry::Call) {
        box->setFocus();
    } else {
        QLineEdit *text = box->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {},
                          QPoint(way == Entry::ClickStart ? 2 : text->width() - 2, text->height() / 2));
    }
    return box->hasFocus();
}

int confirmOrCancel(QDialog *dialog, QAbstractButton *ok, QAbstractButton *cancel)
{
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::qWait(1);
    if (dialog->result() != QDialog::Accepted && dialog->isVisible())
        QTest::mouseClick(cancel, Qt::LeftButton);
    return dialog->result();
}

void checkRefusal(const ScriptedDialogs &dialogs, const QString &refusal)
{
    if (refusal.isEmpty()) {
        QCOMPARE(dialogs.texts(), QStringList());
        return;
    }
    QVERIFY(!dialogs.texts().isEmpty());
    for (const QString &t : dialogs.texts())
        QCOMPARE(t, refusal);
}

CustList::Row listRow(const QString &name, const QString &hp)
{
    CustList::Row r;
    r.custName = name;
    r.hp = hp;
    return r;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool putFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.flush();
}

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

QString builtProgram(const QString &relativePath)
{
    QString dir = qEnvironmentVariable("VANTOREL_BUILD_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../..");
    return QDir::cleanPath(dir + QLatin1Char('/') + relativePath);
}

int fileMode(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

} // namespace TestSupport

namespace TestSupport {

WorkWatch::WorkWatch()
{
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this] {
        ++ticks;
        if (const QCursor *c = QApplication::overrideCursor(); c && c->shape() == Qt::WaitCursor)
            waitCursor = true;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *box = qobject_cast<QProgressDialog *>(w); box && box->objectName() == QLatin1String("WorkProgress")) {
                highest = std::max(highest, box->value());
                caption = box->windowTitle();
                QFont bold = box->font();
                bold.setBold(true);
                if (box->width() < QFontMetrics(bold).horizontalAdvance(caption) + 60) // and a title bar's buttons
                    captionFits = false;
            }
    });
    timer.start();
}

} // namespace TestSupport
