#include "data/widgets/DeskApplication.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "common/Dialogs.h"
#include <QDebug>
#include <QTimer>

DeskApplication::DeskApplication(int &argc, char **argv) : QApplication(argc, argv) {}

namespace {

// The events by which the user starts an action: each is one action, told in one box.
bool startsAnAction(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

bool DeskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (startsAnAction(event)) {
            const ActionScope action(ActionKind::User);
            try {
                return QApplication::notify(receiver, event);
            } catch (const DbError &e) {
                // What escapes a handler is a read (writes tell their own): none when the
                // action has told its own.
                ShowDbError(ReadFailedSentence(), e);
                return false;
            }
        }
        return QApplication::notify(receiver, event);
    } catch (const DbError &e) {
        ReportReadFailure(e);
    } catch (const DbAbort &) {
        // A handler stopped the operation on purpose: nothing to tell.
    } catch (const std::exception &e) {
        static bool pending = false;
        qWarning().noquote() << "An event's handler failed:" << e.what();
        if (!pending) {
            pending = true;
            QTimer::singleShot(0, this, [] {
                pending = false;
                Dlg::error(QStringLiteral("작업을 마치지 못했습니다."));
            });
        }
    }
    return false;
}
