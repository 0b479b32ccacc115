#pragma once
#include <QHash>
#include <QObject>

class QWidget;

// The keys of the desk's entry dialogs: Up and Down move to the previous and next control, Enter
// moves to the next control in tab order and is swallowed. A dialog adds each control with the
// keys it takes; controls with keys of their own handle them before this filter sees them.
class EntryKeys : public QObject
{
    Q_OBJECT
public:
    enum Key { UpDown = 1, EnterNext = 2, All = UpDown | EnterNext };
    explicit EntryKeys(QObject *parent) : QObject(parent) {}
    void add(QWidget *w, int keys = All);

    // Moves the focus from a control to the next (or previous) one that Tab would reach in its
    // window: enabled, not hidden, taking focus by Tab.
    static void moveFocus(QWidget *from, bool forward);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QHash<QObject *, int> m_keys;
};

// Enter or Return.
bool isEnterKey(int key);
