#include "sms/FormSize.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString kLeft = QStringLiteral("Left"), kTop = QStringLiteral("Top"), kRight = QStringLiteral("Right"),
              kBottom = QStringLiteral("Bottom"), kMaximized = QStringLiteral("Maximized");

QString userName()
{
    if (const passwd *pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

// Puts two flags to a value for the life of the object and back afterwards, also on failure.
class FlagsFor
{
public:
    FlagsFor(bool &a, bool &b, bool v) : m_a(a), m_b(b), m_oldA(a), m_oldB(b) { a = b = v; }
    ~FlagsFor() { m_a = m_oldA; m_b = m_oldB; }

private:
    bool &m_a, &m_b;
    bool m_oldA, m_oldB;
};
} // namespace

TFormSize::TFormSize(QWidget *owner) : QObject(owner), m_owner(owner), m_place(nullptr)
{
    if (!owner || !owner->isWindow())
        throw EFormSizeError("Control parent must be a form!");
    for (QObject *child : owner->children())
        if (child != this && qobject_cast<TFormSize *>(child))
            throw EFormSizeError("The form already contains a TFormSize component");
    setObjectName(QStringLiteral("FormSize"));
    m_place = new WindowPlace(owner);
    new BackgroundDrag(owner, [this] { return DragAlways; });
    SaveKey = owner->objectName();
    owner->installEventFilter(this);
}

TFormSize::~TFormSize()
{
    // The window holds its component to the end: when it goes away, so does its place.
    if (SavePosition)
        WriteSettings();
    m_owner->removeEventFilter(this);
}

QString TFormSize::Version() const
{
    const quint32 v = GetVersionNumber();
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xff).arg((v >> 8) & 0xff).arg(v & 0xff);
}

QString TFormSize::SectionName() const
{
    QString s = SaveKey;
    if (SaveUser)
        s += QLatin1Char('-') + userName();
    if (SaveMachine)
        s += QLatin1Char('-') + QSysInfo::machineHostName();
    return s;
}

QString TFormSize::iniFileName() const
{
    // The per-user store stands in for the registry: one ini file of the home folder.
    if (Location == TPersistLocation::plRegistry)
        return AppPaths::homeFile(QStringLiteral("registry.ini"));
    QString name = SaveName;
    if (name.startsWith(QLatin1String(".\\")) || name.startsWith(QLatin1String("./")))
        name = name.mid(2);
    return QDir::isAbsolutePath(name) ? name : AppPaths::homeFile(name);
}

void TFormSize::Loaded()
{
    if (SavePosition || SaveSize)
        ReadSettings();
}

void TFormSize::LoadFormSettings()
{
    FlagsFor all(SavePosition, SaveSize, true);
    ReadSettings();
}

void TFormSize::SaveFormSettings()
{
    FlagsFor all(SavePosition, SaveSize, true);
    WriteSettings();
}

void TFormSize::ReadSettings()
{
    if (SaveName.isEmpty() || SaveKey.isEmpty())
        return;
    const bool magnet = Magnet;
    Magnet = false;
    const IniFile ini(iniFileName());
    const QString section = Location == TPersistLocation::plRegistry ? SaveName + QLatin1Char('\\') + SectionName()
                                                                       : SectionName();
    int left = m_owner->x(), top = m_owner->y();
    if (SavePosition) {
        left = ini.readInteger(section, kLeft, left);
        top = ini.readInteger(section, kTop, top);
    }
    // "Right" and "Bottom" are the frame's outer edges. A file of older versions holds the
    // window's inner size there: read so, the window comes back smaller by its frame, once.
    QSize outer;
    if (SaveSize && ini.valueExists(section, kRight) && ini.valueExists(section, kBottom))
        outer = QSize(ini.readInteger(section, kRight, 0) - left, ini.readInteger(section, kBottom, 0) - top);
    const bool maximized = ini.readBool(section, kMaximized, m_owner->isMaximized());

    // A maximised window keeps its normal place and size for when it is made normal again; the
    // window system gives it the whole screen.
    m_place->place(QPoint(left, top), outer);
    if (maximized && m_owner->isVisible()) {
        m_owner->showMaximized();
    } else if (maximized) {
        // A state set before the window is shown does not outlast its showing under every window
        // manager: it is maximised once it is shown.
        m_owner->setWindowState(m_owner->windowState() | Qt::WindowMaximized);
        m_maximizeWhenShown = true;
        m_normalAt = QPoint(left, top);
        m_normalOuter = outer;
    }
    Magnet = magnet;
}

