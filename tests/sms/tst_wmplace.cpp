// The SMS program's windows on a screen of 1280 x 900 under a real window manager: an X server
// (Xvfb) and openbox that this test starts on a display number of their own and ends again, so
// that frames, decorations and the manager's own moves are real. Opened again and again a
// window stays where it was; a press on the single window's background leaves it in place, a
// drag moves it.
#include "GroupWindowHome.h"
#include "SmsWindowKinds.h"
#include "common/IniFile.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include "sms/uWeb.h"
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <dlfcn.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace TestSupport;
using namespace SmsWindowKinds;

namespace {

// An X server and a window manager of the test's own; both end with the object (and with the
// test, should it die first).
class OwnDisplay
{
public:
    ~OwnDisplay() { stop(); }

    QString start()
    {
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        int fds[2];
        if (pipe(fds) != 0)
            return QStringLiteral("no pipe");
        m_server = spawn({"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0", "1280x900x24",
                          "-nolisten", "tcp", "-noreset"},
                         {}, fds[1]);
        close(fds[1]);
        // Xvfb writes the display number it found free, once it takes connections.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (m_server <= 0 || number.isEmpty())
            return QStringLiteral("Xvfb did not start (is the package xvfb installed?)");
        m_display = ":" + number;
        // openbox keeps its settings and cache under the test's folder, never the user's.
        const QByteArray ready = m_dir.filePath(QStringLiteral("wm-ready")).toUtf8();
        const QByteArray base = m_dir.path().toUtf8();
        m_wm = spawn({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml", "--startup",
                      "touch " + ready},
                     {"DISPLAY=" + m_display, "XDG_CONFIG_HOME=" + base, "XDG_CACHE_HOME=" + base,
                      "XDG_DATA_HOME=" + base, "XDG_STATE_HOME=" + base},
                     -1);
        for (int i = 0; i < 200 && !QFile::exists(QString::fromUtf8(ready)); ++i)
            usleep(50000);
        if (m_wm <= 0 || !QFile::exists(QString::fromUtf8(ready)))
            return QStringLiteral("openbox did not start (is the package openbox installed?)");
        return {};
    }

    QByteArray display() const { return m_display; }

