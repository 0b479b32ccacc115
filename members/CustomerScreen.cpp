#include "members/CustomerScreen.h"
#include "data/widgets/DbControls.h"
#include "data/Table.h"
#include "data/UserAction.h"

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

void run(const std::function<void()> &command) { RunCommand(ActionFailedSentence(), command); }

} // namespace CustomerScreen