void TFormSize::WriteSettings()
{
    if (SaveName.isEmpty() || SaveKey.isEmpty())
        return;
    IniFile ini(iniFileName());
    const QString section = Location == TPersistLocation::plRegistry ? SaveName + QLatin1Char('\\') + SectionName()
                                                                       : SectionName();
    const QPoint at = m_place->toStore();
    if (SavePosition) {
        ini.writeInteger(section, kLeft, at.x());
        ini.writeInteger(section, kTop, at.y());
    }
    if (SaveSize) {
        const QSize outer = m_place->outerSize();
        ini.writeInteger(section, kRight, at.x() + outer.width());
        ini.writeInteger(section, kBottom, at.y() + outer.height());
        ini.writeBool(section, kMaximized, m_owner->isMaximized());
    }
}

bool TFormSize::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_owner)
        return false;
    if (event->type() == QEvent::Show && m_maximizeWhenShown) {
        m_maximizeWhenShown = false;
        // Asked for once the window manager has framed the window (its answer to the state the
        // window was mapped with has come by then), or after a while without a frame.
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this, poll, ticks = 0]() mutable {
            const bool framed = m_owner->frameGeometry() != m_owner->geometry();
            if (!framed && ++ticks * 20 < 2000)
                return;
            poll->deleteLater();
            if (m_owner->isMaximized())
                return;
            // Its normal place again, now measured with the frame, then the whole screen.
            m_place->place(m_normalAt, m_normalOuter);
            m_owner->showMaximized();
        });
        poll->start();
    }
    if (event->type() == QEvent::Move && Magnet && !m_owner->isMaximized()) {
        if (const QScreen *screen = m_owner->screen()) {
            const QPoint p = FormPlace::snap(m_owner->frameGeometry(), screen->availableGeometry(), MagnetDistance);
            if (p != m_owner->pos())
                m_owner->move(p);
        }
    }
    return false;
}

