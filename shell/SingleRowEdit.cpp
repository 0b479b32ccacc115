#include "shell/SingleRowEdit.h"
#include "data/Table.h"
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

QBoxLayout *OkCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("적용"), dialog);
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel = new QPushButton(QStringLiteral("취소"), dialog);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false); // Enter moves between the boxes
        row->addWidget(b);
    }
    return row;
}
