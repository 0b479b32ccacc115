#include "data/widgets/DeskApplication.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "common/Dialogs.h"
#include <QDebug>
#include <QTimer>

DeskApplication::DeskApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool DeskApplication::notify(QObject *receiver, QEvent *event)
{
    try {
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
