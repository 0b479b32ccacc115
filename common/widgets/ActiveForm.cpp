/*
 * Tells whether a named window is the one last activated in this program. An event filter on the
 * application object records window activations, and IsNotActiveForm compares the name of the
 * latest one still visible. The tracker belongs to the application object, so it can be created
 * only once that exists and goes away with it.
 */
#include "common/widgets/ActiveForm.h"
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// Remembers our windows in the order they were activated. The desktop focus does not matter:
// while another program is in front, our last activated window still counts as active.
class ActiveFormTracker : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->isWindow()) {
                // A window activated again moves to the end, so it is listed once; entries of
                // freed windows, now null, are swept out as well.
                m_order.removeAll(QPointer<QWidget>(w));
                m_order.append(w);
                m_order.removeAll(QPointer<QWidget>());
            }
        }
        // The event is only watched and goes on to its receiver.
        return false;
    }

    QWidget *current() const
    {
        for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
            if (*it && (*it)->isVisible())
                return *it;
        return nullptr;
    }

private:
    QList<QPointer<QWidget>> m_order;
};

QPointer<ActiveFormTracker> g_tracker;

void installTracker()
{
    if (g_tracker || !QCoreApplication::instance())
        return;
    g_tracker = new ActiveFormTracker(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_tracker);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installTracker)

void InstallActiveFormTracker() { installTracker(); }

bool IsNotActiveForm(const QString &formName)
{
    installTracker();
    QWidget *w = g_tracker ? g_tracker->current() : nullptr;
    if (!w)
        return true;
    return w->objectName().compare(formName, Qt::CaseInsensitive) != 0;
}