    void stop()
    {
        for (pid_t *pid : {&m_wm, &m_server}) {
            if (*pid > 0) {
                kill(*pid, SIGTERM);
                waitpid(*pid, nullptr, 0);
            }
            *pid = 0;
        }
    }

private:
    static pid_t spawn(const QList<QByteArray> &args, const QList<QByteArray> &env, int keepFd)
    {
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid != 0)
            return pid;
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        for (const QByteArray &e : env)
            putenv(strdup(e.constData()));
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                close(fd);
        std::vector<char *> argv;
        for (const QByteArray &a : args)
            argv.push_back(strdup(a.constData()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }

    QTemporaryDir m_dir;
    pid_t m_server = 0, m_wm = 0;
    QByteArray m_display;
};

// The pointer of the X server, moved and pressed as a hand does (XTest, loaded at run time),
// and the frames the window manager draws, as the X server holds them.
class Pointer
{
public:
    explicit Pointer(const QByteArray &display)
    {
        m_x11 = dlopen("libX11.so.6", RTLD_NOW);
        m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!m_x11 || !m_xtst)
            return;
        openDisplay = reinterpret_cast<void *(*)(const char *)>(dlsym(m_x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XCloseDisplay"));
        flush = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XFlush"));
        motion = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
        queryTree = reinterpret_cast<int (*)(void *, unsigned long, unsigned long *, unsigned long *, unsigned long **, unsigned *)>(
            dlsym(m_x11, "XQueryTree"));
        getGeometry = reinterpret_cast<int (*)(void *, unsigned long, unsigned long *, int *, int *, unsigned *, unsigned *,
                                               unsigned *, unsigned *)>(dlsym(m_x11, "XGetGeometry"));
        xfree = reinterpret_cast<int (*)(void *)>(dlsym(m_x11, "XFree"));
        if (openDisplay && closeDisplay && flush && motion && button && queryTree && getGeometry && xfree)
            m_dpy = openDisplay(display.constData());
    }
    ~Pointer()
    {
        if (m_dpy)
            closeDisplay(m_dpy);
    }
    bool ok() const { return m_dpy != nullptr; }
    void moveTo(const QPoint &p)
    {
        motion(m_dpy, -1, p.x(), p.y(), 0);
        flush(m_dpy);
        QTest::qWait(30);
    }
    void press(bool down)
    {
        button(m_dpy, 1, down ? 1 : 0, 0);
        flush(m_dpy);
        QTest::qWait(60);
    }

    // The frame the window manager put around a window, as the X server holds it now: what the
    // user sees, whatever the toolkit has heard of it so far.
    QRect managerFrame(const QWidget *w)
    {
        unsigned long window = w->winId(), root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        for (;;) {
            if (!queryTree(m_dpy, window, &root, &parent, &children, &count))
                return {};
            if (children)
                xfree(children);
            if (parent == root || parent == 0)
                break;
            window = parent;
        }
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!getGeometry(m_dpy, window, &root, &x, &y, &width, &height, &border, &depth))
            return {};
        return QRect(x, y, int(width + 2 * border), int(height + 2 * border));
    }

private:
    void *m_x11 = nullptr, *m_xtst = nullptr, *m_dpy = nullptr;
    void *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(void *) = nullptr;
    int (*flush)(void *) = nullptr;
    int (*motion)(void *, int, int, int, unsigned long) = nullptr;
    int (*button)(void *, unsigned, int, unsigned long) = nullptr;
    int (*queryTree)(void *, unsigned long, unsigned long *, unsigned long *, unsigned long **, unsigned *) = nullptr;
    int (*getGeometry)(void *, unsigned long, unsigned long *, int *, int *, unsigned *, unsigned *, unsigned *, unsigned *) = nullptr;
    int (*xfree)(void *) = nullptr;
};

OwnDisplay *g_display = nullptr;


// Waits until the window manager has framed the window and the frame has kept still a moment;
// the frame as the toolkit knows it, or as the X server holds it when given its connection.
QRect settledFrame(QWidget *w, Pointer *x = nullptr)
{
    QRect last;
    int still = 0;
    for (int i = 0; i < 100 && still < 6; ++i) {
        QTest::qWait(50);
        const QRect f = x ? x->managerFrame(w) : w->frameGeometry();
        still = (f == last && f != w->geometry()) ? still + 1 : 0;
        last = f;
    }
    return last;
}

} // namespace

class TestWmPlace : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupWindowHome> m_fx;

    QRect stored(const StoredWindow &s) const
    {
        const IniFile ini(m_fx->home.file(s.file));
        const QPoint at(ini.readInteger(s.section, s.left, -99999), ini.readInteger(s.section, s.top, -99999));
        return QRect(at, QPoint(ini.readInteger(s.section, QStringLiteral("Right"), at.x()) - 1,
                                ini.readInteger(s.section, QStringLiteral("Bottom"), at.y()) - 1));
    }

