#pragma once
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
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
};

namespace FormPlace {

// Pulls a stored rectangle back onto the desktop: first from the right (bottom) edge, then from
// the left (top) edge. A maximised window is moved back only from the top.
QRect fitOnDesktop(QRect r, const QRect &desktop, bool maximized);
// The screen whose area lies nearest to a point (the one holding it, if any).
QRect nearestScreen(const QPoint &p, const QList<QRect> &screens);
// Where the magnet puts a window whose frame is at r on a screen whose usable area is usable.
QPoint snap(const QRect &r, const QRect &usable, int distance);

} // namespace FormPlace

// Starts moving a window with the mouse, as if its title bar had been pressed.
void DragWindowByMouse(QWidget *window);