namespace FormPlace {

QRect fitOnDesktop(QRect r, const QRect &desktop, bool maximized)
{
    const int deskRight = desktop.x() + desktop.width(), deskBottom = desktop.y() + desktop.height();
    if (!maximized) {
        if (r.x() + r.width() > deskRight)
            r.moveLeft(deskRight - r.width());
        if (r.x() < desktop.x())
            r.moveLeft(desktop.x());
        if (r.y() + r.height() > deskBottom)
            r.moveTop(deskBottom - r.height());
    }
    if (r.y() < desktop.y())
        r.moveTop(desktop.y());
    return r;
}

QRect nearestScreen(const QPoint &p, const QList<QRect> &screens)
{
    QRect best;
    qint64 bestDistance = -1;
    for (const QRect &s : screens) {
        const int dx = p.x() < s.left() ? s.left() - p.x() : p.x() > s.right() ? p.x() - s.right() : 0;
        const int dy = p.y() < s.top() ? s.top() - p.y() : p.y() > s.bottom() ? p.y() - s.bottom() : 0;
        const qint64 d = qint64(dx) * dx + qint64(dy) * dy;
        if (bestDistance < 0 || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

QRect onScreen(const QRect &r)
{
    QList<QRect> screens;
    for (const QScreen *s : QGuiApplication::screens())
        screens << s->availableGeometry();
    if (screens.isEmpty())
        return r;
    return fitOnDesktop(r, nearestScreen(r.center(), screens), false);
}

QPoint snap(const QRect &r, const QRect &usable, int distance)
{
    int left = r.x(), top = r.y();
    const int usableRight = usable.x() + usable.width(), usableBottom = usable.y() + usable.height();
    if (left < usable.x() + distance)
        left = usable.x();
    if (top < usable.y() + distance)
        top = usable.y();
    if (top + r.height() > usableBottom - distance)
        top = usableBottom - r.height();
    if (left + r.width() > usableRight - distance)
        left = usableRight - r.width();
    return {left, top};
}

} // namespace FormPlace

namespace {
// How long after showing a window the window system's moves count as its own placing.
constexpr int kSettleMs = 500;
// How long after showing a window its frame may take to come.
constexpr int kFrameWaitMs = 2000;
// The borders a window system draws around a window, at most, as far as placing goes.
constexpr int kBorderAllowance = 4;
} // namespace

WindowPlace::WindowPlace(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

QPoint WindowPlace::place(const QPoint &topLeft, const QSize &outerSize)
{
    m_hasPlace = true;
    m_wantedAt = topLeft;
    m_wantedSize = outerSize.width() > 0 && outerSize.height() > 0 ? outerSize : QSize();
    fit();
    return m_placed;
}

bool WindowPlace::framed() const { return m_window->isVisible() && m_window->frameGeometry() != m_window->geometry(); }

QMargins WindowPlace::frameMargins() const
{
    if (framed()) {
        const QRect f = m_window->frameGeometry(), g = m_window->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    const int bar = m_window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_window);
    return {kBorderAllowance, kBorderAllowance + bar, kBorderAllowance, kBorderAllowance};
}

bool WindowPlace::spread() const
{
    return m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void WindowPlace::fit()
{
    // A maximised window's place is the window system's: moving or sizing it would make it
    // normal again. Its normal place was put before it was maximised.
    if (spread())
        return;
    const bool known = framed();
    const QMargins m = frameMargins();
    if (known)
        m_normalMargins = m;
    // Before the frame is known the stored size is the window's own: the frame is taken off it
    // once it is there, so the size read is the size stored.
    QSize client = m_window->size();
    if (m_wantedSize.isValid())
        client = known ? m_wantedSize.shrunkBy(m) : m_wantedSize;
    QRect frame(m_wantedAt, client.grownBy(m));
    if (m_wantedSize.isValid()) {
        // A window that keeps its size is made to fit the screen, as its place is.
        QList<QRect> screens;
        for (const QScreen *s : QGuiApplication::screens())
            screens << s->availableGeometry();
        if (!screens.isEmpty()) {
            const QRect area = FormPlace::nearestScreen(frame.center(), screens);
            frame.setSize(frame.size().boundedTo(area.size()));
            client = frame.size().shrunkBy(m).expandedTo(m_window->minimumSize());
        }
    }
    m_placed = FormPlace::onScreen(frame).topLeft();
    m_shift = QPoint();
    if (known) {
        m_window->setGeometry(QRect(m_placed + QPoint(m.left(), m.top()), client));
    } else {
        m_window->resize(client);
        m_window->move(m_placed);
    }
}

QMargins WindowPlace::normalFrameMargins() const
{
    return m_normalMargins.isNull() ? frameMargins() : m_normalMargins;
}

QPoint WindowPlace::toStore() const
{
    if (spread()) // where its frame goes when it is made normal again
        return m_window->normalGeometry().topLeft() - QPoint(normalFrameMargins().left(), normalFrameMargins().top());
    return m_window->frameGeometry().topLeft() - m_shift;
}

QSize WindowPlace::outerSize() const
{
    if (spread())
        return m_window->normalGeometry().size().grownBy(normalFrameMargins());
    return m_window->frameGeometry().size();
}

bool WindowPlace::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::Show && !m_settling) {
        // Its layout has given the window its final size only now: fitted again before it appears.
        if (m_hasPlace)
            fit();
        m_settling = true;
        m_fittedFramed = false;
        QTimer::singleShot(kSettleMs, this, [this] { m_settling = false; });
        // Once the window manager has framed it, the window is put where its frame belongs.
        auto *poll = new QTimer(this);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, this, [this, poll, ticks = 0]() mutable {
            if (framed() && !m_fittedFramed) {
                m_fittedFramed = true;
                // Moves seen before the frame came were measured without it: put exactly now,
                // only the window manager's moves from here on are its own shift.
                if (m_hasPlace)
                    fit();
            }
            if (m_fittedFramed || ++ticks * 20 >= kFrameWaitMs)
                poll->deleteLater();
        });
        poll->start();
    } else if (event->type() == QEvent::Move && m_settling && m_hasPlace) {
        m_shift = m_window->frameGeometry().topLeft() - m_placed;
    } else if (event->type() == QEvent::Resize && m_settling && m_hasPlace) {
        // Grown by its layout as it appears: pulled back onto the screen where it no longer fits.
        const QRect frame = m_window->frameGeometry();
        if (FormPlace::onScreen(QRect(m_placed, frame.size())) != QRect(m_placed, frame.size()))
            fit();
    }
    return false;
}

BackgroundDrag::BackgroundDrag(QWidget *window, std::function<bool()> enabled)
    : QObject(window), m_window(window), m_enabled(std::move(enabled))
{
    window->installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *e = static_cast<QMouseEvent *>(event);
        m_pressed = e->button() == Qt::LeftButton && (!m_enabled || m_enabled());
        m_pressedAt = e->globalPosition();
        return false;
    }
    case QEvent::MouseMove: {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(e->buttons() & Qt::LeftButton)) {
            m_pressed = false;
            return false;
        }
        if ((e->globalPosition() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_pressed = false;
        if (QWindow *w = m_window->window()->windowHandle())
            w->startSystemMove();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        return false;
    default:
        return false;
    }
}