    QWidget *showWindow(const QString &window)
    {
        QWidget *w = open(window);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    bool closeWindow(QWidget *w)
    {
        QPointer<QWidget> p = w;
        w->close();
        return QTest::qWaitFor([&] { return p.isNull(); }, 10000);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 900));
    }
    void init() { m_fx = std::make_unique<GroupWindowHome>(); }
    void cleanup()
    {
        // A test that stopped half-way leaves no window of its own over the next test's.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        QVERIFY(QTest::qWaitFor([] {
            const QWidgetList all = QApplication::topLevelWidgets();
            return std::none_of(all.begin(), all.end(), [](QWidget *w) { return w->isVisible(); });
        }, 10000));
        m_fx.reset();
    }

    void staysWhereItWas_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QRect>("place"); // stored left, top (and the web window's right, bottom); null: none
        for (const char *w : {"single", "group", "web"}) {
            QTest::addRow("%s, nothing stored", w) << w << QRect();
            QTest::addRow("%s, far above and left", w) << w << QRect(-2500, -2000, 1115, 616);
            QTest::addRow("%s, far below and right", w) << w << QRect(4000, 3000, 1115, 616);
        }
        QTest::addRow("single, its default stored") << "single" << QRect(100, 300, 1, 1);
        QTest::addRow("web, larger than the screen") << "web" << QRect(0, 0, 1900, 1150);
    }
    void staysWhereItWas()
    {
        QFETCH(QString, window);
        QFETCH(QRect, place);
        const StoredWindow s = storeOf(window);
        if (!place.isNull()) {
            IniFile ini(m_fx->home.file(s.file));
            ini.writeInteger(s.section, s.left, place.x());
            ini.writeInteger(s.section, s.top, place.y());
            if (window == QLatin1String("web")) {
                ini.writeInteger(s.section, QStringLiteral("Right"), place.x() + place.width());
                ini.writeInteger(s.section, QStringLiteral("Bottom"), place.y() + place.height());
            }
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect first;
        for (int use = 1; use <= 10; ++use) {
            QWidget *w = showWindow(window);
            QVERIFY(w);
            const QRect frame = settledFrame(w);
            const QString where = QStringLiteral("use %1: %2 on %3").arg(use).arg(text(frame), text(screen));
            // Wholly on the screen, the title bar within reach.
            QVERIFY2(screen.contains(frame), qPrintable(where));
            if (use == 1) {
                first = frame;
                if (!place.isNull() && window != QLatin1String("web") && screen.contains(QRect(place.topLeft(), frame.size())))
                    QCOMPARE(frame.topLeft(), place.topLeft()); // a place on the screen is kept as it is
                if (place.isNull() && window != QLatin1String("web") && screen.contains(QRect(QPoint(100, 300), frame.size())))
                    QCOMPARE(frame.topLeft(), QPoint(100, 300)); // the default place, where it fits
            }
            QVERIFY2(frame == first, qPrintable(where + " first " + text(first)));
            QVERIFY(closeWindow(w));
            const QRect kept = stored(s);
            QVERIFY2(kept.topLeft() == frame.topLeft(), qPrintable(where + " stored " + text(kept)));
            if (window == QLatin1String("web")) // the outer right and bottom edges
                QVERIFY2(kept == frame, qPrintable(where + " stored " + text(kept)));
        }
    }

    // The web window stored maximised opens maximised, wholly on the screen, and keeps being
    // stored so with its normal place; made normal again it takes that place.
    void webWindowStoredMaximised()
    {
        const StoredWindow s = storeOf(QStringLiteral("web"));
        {
            IniFile ini(m_fx->home.file(s.file));
            ini.writeInteger(s.section, s.left, 120);
            ini.writeInteger(s.section, s.top, 90);
            ini.writeInteger(s.section, QStringLiteral("Right"), 120 + 900);
            ini.writeInteger(s.section, QStringLiteral("Bottom"), 90 + 560);
            ini.writeBool(s.section, QStringLiteral("Maximized"), true);
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect normalStored = stored(s);
        // What the user sees is the frame the window manager drew: the toolkit's idea of a
        // maximised window's frame may keep the normal window's borders on a busy machine.
        Pointer x(g_display->display());
        QVERIFY(x.ok());
        for (int use = 1; use <= 3; ++use) {
            QWidget *w = showWindow(QStringLiteral("web"));
            QVERIFY(w);
            QTRY_VERIFY_WITH_TIMEOUT(w->isMaximized(), 10000);
            QTRY_VERIFY2_WITH_TIMEOUT(screen.contains(x.managerFrame(w)), qPrintable(text(x.managerFrame(w))), 10000);
            const QRect frame = settledFrame(w, &x);
            const QString where = QStringLiteral("use %1: %2 on %3").arg(use).arg(text(frame), text(screen));
            QVERIFY2(screen.contains(frame), qPrintable(where));
            if (use == 3) {
                // Made normal by the user, it takes its stored normal place, wholly on the screen.
                w->showNormal();
                QTRY_VERIFY_WITH_TIMEOUT(!w->isMaximized(), 10000);
                const QRect normal = settledFrame(w, &x);
                QVERIFY2(screen.contains(normal) && normal.size() != screen.size(), qPrintable(text(normal)));
                QVERIFY2((normal.topLeft() - normalStored.topLeft()).manhattanLength() <= 16,
                         qPrintable(text(normal) + " stored " + text(normalStored)));
            }
            QVERIFY(closeWindow(w));
            const IniFile ini(m_fx->home.file(s.file));
            QCOMPARE(ini.readBool(s.section, QStringLiteral("Maximized"), false), use < 3);
            // The normal place stored does not creep from use to use.
            if (use < 3)
                QVERIFY2(stored(s) == normalStored, qPrintable(where + " stored " + text(stored(s)) + " was " + text(normalStored)));
        }
    }

    // A press on the single window's background that does not move leaves it where it is; a
    // drag by the background moves it, and the new place is stored.
    void backgroundPressAndDrag()
    {
        Pointer pointer(g_display->display());
        QVERIFY(pointer.ok());
        const StoredWindow s = storeOf(QStringLiteral("single"));
        IniFile(m_fx->home.file(s.file)).writeInteger(s.section, s.left, 200);
        IniFile(m_fx->home.file(s.file)).writeInteger(s.section, s.top, 120);
        QWidget *w = showWindow(QStringLiteral("single"));
        QVERIFY(w);
        w->activateWindow();
        const QRect before = settledFrame(w);
        const QPoint inside(4, w->height() / 2); // in the margin, beside the boxes
        QVERIFY(!w->childAt(inside));
        const QPoint at = w->mapToGlobal(inside);

        for (int click = 0; click < 3; ++click) {
            pointer.moveTo(at);
            pointer.press(true);
            pointer.press(false);
            // The hand goes on afterwards: the window does not follow it.
            pointer.moveTo(at + QPoint(150, 90));
            pointer.moveTo(at - QPoint(60, 40));
            const QRect after = settledFrame(w);
            QVERIFY2(after == before, qPrintable(text(after) + " was " + text(before)));
        }
        // A press with a wobble within the drag distance is still a press.
        pointer.moveTo(at);
        pointer.press(true);
        pointer.moveTo(at + QPoint(1, 1));
        pointer.press(false);
        QCOMPARE(settledFrame(w), before);

        pointer.moveTo(at);
        pointer.press(true);
        QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::mouseButtons() & Qt::LeftButton, 10000);
        for (int step = 1; step <= 10; ++step)
            pointer.moveTo(at + QPoint(8 * step, 5 * step));
        // The hand holds the button until the window manager has taken the move over and the
        // window has followed: on a busy machine its answer may come after the last step, and
        // it moves the window with the pointer's next motion.
        const QPoint end = at + QPoint(80, 50);
        const int lag = QGuiApplication::styleHints()->startDragDistance() + 13;
        const auto followed = [&] {
            const QPoint by = pointer.managerFrame(w).topLeft() - before.topLeft();
            return by.x() <= 80 && by.y() <= 50 && (QPoint(80, 50) - by).manhattanLength() <= lag;
        };
        for (int nudge = 0; nudge < 200 && !followed(); ++nudge) {
            pointer.moveTo(end + QPoint(0, 1));
            pointer.moveTo(end);
        }
        pointer.press(false);
        // The window follows the pointer from where the move began, past the drag distance.
        const QRect moved = settledFrame(w);
        const QPoint by = moved.topLeft() - before.topLeft();
        QVERIFY2(by.x() <= 80 && by.y() <= 50 && (QPoint(80, 50) - by).manhattanLength() <= lag,
                 qPrintable(text(moved) + " was " + text(before)));
        QVERIFY(closeWindow(w));
        QCOMPARE(stored(s).topLeft(), moved.topLeft());
    }
};

int main(int argc, char **argv)
{
    OwnDisplay display;
    const QString failed = display.start();
    if (!failed.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }
    g_display = &display;
    qputenv("DISPLAY", display.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    int rc = 0;
    {
        QApplication app(argc, argv);
        TestWmPlace t;
        rc = QTest::qExec(&t, argc, argv);
    }
    display.stop();
    return rc;
}

#include "tst_wmplace.moc"
