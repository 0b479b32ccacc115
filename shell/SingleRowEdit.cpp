#include "shell/SingleRowEdit.h"
#include "data/Table.h"
#include "common/widgets/OkCancelRow.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

void EditSingleRow(Table *table)
{
    if (table->isEmpty())
        table->append();
    else
        table->edit();
}

QBoxLayout *SingleRowButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    QBoxLayout *row = OkCancelRow(dialog, ok, cancel);
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {ok, cancel})
        b->setAutoDefault(false); // Enter moves between the boxes
    return row;
}
