#pragma once
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <stdexcept>

class QWidget;

// Raised when a TFormSize is put on something that is not a window, or on a window that has one.
class EFormSizeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum class TPersistLocation { plIniFile, plRegistry };

// Remembers a window's place, size and maximised state between runs, in an ini file of the home
// folder. Restored once by Loaded() (the window calls it when it is built), stored when the
// window goes away and on demand. It can also snap the window to the screen's edges and let the
// user drag the window by its client area.
//
// Window systems on Linux do not let a program change a move before it happens: the magnet
// snaps the window right after each move instead, where the window system lets programs place
// windows at all (X11; not Wayland).
class WindowPlace;

class TFormSize : public QObject
{
    Q_OBJECT
public:
    explicit TFormSize(QWidget *owner);
    ~TFormSize() override;

    bool SavePosition = true;
    bool SaveSize = true;
    QString SaveName = QStringLiteral("FORM.INI"); // relative names count from the home folder
    QString SaveKey;                                // default: the owner's object name
    bool SaveUser = false;
    bool SaveMachine = false;
    TPersistLocation Location = TPersistLocation::plIniFile;
    bool Magnet = false;
    int MagnetDistance = 32;
    bool DragAlways = false;

    // The bytes 1, 3, 0, 5, highest first: Version reads "1.3.0.5".
    virtual quint32 GetVersionNumber() const { return 0x01030005; }
    QString Version() const;
    void setVersion(const QString &) {} // read-only in effect

    void Loaded();
    void LoadFormSettings();
    void SaveFormSettings();

    QString SectionName() const;
    QString iniFileName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ReadSettings();
    void WriteSettings();
    QWidget *m_owner;
    WindowPlace *m_place;
    bool m_maximizeWhenShown = false;
    QPoint m_normalAt; // where the frame of a window shown maximised goes when made normal
    QSize m_normalOuter;
};

// Puts a window at a stored place and tells the place to store again. The stored place is the
// top left of the window's frame (the title bar and borders the window manager draws around
// it), and a stored size is the frame's too; both are pulled onto the screen nearest to them
// (the size no larger than that screen's usable area; a window of fixed size at the area's top
// left where it is larger). The frame is known only once the window manager has put one around
// the shown window: until then room is allowed for one, and then the window is put exactly.
// A window manager that moves the window a little off the place asked right after showing it
// is allowed for too: that shift is not written back, so a window opened again and again stays put.
class WindowPlace : public QObject
{
    Q_OBJECT
public:
    explicit WindowPlace(QWidget *window);

    // Puts the window's frame at topLeft, pulled onto the screen; with an outer size, the frame
    // takes that size as far as the screen allows. Returns the place the frame was put at.
    QPoint place(const QPoint &topLeft, const QSize &outerSize = {});
    // The place to store: where the frame is now, less the window system's own shift; for a
    // maximised window, where its frame goes when it is made normal again.
    QPoint toStore() const;
    // The size to store: the frame's (a maximised window's normal one).
    QSize outerSize() const;
    // Shown a moment ago: the window system's own moves are not the user's yet.
    bool settling() const { return m_settling; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit();
    bool spread() const; // maximised or full screen
    bool framed() const; // the window manager has put its frame around the window
    QMargins frameMargins() const; // the frame's, or room for one before the window has one
    QMargins normalFrameMargins() const; // as last measured on the window framed and not maximised

    QWidget *m_window;
    QPoint m_wantedAt;
    QSize m_wantedSize; // the frame's; invalid: the window keeps its own size
    QPoint m_placed;
    QPoint m_shift;
    bool m_hasPlace = false;
    bool m_settling = false; // shown a moment ago: moves now are the window system's
    bool m_fittedFramed = false;
    QMargins m_normalMargins;
};

namespace FormPlace {

// Pulls a stored rectangle back onto the desktop: first from the right (bottom) edge, then from
// the left (top) edge. A maximised window is moved back only from the top.
QRect fitOnDesktop(QRect r, const QRect &desktop, bool maximized);
// The screen whose area lies nearest to a point (the one holding it, if any).
QRect nearestScreen(const QPoint &p, const QList<QRect> &screens);
// Where a window's frame at r lies wholly on the usable area of the screen nearest to it (at
// that area's top left edge where the frame is larger).
QRect onScreen(const QRect &r);
// Where the magnet puts a window whose frame is at r on a screen whose usable area is usable.
QPoint snap(const QRect &r, const QRect &usable, int distance);

} // namespace FormPlace

// Lets the user move a window by its background, as by its title bar: the window system takes
// the move over once the mouse has gone the drag distance with the left button held down, so a
// press alone (a click) leaves the window where it is. Presses a control takes are its own.
class BackgroundDrag : public QObject
{
    Q_OBJECT
public:
    // Without 'enabled' the window can always be dragged so.
    explicit BackgroundDrag(QWidget *window, std::function<bool()> enabled = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<bool()> m_enabled;
    QPointF m_pressedAt; // where the left button went down, on the screen
    bool m_pressed = false;
};
