#include "masterdata/EntryKeys.h"
#include <QKeyEvent>
#include <QWidget>

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void EntryKeys::add(QWidget *w, int keys)
{
    if (!m_keys.contains(w)) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { m_keys.remove(w); });
    }
    m_keys[w] = keys;
}

void EntryKeys::moveFocus(QWidget *from, bool forward)
{
    QWidget *window = from->window();
    QWidget *w = from;
    // The chain is a ring; a bound keeps a broken one from looping.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from)
            return;
        if (w->window() != window || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() && w->isVisibleTo(window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool EntryKeys::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    auto *ke = static_cast<QKeyEvent *>(e);
    int keys = m_keys.value(o);
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if ((keys & UpDown) && (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down)) {
        moveFocus(w, ke->key() == Qt::Key_Down);
        return true;
    }
    if ((keys & EnterNext) && isEnterKey(ke->key())) {
        moveFocus(w, true);
        return true;
    }
    return false;
}
