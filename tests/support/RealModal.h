#pragma once
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

namespace TestSupport {

// What whenShown was asked to do, and whether it has.
template <class T>
struct WhenShown
{
    std::function<void(T *)> act;
    bool done = false;
};

// Checks again on each pass of the event loop until a dialog of class T is up, while the test
// holds what whenShown returned.
template <class T>
void pollForDialog(const std::weak_ptr<WhenShown<T>> &held)
{
    QTimer::singleShot(0, [held] {
        const std::shared_ptr<WhenShown<T>> s = held.lock();
        if (!s || s->done)
            return;
        auto *dlg = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) {
            pollForDialog(held);
            return;
        }
        s->act(dlg);
        s->done = true;
        if (dlg->isVisible())
            dlg->reject();
    });
}

// Acts on a dialog of class T once the program has shown it through its real exec() and the
// dialog's modal loop runs: act gets the dialog as the user finds it. A dialog act leaves open
// is rejected afterwards, so that a test whose step failed ends instead of waiting for a user.
// The result's done turns true once act has run; dropping it stops the watch.
template <class T>
std::shared_ptr<WhenShown<T>> whenShown(std::function<void(T *)> act)
{
    auto s = std::make_shared<WhenShown<T>>();
    s->act = std::move(act);
    pollForDialog(std::weak_ptr<WhenShown<T>>(s));
    return s;
}

} // namespace TestSupport
