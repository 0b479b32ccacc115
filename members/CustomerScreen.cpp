#include "members/CustomerScreen.h"
#include "data/widgets/DbControls.h"
#include "data/DbError.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include <QDebug>

namespace CustomerScreen {

DbGrid *dataGrid(const QString &name, DataSet *ds, QWidget *parent)
{
    auto *g = new DbGrid(parent);
    g->setObjectName(name);
    g->setDataSet(ds);
    QPalette p = g->palette();
    p.setColor(QPalette::Highlight, QColor(0xcc, 0xe4, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    g->setPalette(p);
    return g;
}

void run(const std::function<void()> &command)
{
    const int told = DbErrorsShown();
    try {
        command();
    } catch (const DbError &e) {
        if (DbErrorsShown() != told) {
            // The command's own box has said what went wrong: one box an action.
            qWarning().noquote() << "after an error already shown:" << e.message();
            return;
        }
        ShowDbError(QStringLiteral("작업을 마치지 못했습니다."), e);
    } catch (const DbAbort &) {
    } catch (const std::exception &e) {
        qWarning() << "command failed:" << e.what();
        Dlg::error(QStringLiteral("작업을 마치지 못했습니다."));
    }
}

} // namespace CustomerScreen
